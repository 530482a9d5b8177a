# Storage pool libraries: the details of "Archive Pool", a pool that is not
# scale-out, with its tape library, drives and summed tape counts.
request "details of Archive Pool" 0 \
  xml --db "$DB" --user 1 0x0db6a1fd "$REQUESTS/library-info-xml-pool-details.xml"

# Library information: DiskLib1 (library 2) with its policies, storage pool
# type, summary and mount paths.
request "information of DiskLib1" 0 \
  xml --db "$DB" --user 1 0x0d86571f "$REQUESTS/library-info-xml-disk-library.xml"

# Global storage pools: every pool of a global storage policy with its
# retention and device paths, then the details of "Archive Pool" (its
# libraries, deduplication engines and device paths).
request "global storage pools" 0 \
  xml --db "$DB" --user 1 0x0d1d6114 "$REQUESTS/library-info-xml-global-pools.xml"
request "details of global storage pool Archive Pool" 0 \
  xml --db "$DB" --user 1 0x0d87f245 "$REQUESTS/library-info-xml-global-pool-details.xml"

# Storage pool libraries: the details of "Archive Pool", a pool that is not
# scale-out, with its tape library, drives and summed tape counts.
request "details of Archive Pool" 0 \
  xml --db "$DB" --user 1 0x0db6a1fd "$REQUESTS/library-info-xml-pool-details.xml"

# Library information: DiskLib1 (library 2) with its policies, storage pool
# type, summary and mount paths.
request "information of DiskLib1" 0 \
  xml --db "$DB" --user 1 0x0d86571f "$REQUESTS/library-info-xml-disk-library.xml"

# The deduplication configuration request: a new deduplication store for
# copy 1 of DemoSP, with one partition on ma1 in /ddb/demo.  The store, its
# partition, index cache and access path are configured, then the folder is
# labelled by the directory move tool on ma1 (its answers are configured in
# the platform file: 55-dedup-config.platform.sql) and the add is audited.
request "a deduplication store added to a copy" 0 \
  xml --db "$DB" --user 1 0x0dd827c5 "$REQUESTS/dedup-config-store-add.xml"
# A store added for copy 5501 of DemoSP2 by user 5501, who holds the
# deduplication right on DemoSP2 and manages ma1 alone: the same steps.
request "a deduplication store added to a copy by its manager" 0 \
  xml --db "$DB" --user 5501 0x0dd827c5 "$REQUESTS/dedup-config-store-add-by-manager.xml"

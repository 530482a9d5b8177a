# The deduplication configuration request: a new deduplication store for
# copy 1 of DemoSP, with one partition on ma1 in /ddb/demo.  The store, its
# partition, index cache and access path are configured, then the folder is
# labelled by the directory move tool on ma1 (its answers are configured in
# the platform file: 55-dedup-config.platform.sql) and the add is audited.
request "a deduplication store added to a copy" 0 \
  xml --db "$DB" --user 1 0x0dd827c5 "$REQUESTS/dedup-config-store-add.xml"

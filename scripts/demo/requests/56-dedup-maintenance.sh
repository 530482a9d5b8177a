# Partition 5601 of deduplication store 560 (copy Primary) marked for
# recovery by user 1 (XML 0x0d51930b): code 0 and the success text; the
# partition's Status becomes 1 and the change is audited.
request "partition 5601 marked for recovery" 0 \
  xml --db "$DB" --user 1 0x0d51930b "$REQUESTS/dedup-maintenance-recovery.xml"

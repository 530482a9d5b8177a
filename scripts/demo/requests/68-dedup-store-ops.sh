# The deduplication store 690 "Gold_DDB" of copy Primary (7) looked up
# (configuration request 0x0dd827c5, operation 8): its record, access path
# and the media agent of its one partition; then the media agents that may
# host a deduplication database of that store, as user 1 sees them (XML
# 0x0d0003f7); last the store given an alias and its pruning switched on
# (operation 3: the media agent is too old to take the engine's pruning
# request, which is only logged); then its partition's access path moved
# to another folder of ma1 in mode 2 (configuration only: the tool finds no
# index cache there, then updates the partition's ICL).
request "lookup of deduplication store 690" 0 \
  xml --db "$DB" --user 1 0x0dd827c5 "$REQUESTS/dedup-store-ops-lookup.xml"
request "media agents for deduplication databases" 0 \
  xml --db "$DB" --user 1 0x0d0003f7 "$REQUESTS/dedup-store-ops-media-agents.xml"
request "update of deduplication store 690" 0 \
  xml --db "$DB" --user 1 0x0dd827c5 "$REQUESTS/dedup-store-ops-update.xml"
request "access path move of deduplication store 690" 0 \
  xml --db "$DB" --user 1 0x0dd827c5 "$REQUESTS/dedup-store-ops-move.xml"
# Both partitions of store 695 moved to other folders of ma1 in mode 2 by
# user 6801 (the deduplication right on Gold, manages ma1): the tool updates
# each partition's ICL in turn.
request "access path move of both partitions of deduplication store 695" 0 \
  xml --db "$DB" --user 6801 0x0dd827c5 "$REQUESTS/dedup-store-ops-move-two.xml"

# Pruning of deduplication store Gold_DDB (690, storage policy Gold): its
# pruning bit set (onMsgSetDedupDatabasePropertiesReq: flags updated and
# audited; ma1, below release 16, is not asked to start pruning, which is
# only logged), the store put under maintenance for validation and pruning
# at its next resynchronisation (onMsgValidateAndPruneAgedData: a success
# leaves the request text as it came, as its registration says), and an
# on-demand pruning request handed to the media manager
# (onMsgInitiatePruningReq, accepted; a success also leaves the text).  A
# Domion or store id past 32 bits is refused, never taken as Domion 2 or
# store 690.
request "pruning enabled on store Gold_DDB" 0 \
  xml --db "$DB" --user 1 onMsgSetDedupDatabasePropertiesReq "$REQUESTS/dedup-maintenance-pruning-enable.xml"
request "store Gold_DDB set for validation and pruning (success leaves the text)" 0 \
  xml --db "$DB" --user 1 onMsgValidateAndPruneAgedData "$REQUESTS/dedup-maintenance-pruning-validate.xml"
request "pruning refused for a Domion id past 32 bits" 1 \
  xml --db "$DB" --user 1 onMsgSetDedupDatabasePropertiesReq "$REQUESTS/dedup-maintenance-pruning-wide-domion.xml"
request "validation and pruning refused for a store id past 32 bits" 1 \
  xml --db "$DB" --user 1 onMsgValidateAndPruneAgedData "$REQUESTS/dedup-maintenance-pruning-validate-wide-store.xml"
request "on-demand pruning sent to the media manager (success leaves the text)" 0 \
  xml --db "$DB" --user 1 onMsgInitiatePruningReq "$REQUESTS/dedup-maintenance-pruning-initiate.xml"

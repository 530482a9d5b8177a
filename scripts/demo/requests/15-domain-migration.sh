# The browse, the domain migration and the scheduled export.  No job manager
# and no remote central server answer here: the demo lists the remote
# central servers this one knows, and shows requests refused before anything
# would be sent (mmhost exits 1 for each).
request "browse end message, no browse pending (refused: returns 0)" 1 \
  bin --db "$DB" --user 1 --sequence 49 handleCDREndMsg
request "remote central servers known to this one" 0 \
  xml --db "$DB" --user 1 getCtInfoFromVigilon "$REQUESTS/domain-migration-servers.xml"
request "scheduled export to an unknown remote central server (refused: success 0, nothing run)" 1 \
  xml --db "$DB" --user 1 onMsgScheduleRoboExport "$REQUESTS/domain-migration-export.xml"

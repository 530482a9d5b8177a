# The domain migration with the remote central server remote-cs.example: the
# tree of its domain 4 fetched (getYDMigrationInfo, export type 3: answered
# and kept as property 15 of the domain), and media agent ma1 shared with
# it (onMsgYDMExportHandle, export type 2: the share is sent and audited).
request "tree of remote domain 4 fetched and kept" 0 \
  xml --db "$DB" --user 1 getYDMigrationInfo "$REQUESTS/domain-migration-share-tree.xml"
request "ma1 shared with remote-cs.example" 0 \
  xml --db "$DB" --user 1 onMsgYDMExportHandle "$REQUESTS/domain-migration-share-media-agent.xml"
# The same tree fetched by user 7901, who holds the storage configuration
# capability alone.
request "tree of remote domain 4 fetched by a storage configuration user" 0 \
  xml --db "$DB" --user 7901 getYDMigrationInfo "$REQUESTS/domain-migration-share-tree.xml"

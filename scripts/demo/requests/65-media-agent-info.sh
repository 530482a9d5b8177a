# The media agent information: every media agent the administrator sees
# (binary list 1021, after the summary page), the properties of ma1 (8091:
# platform, version, its media agent row, the index cache server profile,
# its index cache from pool 1) and the index cache profiles (9429: ma1's
# server profile and the network share).
request "media agent list" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMediaAgents 0 0 0
request "properties of ma1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMediaAgentProperty 0 1
request "index cache profiles" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetCatalogServers 0

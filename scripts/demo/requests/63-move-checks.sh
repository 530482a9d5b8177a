# The media agents that reach mount path 1 before a move, each with the
# path under which it sees the mount path: ma2 (every access bit) first,
# then ma1; and the library of the mount path.
request "media agents of mount path 1 for a move" 0 \
  xml --db "$DB" --user 1 onMsgGetMountPathMoveMediaAgentInfo "$REQUESTS/move-checks-media-agents.xml"

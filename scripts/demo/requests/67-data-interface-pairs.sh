# The data interface pairs of ma1 in XML (0x0d000672): to ma2 over
# 10.0.0.1 - 10.0.0.2, and to the client group Proxies, whose end shows
# "No Default Interface"; the pipelines between ma1 and ma2 in binary with
# both default interfaces; ma1's recorded addresses.  Then the viewer, who
# may manage neither the central server nor the clients, is refused an
# edit of the pair (exit status 1, nothing changed); the administrator's
# edit sets the pair inactive and is audited as edited.
request "data interface pairs of ma1" 0 \
  xml --db "$DB" --user 1 0x0d000672 "$REQUESTS/data-interface-pairs-list.xml"
request "pipelines between ma1 and ma2" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetPipelinePairs 0 1 2 0 0
request "network addresses of ma1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetHostInterfaces 0 1
request "edit of the pair, by the viewer (refused: exit status 1)" 1 \
  xml --db "$DB" --user 3 0x0da55482 "$REQUESTS/data-interface-pairs-edit.xml"
request "edit of the pair: inactive" 0 \
  xml --db "$DB" --user 1 0x0da55482 "$REQUESTS/data-interface-pairs-edit.xml"

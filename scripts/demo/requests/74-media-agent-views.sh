# The media agent views: ma1 by its name (XML 0x0de2a2ad: Linux on x86-64,
# ready), the full information of every media agent the administrator sees
# (XML 0x1e9a84f3, kind 0: ma1 ready, ma2 offline), and a power operation on
# ma1's cloud virtual machine refused to the viewer, who may not manage it.
request "media agent ma1" 0 \
  xml --db "$DB" --user 1 0x0de2a2ad "$REQUESTS/media-agent-views-info.xml"
request "every media agent in full" 0 \
  xml --db "$DB" --user 1 0x1e9a84f3 "$REQUESTS/media-agent-views-all.xml"
request "power operation refused to the viewer" 1 \
  xml --db "$DB" --user 3 onMsgCloudVMPowerManagementOperationReq "$REQUESTS/media-agent-views-power.xml"

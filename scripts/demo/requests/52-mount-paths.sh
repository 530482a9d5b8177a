# The mount paths of disk library two: /srv/backup/disk2a (reached by ma1
# and ma2, ready) and /srv/backup/disk2b; then the property block of
# /srv/backup/disk2a and its device information (XML 0x0d1dd520).
request "mount paths of disk library two" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMountPaths 0 5 3 0
request "properties of mount path 51" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMountPathProperties 0 0 51
request "device information of mount path 51" 0 \
  xml --db "$DB" --user 1 0x0d1dd520 "$REQUESTS/mount-paths-device-info.xml"
# The extended properties of /srv/backup/disk2a (the password is stored
# sealed), refused to the viewer, who administers no library, and for a
# library id past 32 bits, which names no library; the space
# refresh of the mount path, which no media agent answers here; the
# scale-out appliance summary (no appliance nodes in the demo).
request "extended properties of mount path 51" 0 \
  xml --db "$DB" --user 1 onMsgSetMountPathExPropsReq "$REQUESTS/mount-paths-extended-props.xml"
request "extended properties refused to the viewer" 1 \
  xml --db "$DB" --user 3 onMsgSetMountPathExPropsReq "$REQUESTS/mount-paths-extended-props.xml"
request "extended properties refused for a library id past 32 bits" 1 \
  xml --db "$DB" --user 1 onMsgSetMountPathExPropsReq "$REQUESTS/mount-paths-extended-props-wide-library.xml"
request "space refresh of mount path 51 (not answered)" 1 \
  xml --db "$DB" --user 1 onMsgDoMountpathOperation "$REQUESTS/mount-paths-refresh.xml"
request "scale-out appliance summary" 0 \
  xml --db "$DB" --user 1 onMsgGetScaleOutApplianceSummaryInfo "$REQUESTS/mount-paths-scale-out-summary.xml"

# The mount paths of disk library two: /srv/backup/disk2a (reached by ma1
# and ma2, ready) and /srv/backup/disk2b; then the property block of
# /srv/backup/disk2a and its device information (XML 0x0d1dd520).
request "mount paths of disk library two" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMountPaths 0 5 3 0
request "properties of mount path 51" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMountPathProperties 0 0 51
request "device information of mount path 51" 0 \
  xml --db "$DB" --user 1 0x0d1dd520 "$REQUESTS/mount-paths-device-info.xml"

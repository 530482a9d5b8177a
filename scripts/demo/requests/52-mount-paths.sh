# The mount paths of disk library two: /srv/backup/disk2a (reached by ma1
# and ma2, ready) and /srv/backup/disk2b; then the property block of
# /srv/backup/disk2a.
request "mount paths of disk library two" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMountPaths 0 5 3 0
request "properties of mount path 51" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMountPathProperties 0 0 51

# The media manager parameters area: the console reads every threshold,
# barcode pattern, SAN switch proxy and shown parameter in one reply (8249),
# then the administrator changes a parameter and the drive type's usage
# since cleaning from 540 to 600 minutes (the alert shows 9 to 10 hours).
request "media manager parameters" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMediaMgrParameters 0
request "set a parameter and a drive threshold" 0 \
  bin --db "$DB" --user 1 onMsgSetMediaMgrParameters 9137=is:64:MMS2_CONFIG_MAX_THREAD_COUNT \
  7125=x:ffffffff0a000000f40100000200000032000000ffffffffffffffff58020000c02709007800000001000000

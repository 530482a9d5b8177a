# The media lists and the drive list: the drives of drive pool 1 with the
# medium each holds (the children flag: drive 1's tape, then its offline
# reason), then medium 1's properties (its side A appendable) and the jobs
# on it.
request "drives of drive pool 1 with their media" 0 \
  bin --db "$DB" --user 1 --lookup --children onMsgGetDrives 0 0 0 1 0
request "properties of medium 1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMediaProperties 0 1
request "jobs on medium 1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetExtendedMediaProperties 0 1
# The media contents listing of the command-line tool: the jobs on the tape
# with barcode 000001L8 and their chunks (the administrator may manage the
# central server).
request "contents of tape 000001L8" 0 \
  xml --db "$DB" --user 1 onMsgGetMediaContents "$REQUESTS/media-lists-contents.xml"

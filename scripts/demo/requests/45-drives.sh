# Drives: user 2 administers TapeLib1, so the drive control request changes
# Drive 1's description (a success reply, no audit record for a description
# alone); user 3 holds no right and is refused (exit status 1).  Then the XML
# information of Drive 1: its summary with the new state, and the drive pool
# and media agent that reach it.
request "describe Drive 1" 0 \
  bin --db "$DB" --user 2 onMsgDriveControl 4108=i:1 4115=i:1 "8157=s:Cleaned every Monday" 4001=i:15
request "describe Drive 1, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgDriveControl 4108=i:1 4115=i:1 "8157=s:Not mine" 4001=i:15
request "Drive 1 in XML" 0 \
  xml --db "$DB" --user 2 0x0decb8b0 "$REQUESTS/drives-info.xml"

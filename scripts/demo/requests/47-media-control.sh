# The media control request: operation 140 pins medium 1 (000001L8 in
# TapeLib1) until the time given.  User 3 holds no right on TapeLib1: the
# request is refused, nothing changes and mmhost exits 1; user 2 administers
# it: the medium is pinned and the pin is audited.
request "pin medium 1, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgMediaControl 4114=i:1 4001=i:140
request "pin medium 1" 0 \
  bin --db "$DB" --user 2 onMsgMediaControl 4114=i:1 8274=i:16777216 9202=i:1800000000 4001=i:140
# Operation 15 sets the description of medium 2; operation 130 recycles it
# into the spare media group "Default Scratch" (audited, barcode 000002L8).
request "describe medium 2" 0 \
  bin --db "$DB" --user 2 onMsgMediaControl 4114=i:2 "8158=s:off-site copy" 4001=i:15
request "recycle medium 2 into Default Scratch" 0 \
  bin --db "$DB" --user 2 onMsgMediaControl 4114=i:2 4109=i:1 4001=i:130
# A schedule item (second word 1) then operation 5: the export of medium 2
# is stored as a task of its schedule ("weekly"), not run now.
request "schedule the export of medium 2" 0 \
  bin --db "$DB" --user 2 onMsgMediaControl 2333=s:weekly 4060=x:0000000001000000 4114=i:2 4001=i:5

# The media control request: operation 140 pins medium 1 (000001L8 in
# TapeLib1) until the time given.  User 3 holds no right on TapeLib1: the
# request is refused, nothing changes and mmhost exits 1; user 2 administers
# it: the medium is pinned and the pin is audited.
request "pin medium 1, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgMediaControl 4114=i:1 4001=i:140
request "pin medium 1" 0 \
  bin --db "$DB" --user 2 onMsgMediaControl 4114=i:1 8274=i:16777216 9202=i:1800000000 4001=i:140

# The index cache steps of the media agent control request: operation 15
# with the cleanup percent element (8360) raises ma1's index cache cleanup
# from 20 to 30 percent.  ma1 is of an older release, so the value is stored
# on its index cache (no directory tool run) and the change is put in the
# request's alert.
request "index cache cleanup of media agent ma1: 20 to 30 percent" 0 \
  bin --db "$DB" --user 2 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 8360=i:30 4001=i:15

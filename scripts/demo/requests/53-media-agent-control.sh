# The media agent control request: operation 15 (set properties) gives
# media agent ma1 a new description.  User 3 holds no right on ma1: the
# access guard refuses (and raises its alert), nothing changes and mmhost
# exits 1; user 2 manages ma1: the description is stored and audited, old
# and new.
request "describe media agent ma1, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 "8153=s:Primary media agent" 4001=i:15
request "describe media agent ma1" 0 \
  bin --db "$DB" --user 2 onMsgMediaAgentControl 4106=i:2 4107=i:1 2055=is:1:ma1 "8153=s:Primary media agent" 4001=i:15

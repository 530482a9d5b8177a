# Media movement control: a policy "Nightly" created with a new destination
# export location "Offsite vault" (element 8464 {0, 0x2, name}) and a rule
# (element 8465: criterion 32 unset) that takes media from TapeLib1
# (element 8463 {1, 0x11}).  User 3 holds no media movement right: refused,
# nothing made, exit status 1.  User 2 manages every media movement policy
# but may not move TapeLib1's media, which the rule would take: refused too.
# The administrator's: the location is added and audited, then the policy;
# the reply names the new policy (element 8462).  Then user 2 adds a
# container "Box-1"; the reply carries its id (element 8107).
request "create media movement policy Nightly, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgTmPolicyControl 8462=is:0:Nightly \
  8464=x:00000000020000004f666673697465207661756c7400 \
  8465=x:000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffff00000000000000006e696768746c792072756c6500 \
  8463=x:0100000011000000546170654c69623100 4001=i:1
request "create media movement policy Nightly, by a manager of policies who may not move TapeLib1's media (refused: exit status 1)" 1 \
  bin --db "$DB" --user 2 onMsgTmPolicyControl 8462=is:0:Nightly \
  8464=x:00000000020000004f666673697465207661756c7400 \
  8465=x:000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffff00000000000000006e696768746c792072756c6500 \
  8463=x:0100000011000000546170654c69623100 4001=i:1
request "create media movement policy Nightly to a new export location" 0 \
  bin --db "$DB" --user 1 onMsgTmPolicyControl 8462=is:0:Nightly \
  8464=x:00000000020000004f666673697465207661756c7400 \
  8465=x:000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffff00000000000000006e696768746c792072756c6500 \
  8463=x:0100000011000000546170654c69623100 4001=i:1
request "add container Box-1" 0 \
  bin --db "$DB" --user 2 onMsgContainerControl 8107=is:0:Box-1 8108=i:20 4001=i:1
# The schedule view of media movement policies (a lookup: word 1 is the
# reply type): the Domion's time zone, then each schedule the view shows.
request "schedule view of media movement policies" 0 \
  bin --db "$DB" --user 2 --lookup onGetScheduleViewForPolicy 1128

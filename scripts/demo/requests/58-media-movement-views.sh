# The media movement views: the policy list as the administrator sees it
# (every policy) and as the vault clerk (user 5801) does (only the policy it
# manages), the details of that policy, and the details of history entry
# 5801.  The viewer may not command the history of action 5801: refused,
# nothing sent to the media movement service, exit status 1.
request "media movement policies" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMovementPolicyList 0
request "media movement policies the vault clerk manages" 0 \
  bin --db "$DB" --user 5801 --lookup onMsgGetMovementPolicyList 0
request "details of policy 5801" 0 \
  bin --db "$DB" --user 5801 --lookup onMsgGetPolicyDetails 0 5801
request "details of history entry 5801" 0 \
  bin --db "$DB" --user 5801 --lookup onMsgGetActionDetails 0 0 5801
request "recall action 5801 by a user without the right (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgTmActionControl 8460=i:5801 4001=i:97

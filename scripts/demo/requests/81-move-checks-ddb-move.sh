# Partition 8001 of store Gold_Moving_DDB moved from ma1 to ma2 by its
# configuration alone (onMsgGetDDBMovePrerequisiteChecks, flag 1): every
# check passes, the partition and its folder now belong to ma2 (no DDB
# backup subclient is made on ma2, whose release is older than 9.0).
request "partition 8001 moved to ma2 by its configuration" 0 \
  xml --db "$DB" --user 1 onMsgGetDDBMovePrerequisiteChecks "$REQUESTS/move-checks-ddb-move.xml"

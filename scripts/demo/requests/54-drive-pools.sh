# Drive pools: TapeLib1's master drive pools, then its drive pool 1 renamed
# by user 2, who administers TapeLib1 (one audit record); user 3 holds no
# right and is refused (exit status 1).  Then DiskLib1's maintenance view
# and the tape rotation view.
request "master drive pools of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetMasterDrivePools 0 0 1
request "rename drive pool 1" 0 \
  bin --db "$DB" --user 2 onMsgDrivePoolControl 4108=i:1 8261=i:1 "8260=s:TapeLib1 drives on ma1" 4001=i:15
request "rename drive pool 1, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgDrivePoolControl 4108=i:1 8261=i:1 "8260=s:Not mine" 4001=i:15
request "drive pool 1 after the rename" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetDrivePoolProperty 0 1
request "maintenance view of DiskLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgMagLibMaintenance 2
request "tape rotation view" 0 \
  xml --db "$DB" --user 1 0x01000bc3 "$REQUESTS/drive-pools-rotation.xml"

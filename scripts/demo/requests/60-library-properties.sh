# The library property change (operation 15 of the library control
# request): user 2 gives TapeLib1 a description; the change is audited and
# told in the request's alert.  User 3 holds no right on the library: the
# access guard refuses and mmhost exits 1.
request "describe TapeLib1 (operation 15)" 0 \
  bin --db "$DB" --user 2 onMsgLibraryControl 4108=i:1 "8154=s:Robot in the north vault" 4001=i:15
request "describe TapeLib1, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgLibraryControl 4108=i:1 "8154=s:Not mine" 4001=i:15

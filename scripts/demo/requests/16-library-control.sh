# The library control request: operation 86 marks the broken TapeLib1
# fixed.  User 3 holds no right on it: the access guard refuses (and raises
# its alert), nothing changes and mmhost exits 1; user 2 administers it:
# success reply, and the library is fixed and audited.
request "mark TapeLib1 fixed, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgLibraryControl 4108=i:1 4001=i:86
request "mark TapeLib1 fixed" 0 \
  bin --db "$DB" --user 2 --job-context 1 onMsgLibraryControl 4108=i:1 4001=i:86

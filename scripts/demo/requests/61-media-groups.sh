# Media groups: the children of TapeLib1 of kind 2 (its master drive pools
# and every media group), its spare groups with their properties, and the
# spare group records of the library.
request "children of TapeLib1: drive pools and media groups" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetLibraryChildren 0 0 1 2
request "spare groups of TapeLib1 with their properties" 0 \
  bin --db "$DB" --user 1 --lookup --properties onMsgGetSpareMediaGroups 0 0 1
request "spare group records of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetSpareGroupListForLibOrDP 0 1 0 0

# Media groups: the children of TapeLib1 of kind 2 (its master drive pools
# and every media group), its spare groups with their properties, and the
# spare group records of the library; a refused rename and the catalog
# contents of a medium without a result file.
request "children of TapeLib1: drive pools and media groups" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetLibraryChildren 0 0 1 2
request "spare groups of TapeLib1 with their properties" 0 \
  bin --db "$DB" --user 1 --lookup --properties onMsgGetSpareMediaGroups 0 0 1
request "spare group records of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetSpareGroupListForLibOrDP 0 1 0 0
request "rename spare group 1, by a user without rights (refused: exit status 1)" 1 \
  bin --db "$DB" --user 3 onMsgSpareMediaGroupControl 4108=i:1 4109=i:1 "4119=s:Not mine" 4001=i:17
request "catalog contents of medium 1 (no result file: an empty list)" 0 \
  xml --db "$DB" --user 1 0x0a000029 "$REQUESTS/media-groups-catalog-contents.xml"

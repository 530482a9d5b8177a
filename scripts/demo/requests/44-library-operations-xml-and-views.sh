# Library views and operations: TapeLib1's resource view (its drives with
# their media) and its export view (nothing being exported: one row end).
request "resource view of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetResourceViewForLibrary 0 1
request "export view of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetExportViewForLibrary 0 1

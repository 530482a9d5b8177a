# Library views and operations: TapeLib1's resource view (its drives with
# their media) and export view (nothing being exported: one row end), its
# export options, maintenance mode set by the administrator and refused to
# user 3 (no right: exit status 1), and a direct export of medium 2 to the
# vault, which the demo's library hardware accepts (354); scheduled
# operations (77 refused as no library operation, 146 run now) and the
# shelf libraries with two media entered into Shelf A by barcode.
request "resource view of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetResourceViewForLibrary 0 1
request "export view of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetExportViewForLibrary 0 1
request "export options of TapeLib1: media that may leave and the export locations" 0 \
  xml --db "$DB" --user 1 0x0ce28de3 "$REQUESTS/library-xml-export-options.xml"
request "TapeLib1 into maintenance mode" 0 \
  xml --db "$DB" --user 1 0x0df0eb05 "$REQUESTS/library-xml-edit.xml"
request "TapeLib1 into maintenance mode, by a user without rights (refused: exit status 1)" 1 \
  xml --db "$DB" --user 3 0x0df0eb05 "$REQUESTS/library-xml-edit.xml"
request "direct export of medium 2 to the vault" 0 \
  xml --db "$DB" --user 1 ExportMediaOperation "$REQUESTS/library-xml-direct-export.xml"
request "scheduled library operation 77, which is no library operation (plain failure: exit status 1)" 1 \
  bin --db "$DB" --user 2 onMsgScheduledLibraryOperations 4108=i:1 4060=x:00000000010000000000000000000000 4001=i:77
request "drive values of drives 1 and 2 of TapeLib1, as a task run now" 0 \
  bin --db "$DB" --user 2 --job-context 5 onMsgScheduledLibraryOperations 4108=i:1 4115=i:1 4115=i:2 9278=i:7 9278=i:9 4001=i:146
request "shelf libraries" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetShelfLibraries 0
request "two media entered into Shelf A by barcode" 0 \
  bin --db "$DB" --user 1 onMsgShelfLibraryControl 8180=x:1400000008000000010000000000000000000000000000000000000000000000 2251=s:SHELF002 2251=s:SHELF003 4001=i:119

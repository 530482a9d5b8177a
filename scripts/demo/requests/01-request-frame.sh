# The request frame: an XML code that the dispatcher refuses, one it does not
# know, and a binary element list that does not parse.
request "refused XML code 0x0d0003f5 (deduplication store control)" 1 \
  xml --db "$DB" --user 1 0x0d0003f5 "$REQUESTS/sidb-store-control.xml"
request "unknown XML code" 1 \
  xml --db "$DB" --user 1 0x0d7fffff "$REQUESTS/sidb-store-control.xml"
request "binary element list that does not parse" 2 \
  bin --db "$DB" --user 2 onMsgGetServerPrinters 4001=i:5 4108=i:twelve

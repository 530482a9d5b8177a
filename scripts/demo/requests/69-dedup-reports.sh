# The deduplication engines user 1 sees (store 690 "Gold_DDB" of copy
# Primary, XML 0x0da829cf), then the information page of that store with
# its one partition, online (XML 0x0dcf4495).
request "deduplication engines" 0 \
  xml --db "$DB" --user 1 0x0da829cf "$REQUESTS/dedup-reports-engines.xml"
request "information of deduplication store 690" 0 \
  xml --db "$DB" --user 1 0x0dcf4495 "$REQUESTS/dedup-reports-information.xml"

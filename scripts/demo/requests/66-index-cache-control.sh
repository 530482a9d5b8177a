# Index caches and their profiles: the console asks for the properties of
# the share profile "demo share profile" (reply 9103: name, switches,
# thresholds, the pool's 30 days and ma2's access path), then the
# administrator creates the file-system share profile "demo new profile"
# with the XML catalog profile request, which is carried out as an index
# cache control request: its operation reply (159, success) comes on the
# request's connection and the XML text stays as it came.
request "index cache properties of the demo share profile" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetIndexCacheProperties 0 20
request "create a file-system share profile through the XML catalog profile request" 0 \
  xml --db "$DB" --user 1 0x01000bc8 "$REQUESTS/index-cache-control-create-profile.xml"

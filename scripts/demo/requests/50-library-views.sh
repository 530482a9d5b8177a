# The library views: every library the administrator may see (binary list,
# library type word -1), TapeLib1's properties, the libraries in XML (the
# disk library offline: its mount path has no device), the space of
# DiskLib1 and the cloud vendors.
request "every library" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetLibraries 0 0 0 0 -1
request "properties of TapeLib1" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetLibraryProperties 0 0 1 1
request "libraries in XML" 0 \
  xml --db "$DB" --user 1 0x0d27012f "$REQUESTS/library-views-list.xml"
request "space of DiskLib1" 0 \
  xml --db "$DB" --user 1 onMsgGetLibrarySpaceInfoReq "$REQUESTS/library-views-space.xml"
request "cloud vendors" 0 \
  xml --db "$DB" --user 1 onMsgGetCloudVendorListXML "$REQUESTS/library-views-vendors.xml"

# Media movement in XML: the export locations (each with its id and name;
# an in-transit location carries inTransit="1").
request "export locations of media movement" 0 \
  xml --db "$DB" --user 1 0x76198eb6 "$REQUESTS/media-movement-xml-locations.xml"

# Media copy: the libraries to which TapeLib1's two media could be moved.
request "libraries that can take media 1 and 2" 0 \
  xml --db "$DB" --user 1 0x0d00089b "$REQUESTS/media-copy-compatible.xml"

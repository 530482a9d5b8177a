# The storage pools: the list of every pool the administrator may see, and
# the details of the scale-out pool "Scale Pool" with its one node.
request "storage pool list" 0 \
  xml --db "$DB" --user 1 0x769697bf "$REQUESTS/storage-pools-list.xml"
request "details of Scale Pool" 0 \
  xml --db "$DB" --user 1 0x0db6a1fd "$REQUESTS/storage-pools-details.xml"

# The browse, the domain migration and the scheduled export.  No job manager
# and no remote central server answer here: each request shows what is
# refused before anything would be sent.
request "browse end message, no browse pending (refused: returns 0)" 0 \
  bin --db "$DB" --user 1 --sequence 49 handleCDREndMsg

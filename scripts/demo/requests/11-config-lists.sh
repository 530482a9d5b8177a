# The configuration lists area: the console lists the categories of the
# media manager parameters (categories 1 and 2 with their catalogue texts),
# then asks for three parameters by name, one of which does not exist.
# The category request carries no text: the handler reads none.
request "configuration categories" 0 \
  xml --db "$DB" --user 1 0x0d000899 "$REQUESTS/config-lists-categories.xml"
request "configuration parameters by name" 0 \
  xml --db "$DB" --user 1 0x0a67c3a2 "$REQUESTS/config-lists-parameters.xml"

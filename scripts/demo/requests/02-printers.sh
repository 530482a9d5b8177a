# The printers area: the retired printers request, logged as deprecated and
# answered with no reply.
request "retired printers request" 0 \
  bin --db "$DB" --user 1 onMsgGetServerPrinters

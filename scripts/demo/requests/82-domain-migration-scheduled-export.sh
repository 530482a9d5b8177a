# An export scheduled on the known remote central server remote-cs.example
# (onMsgScheduleRoboExport): the operation document is written to a file of
# the central server's job results folder, the login, operation and logout
# tools are run with it (recorded; the login reads the password on its
# standard input), the file is removed, and the answer is success 1.
request "export scheduled on remote-cs.example" 0 \
  xml --db "$DB" --user 1 onMsgScheduleRoboExport "$REQUESTS/domain-migration-scheduled-export.xml"

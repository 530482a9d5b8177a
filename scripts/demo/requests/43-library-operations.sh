# Library operations: user 2 schedules the export of TapeLib1's medium 1
# (schedule item with its second word 1, operation 5).  The request stores
# the export task and its schedule in one transaction and answers success;
# the stored task and schedule are shown after it.
request "schedule the export of medium 1 from TapeLib1" 0 \
  bin --db "$DB" --user 2 --job-context 1 onMsgLibraryControl 4108=i:1 8081=i:1 4060=x:0000000001000000 \
  2333=s:nightly 4114=i:1 4118=s:Vault 4001=i:5
echo "-- stored task and schedule:"
sqlite3 "$DB" "SELECT 'task ' || id || ': kind ' || kind || ', owner ' || ownerUserId || ', ' || arguments FROM Tasks;
               SELECT 'schedule ' || id || ': kind ' || kind || ', description ' || description FROM Schedules;"
echo

# The media agent settings: ma1's description changed by the administrator
# (XML 0x1e2fe3c8: written, audited with the old and the new text; nothing
# else given, nothing else compared or written).
request "ma1's description changed" 0 \
  xml --db "$DB" --user 1 0x1e2fe3c8 "$REQUESTS/media-agent-settings-description.xml"
# ma2's index cache moved by the user who manages ma2 while job 7701 runs on
# it: the job is stopped and marked not resumable, ma2's index cache is
# switched off and a catalog migration job moves the cache from /idx-ma2.
request "ma2's index cache moved while a job runs on it" 0 \
  xml --db "$DB" --user 7701 0x1e2fe3c8 "$REQUESTS/media-agent-settings-index-cache-move.xml"

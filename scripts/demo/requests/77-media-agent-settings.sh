# The media agent settings: ma1's description changed by the administrator
# (XML 0x1e2fe3c8: written, audited with the old and the new text; nothing
# else given, nothing else compared or written).
request "ma1's description changed" 0 \
  xml --db "$DB" --user 1 0x1e2fe3c8 "$REQUESTS/media-agent-settings-description.xml"

# Media copy: the libraries to which TapeLib1's two media could be moved;
# for a tape-to-tape copy of medium 1, the libraries with spare media, the
# spare media of TapeLib2 with the media agents that can copy, and the
# validation of the copy onto medium 4; then the jobs on medium 1 are given
# their retention back for ever (unaged, audited).
request "libraries that can take media 1 and 2" 0 \
  xml --db "$DB" --user 1 0x0d00089b "$REQUESTS/media-copy-compatible.xml"
request "libraries with spare media for a copy of medium 1" 0 \
  xml --db "$DB" --user 1 onMsgGetLibraryListForTape2TapeCopy "$REQUESTS/media-copy-spare-libraries.xml"
request "spare media of TapeLib2 and media agents for a copy of medium 1" 0 \
  xml --db "$DB" --user 1 onMsgGetCompatibleMediaListForTape2TapeCopy "$REQUESTS/media-copy-spare-media.xml"
request "validate the copy of medium 1 onto medium 4 through ma1" 0 \
  xml --db "$DB" --user 1 onMsgDoTape2TapeCopyValidation "$REQUESTS/media-copy-validation.xml"
request "unage the jobs on medium 1 for ever" 0 \
  xml --db "$DB" --user 1 onMsgUnageJobs "$REQUESTS/media-copy-unage.xml"

# Barcode patterns: the console lists the patterns, then the administrator
# adds one whose barcodes begin with "DL"; the answer (status 13) carries
# the new pattern's id.
# pattern_record OPERATION MASK NAME BEGINS: a barcode pattern record (2,836
# bytes) as hex: id 0, the condition bits, the operation, the name and the
# begins-with text, every other field zero.
pattern_record() {
  local word text
  word() { printf '%02x%02x%02x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
  text() {
    local hex
    hex=$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')
    printf '%s' "$hex"
    printf '%0*d' $((512 - ${#hex})) 0
  }
  word 0; word "$2"; word 0; word 0; word "$1"
  text "$3"; text ""; text "$4"
  for _ in 1 2 3 4 5 6 7 8; do text ""; done
}
request "barcode patterns" 0 \
  bin --db "$DB" --user 1 --lookup onMsgGetBarCodePatternsList
request "add the barcode pattern 'Demo labels' (barcodes beginning with DL)" 0 \
  bin --db "$DB" --user 1 onMsgBarcodePatternControl "8486=x:$(pattern_record 1 1 'Demo labels' DL)"

# The user byte of the fuzz targets' inputs, for the seed scripts of both
# targets (sourced from the target's folder): userByte ID prints the place of
# user ID among kUserChoices of ../oracles/RequestUsers.h.
users=()
while IFS= read -r id; do users+=("$id"); done < <(
  sed -n '/kUserChoices\[\] = {/,/};/p' ../oracles/RequestUsers.h | sed 's/.*{//; s/}.*//' | tr ',' '\n' |
    grep -o '[0-9][0-9]*')

userByte() {
  local i
  for i in "${!users[@]}"; do
    if [ "${users[$i]}" -eq "$1" ]; then echo "$i"; return; fi
  done
  echo "seeds.sh: user $1 is not in kUserChoices of ../oracles/RequestUsers.h" >&2
  exit 1
}

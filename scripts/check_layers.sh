#!/usr/bin/env bash
# Checks every #include of the source tree against layers.txt (what a row means is written at the
# top of that file). Prints one line for each fault and exits 1 when there is one:
#  - an include of a floor that the including file's row does not name (up, sideways, or into a
#    backend), however it is spelled: spaces after '#' or before the name, quotes or angle
#    brackets, or a name relative to the including file's folder (the compiler tries that
#    folder first);
#  - an include that climbs out with "..", or reaches into a folder on top (tests, bench, fuzz);
#  - a top-level folder the table does not name, a code file that belongs to no row, code in a
#    folder the table says holds none, and anything the table names that does not exist;
#  - a row that names a floor whose row does not come before it (so the table reads from the
#    ground up, and floors never stand on each other in a circle);
#  - a row that allows more than its files use: a floor that none of its files includes.
# Usage: scripts/check_layers.sh [ROOT]   (ROOT: a source tree; by default the one holding this
# script). Needs only bash, find and grep.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
table=layers.txt

status=0
fault() {
  echo "$*"
  status=1
}

# The table: a row per floor ("FOLDER: FLOORS" or "FILE: FLOORS"), and the folders on top and
# without code.
declare -A rows=()
ontop=() nocode=() later=()
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  line=${line%%#*}
  [[ $line =~ ^[[:space:]]*$ ]] && continue
  if [[ ! $line =~ ^([^:[:space:]]+|on top|no code):(.*)$ ]]; then
    fault "$table:$lineno: not a row (\"FOLDER: FLOORS...\"): $line"
    continue
  fi
  key=${BASH_REMATCH[1]} value=$(echo ${BASH_REMATCH[2]})
  case $key in
  "on top") ontop+=($value) ;;
  "no code") nocode+=($value) ;;
  *)
    [[ -v rows[$key] ]] && fault "$table:$lineno: a second row for $key"
    [ -e "$key" ] || fault "$table:$lineno: $key does not exist"
    for floor in $value; do
      [[ -v rows[$floor] ]] || later+=("$lineno $key $floor")
    done
    rows[$key]=$value
    ;;
  esac
done <"$table"
for entry in "${later[@]}"; do
  read -r lineno key floor <<<"$entry"
  if [[ -v rows[$floor] ]]; then
    fault "$table:$lineno: $key stands on $floor, whose row comes after it"
  else
    fault "$table:$lineno: $key stands on $floor, which has no row"
  fi
done
for folder in "${ontop[@]}" "${nocode[@]}"; do
  [ -d "$folder" ] || fault "$table: $folder does not exist"
done

# The row a path belongs to: the longest row that is the path itself or one of its folders.
unit_of() {
  local p=$1
  while :; do
    if [[ -v rows[$p] ]]; then
      unit=$p
      return 0
    fi
    [[ $p == */* ]] || break
    p=${p%/*}
  done
  unit=""
  return 1
}

# The folders git ignores at the root (build trees) are not the source.
ignored=" "
if [ -f .gitignore ]; then
  while IFS= read -r line; do
    [[ $line =~ ^/([^/*]+)/?$ ]] && ignored+="${BASH_REMATCH[1]} "
  done <.gitignore
fi
in_list() {
  local item=$1
  shift
  [[ " $* " == *" $item "* ]]
}

# The top-level folders: each is a floor (or holds floors), on top, or without code.
code_names=(-name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o
  -name '*.cxx' -o -name '*.inc' -o -name '*.ipp' -o -name '*.rc')
checked=()
for dir in */; do
  dir=${dir%/}
  [[ $ignored == *" $dir "* ]] && continue
  if in_list "$dir" "${ontop[@]}"; then
    continue
  elif in_list "$dir" "${nocode[@]}"; then
    while IFS= read -r file; do
      fault "$file: code in $dir/, which $table lists as a folder without code"
    done < <(find "$dir" -type f \( "${code_names[@]}" \))
  else
    has_row=no
    for key in "${!rows[@]}"; do
      [[ $key == "$dir" || $key == "$dir/"* ]] && has_row=yes
    done
    if [ $has_row = yes ]; then
      checked+=("$dir")
    else
      fault "$dir/: a folder that $table does not name (a floor, on top, or without code)"
    fi
  fi
done
while IFS= read -r file; do
  fault "${file#./}: code at the root of the tree, on no floor"
done < <(find . -maxdepth 1 -type f \( "${code_names[@]}" \))
[ ${#checked[@]} -gt 0 ] || exit $status

files=()
while IFS= read -r file; do
  files+=("$file")
  unit_of "$file" || fault "$file: belongs to no row of $table"
done < <(find "${checked[@]}" -type f \( "${code_names[@]}" \) | sort)

# Every include of those files: where it lands, and whether its row may stand there.
declare -A uses=()
include='^[[:space:]]*#[[:space:]]*include'
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  text=${rest#*:}
  unit_of "$file" || continue
  from=$unit
  if [[ ! $text =~ $include[[:space:]]*([\<\"])([^\>\"]*)[\>\"] ]]; then
    fault "$file:${rest%%:*}: $text   (an include whose name the check cannot read)"
    continue
  fi
  quote=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
  if [[ /$name/ == */../* ]]; then
    fault "$file:${rest%%:*}: $text   (name includes from the root of the tree, without \"..\")"
    continue
  fi
  # Where the compiler finds it: beside the including file first (quotes only), then from the
  # root. A name whose first folder is not one of the tree is a system or generated header.
  target=$name
  [[ $quote == '"' && -e "${file%/*}/$name" ]] && target="${file%/*}/$name"
  [[ $target == */* && -d ${target%%/*} ]] || continue
  if ! unit_of "$target"; then
    fault "$file:${rest%%:*}: $text   ($target is on no floor)"
    continue
  fi
  [ "$unit" = "$from" ] && continue
  uses[$from]+=" $unit "
  if [[ " ${rows[$from]} " != *" $unit "* ]]; then
    fault "$file:${rest%%:*}: $text   ($from stands on: ${rows[$from]:-nothing})"
  fi
done < <(grep -nE "$include" "${files[@]}" /dev/null || true)

# Each row says what its files use: no floor that none of them includes.
for key in $(printf '%s\n' "${!rows[@]}" | sort); do
  for floor in ${rows[$key]}; do
    [[ ${uses[$key]-} == *" $floor "* ]] ||
      fault "$table: $key stands on $floor, but none of its files includes $floor"
  done
done

if [ $status -eq 0 ]; then
  echo "check_layers: every include follows $table"
fi
exit $status

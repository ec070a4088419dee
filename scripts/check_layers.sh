#!/usr/bin/env bash
# Checks that every folder of layers.txt includes only its own files and the folders below it.
# Prints each offending line as FILE:LINE: #include ... and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
table=${1:-layers.txt}

declare -A below
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line =~ ^[[:space:]]*$ ]] && continue
  folder=${line%%:*}
  below[$folder]=$(echo ${line#*:})
done <"$table"

# All the folders a folder may include: its own and every floor reachable from it.
reachable() {
  local seen=" $1 " queue=($1) next
  while [ ${#queue[@]} -gt 0 ]; do
    next=${queue[0]}
    queue=("${queue[@]:1}")
    for f in ${below[$next]-}; do
      if [[ $seen != *" $f "* ]]; then
        seen+="$f "
        queue+=("$f")
      fi
    done
  done
  echo "$seen"
}

status=0
for folder in "${!below[@]}"; do
  [ -d "$folder" ] || continue
  allowed=$(reachable "$folder")
  while IFS= read -r hit; do
    target=${hit#*#include \"}
    target=${target%%/*}
    if [[ $allowed != *" $target "* ]]; then
      echo "$hit   ($folder may include only:$allowed)"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' "$folder" \
             --include='*.h' --include='*.cpp' --include='*.inc' || true)
done
if [ $status -eq 0 ]; then
  echo "check_layers: every include follows layers.txt"
fi
exit $status

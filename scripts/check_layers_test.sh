#!/usr/bin/env bash
# Tests scripts/check_layers.sh on a copy of the tree's code: the clean copy must pass, and each
# planted fault, one at a time, must make the check fail with a line that names it (every
# spelling of an include that reaches where its row may not, and every fault of the table).
# Prints one line per case; exits 1 when the check misses one.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
check=$source/scripts/check_layers.sh
copy=$(mktemp -d)
saved=$(mktemp)
trap 'rm -rf "$copy" "$saved"' EXIT

# The copy: the table, the code of every top-level folder git does not ignore, and those
# folders themselves (a folder without code stays, empty).
cd "$source"
ignored=" "
while IFS= read -r line; do
  [[ $line =~ ^/([^/*]+)/?$ ]] && ignored+="${BASH_REMATCH[1]} "
done < <(cat .gitignore 2>/dev/null || true)
cp layers.txt .gitignore "$copy"/
for dir in */; do
  dir=${dir%/}
  [[ $ignored == *" $dir "* ]] && continue
  mkdir -p "$copy/$dir"
  find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o \
    -name '*.cpp' -o -name '*.cxx' -o -name '*.inc' -o -name '*.ipp' -o -name '*.rc' \) \
    -exec cp --parents -t "$copy" {} +
done

status=0
result() {
  echo "$1  $2"
  [ "$1" = PASS ] || status=1
}
# expect NAME PATTERN: the check fails on the copy and prints a line matching PATTERN.
expect() {
  local output
  if output=$("$check" "$copy" 2>&1); then
    result MISS "$1 (the check passed)"
  elif grep -qE -- "$2" <<<"$output"; then
    result PASS "$1"
  else
    result MISS "$1 (no line matches $2; the check said:)"
    echo "$output" | sed 's/^/      /'
  fi
}

# An include appended to FILE of the copy, then taken out again.
plant_include() {
  local name=$1 file=$2 line=$3 n
  if [ ! -f "$copy/$file" ]; then
    result MISS "$name (no $file to plant it in)"
    return
  fi
  cp "$copy/$file" "$saved"
  [ -z "$(tail -c 1 "$copy/$file")" ] || echo >>"$copy/$file"
  printf '%s\n' "$line" >>"$copy/$file"
  n=$(wc -l <"$copy/$file")
  expect "$name: $line" "^$file:$n: "
  cp "$saved" "$copy/$file"
}

# A row of the table changed by a sed expression, then put back.
plant_row() {
  local name=$1 edit=$2 pattern=$3
  cp "$copy/layers.txt" "$saved"
  sed -i -E "$edit" "$copy/layers.txt"
  if cmp -s "$saved" "$copy/layers.txt"; then
    result MISS "$name (the table has no row to change: $edit)"
  else
    expect "$name" "$pattern"
  fi
  cp "$saved" "$copy/layers.txt"
}

# A file added to the copy, then removed.
plant_file() {
  local name=$1 file=$2 pattern=$3
  mkdir -p "$(dirname "$copy/$file")"
  echo '// planted' >"$copy/$file"
  expect "$name" "$pattern"
  rm "$copy/$file"
  rmdir "$(dirname "$copy/$file")" 2>/dev/null || true
}

if output=$("$check" "$copy" 2>&1); then
  result PASS "the clean copy"
else
  result FAIL "the clean copy; the check said:"
  echo "$output" | sed 's/^/      /'
fi

# Includes that reach up, however they are spelled (image stands below ui).
plant_include "plain" image/region.cpp '#include "ui/ui_backend.h"'
plant_include "spaces after #" image/region.cpp '#  include "ui/ui_backend.h"'
plant_include "spaces before the name" image/region.cpp '#include  "ui/ui_backend.h"'
plant_include "angle brackets" image/region.cpp '#include <ui/ui_backend.h>'
plant_include "tabs and indent" image/region.cpp $'  #\tinclude\t<ui/ui_backend.h>'
plant_include "climbing with .." image/region.cpp '#include "../ui/ui_backend.h"'
plant_include "into a folder on top" image/region.cpp '#include "tests/plugin/call_scope.h"'
# The backends, from code that does not start a session.
plant_include "Win32 backend" plugin/plugin.cpp '#include "ui/win32/win32_ui_backend.h"'
plant_include "headless platform" plugin/plugin.cpp '#include "platform/headless/headless_platform.h"'
plant_include "backend by a relative name" ui/command_table.cpp '#include "headless/headless_ui_backend.h"'
plant_include "sideways between backends" ui/headless/headless_ui_backend.cpp \
  '#include "platform/win32/win32_platform.h"'

# The folders and the table.
plant_file "a folder missing from the table" extra/extra.cpp '^extra/: '
plant_file "code in a folder without code" docs/stray.h '^docs/stray.h: '
plant_file "a file on no floor" host/stray.cpp '^host/stray.cpp: '
plant_row "a listed folder that does not exist" '$a ghost: base' 'ghost does not exist'
plant_row "a floor without a row" 's/^(history:.*)$/\1 ghost/' 'history stands on ghost, which has no row'
plant_row "a floor whose row comes later" 's/^(hostapi:.*)$/\1 image/' \
  'hostapi stands on image, whose row comes after it'
plant_row "a row that allows more than its files use" 's/^(history:.*)$/\1 prefs/' \
  'history stands on prefs, but none of its files includes prefs'
plant_row "a row taken away" 's/^(image:.*) hostapi(.*)$/\1\2/' '^image/.*"hostapi/'

exit $status

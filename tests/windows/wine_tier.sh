#!/usr/bin/env bash
# The Windows tier: our Windows host (selvage-host.exe) loads the 64-bit plug-in
# (Selvage64.8bf) under Wine with a virtual X display, finds the plug-ins through their PiPL
# resources as a host does, and runs about, prepare, the filter's and the selection's sessions
# and make-work-path. A stand-in user (dialog_driver.exe) reads every dialog that appears and
# presses OK; the checks read its log. Another (session_driver.exe) works each session's work
# window with window messages, takes a picture of every view mode (kept in out/windows-tier/)
# and writes the same session as a script. The results must equal, byte for byte, what the
# native build returns for the same input and the same script.
#
# Needs the win64 build and a native one (dev, or the host named by SELVAGE_NATIVE_HOST). Skips
# (exit 0, with a line saying why) when Wine or Xvfb is missing; fails on any wrong answer.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

wine=/usr/lib/wine/wine64
win=build/win64
exe=$win/host/selvage-host.exe
dll=$win/win/Selvage64.8bf
driver=$win/win/dialog_driver.exe
user=$win/win/session_driver.exe
# The native host that replays the sessions: the dev build's unless told otherwise.
native=${SELVAGE_NATIVE_HOST:-build/dev/host/selvage-host}

for tool in "$wine" "$(command -v xvfb-run || true)"; do
  if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "SKIP windows tier: Wine64 or xvfb-run is not installed"
    exit 0
  fi
done
for file in "$exe" "$dll" "$driver" "$user" "$native"; do
  if [ ! -f "$file" ]; then
    echo "windows tier: $file has not been built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=$root/build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

winpath() { echo "Z:${1//\//\\}"; }

cat >"$work/session.sh" <<SESSION
set -u
# A fresh prefix is set up once, before anything else starts Wine.
"$wine" wineboot --init >/dev/null 2>&1
# Wine's own interface font has no Chinese characters: they are taken from a Chinese font of
# the system, as a Chinese Windows takes them from its own.
if [ -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ]; then
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
fi
"$(dirname "$wine")/wineserver" -w
"$wine" "$root/$driver" '$(winpath "$work/dialogs.log")' '$(winpath "$work/stop")' &
driver=\$!
# The stand-in user is ready once its log exists.
for i in \$(seq 1 300); do [ -e "$work/dialogs.log" ] && break; sleep 0.1; done
run() {
  local name=\$1; shift
  timeout \${LIMIT:-60} "$wine" "$root/$exe" "\$@" >"$work/\$name.out" 2>&1
  echo \$? >"$work/\$name.rc"
}
run plugins plugins --module '$(winpath "$root/$dll")'
run about about --plugin select --module '$(winpath "$root/$dll")'
run prepare prepare --image '$(winpath "$root/samples/chelsea.png")' --module '$(winpath "$root/$dll")'
run refused prepare --background --image '$(winpath "$root/samples/chelsea.png")' --module '$(winpath "$root/$dll")'
# The filter's session in its work window, worked by the stand-in user until Save/Apply.
mkdir -p "$work/session"
"$wine" "$root/$user" '$(winpath "$work/session")' >"$work/user.out" 2>&1 &
user=\$!
LIMIT=240 run filter filter --image '$(winpath "$root/samples/chelsea.png")' --out '$(winpath "$work/layer.png")' --module '$(winpath "$root/$dll")'
wait \$user
echo \$? >"$work/user.rc"
# The same for the selection plug-in, whose Mode menu differs, with the interface in Chinese.
mkdir -p "$work/select-session"
"$wine" "$root/$user" '$(winpath "$work/select-session")' >"$work/select-user.out" 2>&1 &
user=\$!
SELVAGE_LANGUAGE=zh LIMIT=240 run select select --image '$(winpath "$root/samples/chelsea.png")' --out-selection '$(winpath "$work/selection.png")' --module '$(winpath "$root/$dll")'
wait \$user
echo \$? >"$work/select-user.rc"
run workpath workpath --image '$(winpath "$root/samples/chelsea.png")' --selection '$(winpath "$root/samples/chelsea-selection.png")' --choke 50 --tolerance 30 --records '$(winpath "$work/path.bin")' --module '$(winpath "$root/$dll")'
touch "$work/stop"
wait \$driver
SESSION

# The session starts from the default workspace and empty colour lists, as the native replay
# below does with its own empty settings folder.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/"Selvage 4.0"
mkdir -p "$work/native-settings"
xvfb-run -a bash "$work/session.sh" >"$work/xvfb.log" 2>&1

failures=0
check() {
  local what=$1; shift
  if "$@"; then
    echo "  ok   $what"
  else
    echo "  FAIL $what"
    failures=$((failures + 1))
  fi
}
rc() { cat "$work/$1.rc" 2>/dev/null; }
has() { grep -q -F -- "$2" "$work/$1"; }

echo "windows tier: selvage-host.exe with Selvage64.8bf under wine64"
check "the module's PiPLs list the three plug-ins" \
  test "$(grep -c -E '^1600[012]' "$work/plugins.out")" = 3
check "the filter is found through PiPL 16000 by its 64-bit entry point" \
  has plugins.out "$(printf '16000\tfilter\tSelvage 4...\tQuillhaven\tSELVAGEFILTER')"
check "about returns and shows the about box" test "$(rc about)" = 0
check "the about box was read and answered" has dialogs.log "Selvage 4.0.1"
check "prepare succeeds on an RGB layer with transparency" test "$(rc prepare)" = 0
check "prepare without an output channel is refused (exit 1)" test "$(rc refused)" = 1
check "its message 1011 was shown and answered" has dialogs.log "The mask cannot be stored in a colour channel"
check "the stand-in user worked the work window to the end" test "$(rc user)" = 0
check "the filter's session ended with Save/Apply" test "$(rc filter)" = 0
check "the work window stayed maximised through both sessions (kept in the preferences)" \
  test "$(cat "$work"/session/driver.log "$work"/select-session/driver.log 2>/dev/null |
    grep -c '^work window maximised')" = 4
check "a picture of the work window in each view mode" \
  test "$(ls "$work"/session/*.png 2>/dev/null | wc -l)" -ge 5
"$native" filter --image samples/chelsea.png --script "$work/session/native-session.txt" \
  --settings "$work/native-settings" --out "$work/native-layer.png" >"$work/native-filter.out" 2>&1
check "the layer it wrote equals the native replay of the same session byte for byte" \
  cmp -s "$work/layer.png" "$work/native-layer.png"
check "the selection plug-in's session was worked to Save/Apply" \
  test "$(rc select-user)" = 0 -a "$(rc select)" = 0
"$native" select --image samples/chelsea.png --script "$work/select-session/native-session.txt" \
  --settings "$work/native-settings" --out-selection "$work/native-selection.png" \
  >"$work/native-select.out" 2>&1
check "the selection it wrote equals the native replay byte for byte" \
  cmp -s "$work/selection.png" "$work/native-selection.png"
# The pictures are kept for people to look at.
mkdir -p out/windows-tier
cp "$work"/session/*.png "$work/session/native-session.txt" "$work/session/driver.log" \
  out/windows-tier/ 2>/dev/null
mkdir -p out/windows-tier/select
cp "$work"/select-session/* out/windows-tier/select/ 2>/dev/null
check "make-work-path succeeds" test "$(rc workpath)" = 0
"$native" workpath --image samples/chelsea.png --selection samples/chelsea-selection.png \
  --choke 50 --tolerance 30 --records "$work/native-path.bin" >/dev/null 2>&1
check "its path records equal the native build's byte for byte" cmp -s "$work/path.bin" "$work/native-path.bin"

if [ $failures -ne 0 ]; then
  echo "windows tier: $failures check(s) failed; outputs:"
  for f in "$work"/*.out "$work/dialogs.log" "$work/session/driver.log"; do echo "--- $f"; cat "$f"; done
  exit 1
fi
echo "windows tier: all checks passed"

#!/usr/bin/env bash
# scripts/check-install.sh BUILD_DIR SOURCE_DIR
# Installs the default set into a temporary prefix and checks what a desktop and
# a player find there: the menu entry and the metadata validate, the icons and the
# manual page are in place, the demo server is not (it is its own component), and
# the installed client answers --version and --help without a display or a home.
set -euo pipefail
build=$1 src=$2
id=io.github.vexor.Vexor
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "the entry names another icon"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop<" "$share/metainfo/$id.metainfo.xml" ||
  fail "the metadata launches another entry"
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $icon"
done
file "$share/icons/hicolor/scalable/apps/$id.svg" | grep -q "SVG" || fail "scalable icon"
page=$share/man/man6/vexor.6
LC_ALL=C MANWIDTH=80 man --warnings -l "$page" >"$tmp/page.txt" 2>"$tmp/man-warnings" || fail "man page"
[ ! -s "$tmp/man-warnings" ] || { cat "$tmp/man-warnings"; fail "man page warnings"; }
[ ! -e "$prefix/bin/vexor-demo-server" ] || fail "the demo server is in the default set"
cmake --install "$build" --prefix "$tmp/demo" --component demo_server >/dev/null
[ -x "$tmp/demo/bin/vexor-demo-server" ] || fail "the demo server's component"

# No display, and a home and temporary folder that must stay empty: nothing may
# start before these answer.
mkdir "$tmp/home" "$tmp/tmp"
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u APPDATA -u XDG_CONFIG_HOME -u XDG_STATE_HOME \
    HOME="$tmp/home" TMPDIR="$tmp/tmp" "$prefix/bin/vexor" "$@" 2>"$tmp/err"
}
version=$(sed -n 's/.*client_version = "\(.*\)";/\1/p' "$src/foundation/version.h")
out=$(run --version) || fail "--version exits non-zero"
[ "$out" = "vexor $version" ] || fail "--version printed '$out'"
run --help >"$tmp/help" || fail "--help exits non-zero"
[ ! -s "$tmp/err" ] || fail "--help wrote to standard error: $(cat "$tmp/err")"
written=$(find "$tmp/home" "$tmp/tmp" -mindepth 1)
[ -z "$written" ] || fail "--help or --version wrote: $written"
env -u DISPLAY -u HOME "$prefix/bin/vexor" --version >/dev/null || fail "--version without HOME"

# Every option --help names is one the parser takes (with its value, if shown),
# and the manual page describes it.
count=0
while read -r option value; do
  run --version "$option" ${value:+"$value"} >/dev/null || fail "--version $option"
  [ ! -s "$tmp/err" ] || fail "--help names $option, the parser refuses it: $(cat "$tmp/err")"
  grep -q "^ *$option\b" "$tmp/page.txt" || fail "the manual page leaves out $option"
  count=$((count + 1))
done < <(sed -n -E 's/^  (-[^ ]+)( ([^ ]+))?   +.*/\1 \3/p' "$tmp/help")
[ "$count" -ge 8 ] || fail "--help names $count options"
run --version --no-such-option >/dev/null
[ "$(cat "$tmp/err")" = "vexor: ignoring unknown arguments: --no-such-option (see vexor --help)" ] ||
  fail "an unknown option: '$(cat "$tmp/err")'"
echo "installed client, entry, metadata, $count options, icons and manual page: ok"

#!/usr/bin/env bash
# scripts/check-package.sh BUILD_DIR
# Makes the Debian package of the default set and checks that it names the
# libraries the client links (shlibdeps), holds the client and not the demo
# server, and that apt would install it with what it needs.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/vexor_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libwxgtk3.2-1 libwxbase3.2-1 libssl3 libportaudio2 libvorbisfile3 \
               zlib1g libcairo2 ca-certificates; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends lacks $package"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/contents"
for path in ./usr/bin/vexor ./usr/share/applications/io.github.vexor.Vexor.desktop \
            ./usr/share/metainfo/io.github.vexor.Vexor.metainfo.xml ./usr/share/man/man6/vexor.6; do
  grep -qx -- "$path" "$tmp/contents" || fail "the package lacks $path"
done
! grep -q vexor-demo-server "$tmp/contents" || fail "the package holds the demo server"

# apt resolves the package against the machine's package lists; without lists
# (never updated) there is nothing to resolve against.
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  apt-get install -s "$deb" >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; fail "apt-get install -s"; }
  grep -q "^Inst vexor " "$tmp/apt.log" || { cat "$tmp/apt.log"; fail "apt would not install vexor"; }
else
  echo "apt-get install -s skipped: no package lists (apt-get update)"
fi
echo "$(basename "$deb"): ok"

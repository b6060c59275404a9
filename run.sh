#!/usr/bin/env bash
# ./run.sh [client arguments]: installs what is missing, builds, starts the demo
# game server on 127.0.0.1:3102 and the client connected to it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vexor $( [ -f tools/demo_server/main.cpp ] && echo vexor-demo-server )

args=()
if [ -x build/tools/vexor-demo-server ]; then
  state=${XDG_STATE_HOME:-$HOME/.local/state}/vexor-demo
  mkdir -p "$state"
  rm -f "$state/port"
  # A small sound pack for the demo web host: two short tones.
  pack=$state/pack
  if [ ! -d "$pack" ] && command -v oggenc >/dev/null; then
    mkdir -p "$pack/combat"
    while read -r name hz; do
      perl -e 'my $f = shift; for my $i (0 .. 8819) {
                 my $v = int(6000 * sin(6.2831853 * $f * $i / 44100)); print pack("s<s<", $v, $v) }' "$hz" |
        oggenc -Q -r -B 16 -C 2 -R 44100 -q 3 - -o "$pack/$name.ogg"
    done <<TONES
bell 880
combat/hit 220
TONES
  fi
  build/tools/vexor-demo-server --listen 127.0.0.1:3102 --state "$state" --port-file "$state/port" \
    --http 127.0.0.1:3180 --pack "$pack" &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  # The port file appears once the server listens and its certificates exist.
  for _ in $(seq 100); do [ -s "$state/port" ] && break; sleep 0.1; done
  args+=(--server localhost:3102 --ca-file "$state/ca.pem" --web-host 127.0.0.1:3180)
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting the client under Xvfb."
  # That X server has no accessibility bus; on a desktop the bridge stays on
  # for the player's screen reader.
  export NO_AT_BRIDGE=1
  xvfb-run -a -s "-screen 0 1280x1024x24" build/vexor "${args[@]}" "$@"
else
  build/vexor "${args[@]}" "$@"
fi

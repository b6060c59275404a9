#!/usr/bin/env bash
# ./run.sh [client arguments]: installs what is missing, builds, starts the demo
# game server on 127.0.0.1:3102 and the client connected to it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vexor $( [ -f tools/demo_server/main.cpp ] && echo vexor-demo-server )

export NO_AT_BRIDGE=1
args=()
if [ -x build/tools/vexor-demo-server ]; then
  state=${XDG_STATE_HOME:-$HOME/.local/state}/vexor-demo
  mkdir -p "$state"
  rm -f "$state/port"
  build/tools/vexor-demo-server --listen 127.0.0.1:3102 --state "$state" --port-file "$state/port" &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  # The port file appears once the server listens and its certificates exist.
  for _ in $(seq 100); do [ -s "$state/port" ] && break; sleep 0.1; done
  args+=(--server localhost:3102 --ca-file "$state/ca.pem")
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting the client under Xvfb."
  xvfb-run -a -s "-screen 0 1280x1024x24" build/vexor "${args[@]}" "$@"
else
  build/vexor "${args[@]}" "$@"
fi

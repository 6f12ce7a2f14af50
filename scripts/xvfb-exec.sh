#!/usr/bin/env bash
# Runs a command on a private virtual X server: the server picks a free display itself (no race between
# test binaries running in parallel) and goes away with the command. Usage: xvfb-exec.sh command [args...]
set -euo pipefail

fdfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$fdfile" 2>/dev/null &
server=$!
# A server that does not end within a second of being asked (seen once on a loaded machine) is killed,
# so that a test never hangs on its teardown.
stop_server() {
    kill "$server" 2>/dev/null || true
    for _ in $(seq 1 50); do
        kill -0 "$server" 2>/dev/null || break
        sleep 0.02
    done
    kill -9 "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -f "$fdfile"
}
trap stop_server EXIT

for _ in $(seq 1 200); do
    if [ -s "$fdfile" ]; then
        break
    fi
    sleep 0.02
done
display=$(head -n1 "$fdfile" | tr -d '[:space:]')
if [ -z "$display" ]; then
    echo "xvfb-exec: the virtual X server did not start" >&2
    exit 1
fi

DISPLAY=":$display" "$@"

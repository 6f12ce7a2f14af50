#!/usr/bin/env bash
# Runs a command on a private virtual X server: the server picks a free display itself (no race between
# test binaries running in parallel) and goes away with the command. Usage: xvfb-exec.sh command [args...]
# With KES_WINDOW_MANAGER=openbox a real window manager runs on that server first, as on a desktop:
# focus and the active window are then the manager's. It is started and stopped here, bounded in time.
set -euo pipefail

fdfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$fdfile" 2>/dev/null &
server=$!
# A server that does not end within a second of being asked (seen once on a loaded machine) is killed,
# so that a test never hangs on its teardown.
manager=
stop_server() {
    if [ -n "$manager" ]; then
        kill "$manager" 2>/dev/null || true
        wait "$manager" 2>/dev/null || true
    fi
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

if [ -n "${KES_WINDOW_MANAGER:-}" ]; then
    case "$KES_WINDOW_MANAGER" in
        openbox)
            # Not installed (a machine that never ran scripts/setup.sh): the test is skipped, not passed.
            if ! command -v openbox >/dev/null 2>&1; then
                echo "xvfb-exec: openbox is not installed; scripts/setup.sh installs it" >&2
                exit 77
            fi
            ;;
        *)
            echo "xvfb-exec: unknown window manager '$KES_WINDOW_MANAGER' (openbox)" >&2
            exit 1
            ;;
    esac
    # A private configuration folder, so that no user's settings reach the tests.
    wmhome=$(mktemp -d)
    trap 'stop_server; rm -rf "$wmhome"' EXIT
    HOME="$wmhome" XDG_CONFIG_HOME="$wmhome" DISPLAY=":$display" openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    # Ready once it has claimed the screen (the check window that EWMH asks for is on the root).
    ready=
    for _ in $(seq 1 250); do
        if DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
            ready=1
            break
        fi
        sleep 0.02
    done
    if [ -z "$ready" ]; then
        echo "xvfb-exec: the window manager did not start" >&2
        exit 1
    fi
fi

DISPLAY=":$display" "$@"

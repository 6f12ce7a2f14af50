#!/usr/bin/env bash
# Starts the real program on a virtual X server with a fresh temporary home and data folder, loads
# FOLDER, waits until the arrange screen is filled (its log line), clicks the header's arrangement tab
# as a user would and saves a picture of the whole X screen, which holds only the program's window:
#     bash scripts/screenshot.sh FOLDER OUT.png
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 FOLDER OUT.png" >&2
    exit 2
fi
cd "$(dirname "$0")/.."
input="$(realpath "$1")"
out="$(realpath -m "$2")"

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
if [ ! -f build/build.ninja ]; then
    bash scripts/setup.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j"${KES_JOBS:-6}" --target kestrova >/dev/null

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export KES_SHOT_HOME="$home" KES_SHOT_OUT="$out" KES_SHOT_INPUT="$input" KES_SHOT_PROGRAM="$PWD/build/app/kestrova"
export KES_SHOT_WAIT="${KES_SHOT_WAIT:-120}"

# Inside the virtual server: start, wait for the filled arrange screen, let it paint, take the picture.
# The program plays through its own silent device: the machine's sound (a server that is not running,
# no sound card) would put its box over the screen asked for and take the tab's click.
export KESTRO_AUDIO_DEVICE=null
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    set -u
    log="$KES_SHOT_HOME/Library/Application Support/Kestrova/logs/kestrova.log"
    HOME="$KES_SHOT_HOME" "$KES_SHOT_PROGRAM" "$KES_SHOT_INPUT" >/dev/null 2>&1 &
    program=$!
    started=$(date +%s)
    until grep -q "Screens | arrange filled" "$log" 2>/dev/null; do
        if ! kill -0 "$program" 2>/dev/null; then echo "the program ended before the arrange screen was filled" >&2; exit 1; fi
        if [ $(( $(date +%s) - started )) -ge "$KES_SHOT_WAIT" ]; then echo "no filled arrange screen after ${KES_SHOT_WAIT} s" >&2; kill -INT "$program"; exit 1; fi
        sleep 0.2
    done
    sleep 1
    # The arrangement tab sits in the header, left of the song title; the click goes to the frame.
    window=$(xdotool search --sync --name "Kestrova" | head -n 1)
    xdotool mousemove --window "$window" 400 20 click 1 mousemove 0 0
    sleep 1
    import -window root "$KES_SHOT_OUT"
    status=$?
    kill -INT "$program"
    wait "$program" || true
    exit $status
'
echo "$out"

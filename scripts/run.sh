#!/usr/bin/env bash
# Builds the program and starts it, optionally on a stem folder, a mixed file or a Loopcloud session:
#     bash scripts/run.sh [folder]
# Without a display the window opens on a virtual X server where nobody sees it (Ctrl-C ends it);
# for a run without any display use report mode, as scripts/run-demo.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

if [ ! -f build/build.ninja ]; then
    bash scripts/setup.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j"$(nproc)" --target kestrova

program="$PWD/build/app/kestrova"
arguments=()
if [ $# -gt 0 ]; then
    arguments+=("$(realpath "$1")")
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "${arguments[@]}"
fi
echo "No display found: starting on a virtual X server (Ctrl-C ends it)." >&2
exec xvfb-run -a "$program" "${arguments[@]}"

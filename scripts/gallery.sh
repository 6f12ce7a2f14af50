#!/usr/bin/env bash
# Builds the gallery program and renders every widget and view into PNG files on a virtual X server.
# Usage: scripts/gallery.sh [output folder]   (default: build/gallery)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

out="${1:-build/gallery}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target kes_gallery
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" build/tests/gallery/kes_gallery "$out"

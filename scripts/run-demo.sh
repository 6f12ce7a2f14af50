#!/usr/bin/env bash
# The program's main job on the demo song: builds Kestrova, writes the synthetic demo song (ten
# stems, 3:52 at 124 bpm) into build/demo-run, runs the headless report mode on it with a render,
# with no display, and prints a short summary of the report and the files it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kestrova kestrova-demo-song kestrova-report-summary

out="$PWD/build/demo-run"
song="$out/Midnight Circuit"
report="$out/report.json"
render="$out/mix.wav"
rm -rf "$out"
mkdir -p "$out"

build/demo/kestrova-demo-song "$song"

echo "Running report mode (no display): kestrova \"$song\" --report $report --render $render"
start=$(date +%s)
status=0
env -u DISPLAY timeout 900 build/app/kestrova "$song" --report "$report" --render "$render" || status=$?
echo "Report mode ended with status $status after $(($(date +%s) - start)) s"
echo

build/demo/kestrova-report-summary "$report" "$render"
exit "$status"

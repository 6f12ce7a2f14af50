#!/usr/bin/env bash
# Report-mode benchmark: the load benchmark's 4-minute song of 12 stereo 24-bit stems, timed in
# `kestrova --report` from process start to exit with no display, against the budget of twice the
# load benchmark's total (decoding plus analysis, same files, warm file cache) plus one second.
# Also times a run with --render, which the budget does not cover.
#
# Usage: bash bench/report-bench.sh [<build folder> [<runs>]]     (default: build, 3 runs)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-3}
app="$build/app/kestrova"
loadBench="$build/bench/kes_load_bench"
for program in "$app" "$loadBench"; do
    [ -x "$program" ] || { echo "missing $program: build the targets kestrova and kes_load_bench first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
song="$work/bench-song"
mkdir -p "$work/home"

"$loadBench" --write "$song" 4
echo "Load benchmark on the same files:"
loadOut=$("$loadBench" --measure "$song")
echo "$loadOut"
loadTotal=$(awk '$1 == "total" { print $2 }' <<<"$loadOut")
budget=$(awk -v t="$loadTotal" 'BEGIN { printf "%.3f", 2 * t + 1 }')

# One timed run of report mode; prints its wall-clock seconds. The data folder is a fresh one of
# the benchmark's own, so nothing of the user's library takes part.
timedRun() {
    local start end status
    start=$(date +%s.%N)
    status=0
    env -u DISPLAY HOME="$work/home" "$app" "$song" --report "$work/report.json" "$@" >/dev/null 2>&1 || status=$?
    end=$(date +%s.%N)
    if [ "$status" -ne 0 ]; then
        echo "report mode exited with $status" >&2
        exit 1
    fi
    grep -Eq '"ok": *true' "$work/report.json" || { echo "the report does not say ok" >&2; exit 1; }
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

echo "Report mode, start to exit (DISPLAY unset), $runs runs:"
times=()
for ((i = 1; i <= runs; ++i)); do
    t=$(timedRun)
    times+=("$t")
    echo "  run $i   ${t} s"
done
median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
rendered=$(timedRun --render "$work/mix.wav")
echo "  with --render  ${rendered} s (not part of the budget)"

echo "Load total ${loadTotal} s; budget 2 x ${loadTotal} + 1 = ${budget} s; report mode median ${median} s"
if awk -v m="$median" -v b="$budget" 'BEGIN { exit !(m <= b) }'; then
    echo "within the budget"
else
    echo "over the budget"
    exit 1
fi

#!/usr/bin/env bash
# Version switch benchmark: writes the load benchmark's 4-minute song of 12 stems and times, in a
# real window under a virtual display, how long one version switch while playing takes until the
# new mix plays.
#
# Usage: bash bench/mix-switch-bench.sh [<build folder> [<switches>]]     (default: build, 10 switches)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
switches=${2:-10}
bench="$build/bench/kes_mix_switch_bench"
loadBench="$build/bench/kes_load_bench"
for program in "$bench" "$loadBench"; do
    [ -x "$program" ] || { echo "missing $program: build the targets kes_mix_switch_bench and kes_load_bench first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$loadBench" --write "$work/bench-song" 4 >/dev/null
mkdir -p "$work/home"
HOME="$work/home" bash scripts/xvfb-exec.sh "$bench" "$work/bench-song" "$switches"

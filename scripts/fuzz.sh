#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each one for a fixed number
# of inputs, starting from the committed seed corpus and the regression fixtures. Any crash, any
# input over 1 s and any allocation over 256 MB fails the run.
#   bash scripts/fuzz.sh            the short run CI makes, about a minute in all
#   KES_FUZZ_RUNS=1000000 bash scripts/fuzz.sh wav    a long run of one target
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

# Inputs per target for the short run: the targets differ tenfold in speed (AIFF is slowest).
declare -A shortRuns=([wav]=20000 [aiff]=2000 [flac]=15000 [mp3]=8000 [ogg]=20000)
shortRuns[logic]=50000 # the Logic ProjectData container reader only looks at bytes
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(wav aiff flac mp3 ogg)
fi

if [ $# -eq 0 ]; then
    targets+=(logic)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)"

for target in "${targets[@]}"; do
    runs=${KES_FUZZ_RUNS:-${shortRuns[$target]}}
    # New inputs go to a scratch folder; the committed corpus stays as it is.
    scratch=$(mktemp -d)
    echo "fuzz: $target, $runs inputs (findings kept in $scratch)"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" \
        "build-fuzz/fuzz/fuzz_$target" -runs="$runs" -seed=1 -timeout=1 -malloc_limit_mb=256 -rss_limit_mb=2048 \
        -max_len=16384 -print_final_stats=1 -artifact_prefix="$scratch/" \
        "$scratch" "fuzz/corpus/$target" $(ls -d "tests/pipeline/fixtures/$target" 2>/dev/null)
    rm -rf "$scratch"
done

#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each one for a fixed number
# of inputs, starting from the committed seed corpus and the regression fixtures. Any crash, any
# broken promise of a parser, any input over 1 s and any allocation over 256 MB fails the run.
#   bash scripts/fuzz.sh            the short run CI makes, about two minutes in all
#   KES_FUZZ_RUNS=1000000 bash scripts/fuzz.sh wav    a long run of one target
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

# Inputs per target for the short run: the targets differ a thousandfold in speed (the audio
# readers and the database decode and write files; the MP3 start reader only looks at bytes).
declare -A shortRuns=([wav]=20000 [aiff]=2000 [flac]=15000 [mp3]=8000 [ogg]=20000
    [settings]=5000 [database]=3000 [session_state]=40000 [gesture_overrides]=40000
    [mp3_start]=200000 [kopf]=6000 [lcsession]=6000 [start_arguments]=200000
    [logic]=50000)
# Where each target's regression fixtures live (the files that once broke it).
declare -A fixtures=([wav]=tests/pipeline/fixtures/wav [aiff]=tests/pipeline/fixtures/aiff
    [flac]=tests/pipeline/fixtures/flac [mp3]=tests/pipeline/fixtures/mp3 [ogg]=tests/pipeline/fixtures/ogg
    [settings]=tests/storage/fixtures/settings [database]=tests/storage/fixtures/database
    [session_state]=tests/storage/fixtures/session_state [gesture_overrides]=tests/pipeline/fixtures/gesture_overrides
    [mp3_start]=tests/pipeline/fixtures/mp3 [kopf]=tests/pipeline/fixtures/kopf
    [lcsession]=tests/services/fixtures/lcsession [start_arguments]=tests/app/fixtures/start_arguments
    [logic]=tests/export/fixtures/logic)
# A library file needs a few pages to be one; every other input stays small.
declare -A maxLength=([database]=32768)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(wav aiff flac mp3 ogg settings database session_state gesture_overrides mp3_start kopf lcsession logic start_arguments)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)"

for target in "${targets[@]}"; do
    runs=${KES_FUZZ_RUNS:-${shortRuns[$target]}}
    # New inputs go to a scratch folder; the committed corpus stays as it is.
    scratch=$(mktemp -d)
    inputs=("$scratch" "fuzz/corpus/$target")
    if [ -d "${fixtures[$target]}" ]; then
        inputs+=("${fixtures[$target]}")
    fi
    echo "fuzz: $target, $runs inputs (findings kept in $scratch)"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" \
        "build-fuzz/fuzz/fuzz_$target" -runs="$runs" -seed=1 -timeout=1 -malloc_limit_mb=256 -rss_limit_mb=2048 \
        -max_len="${maxLength[$target]:-16384}" -print_final_stats=1 -artifact_prefix="$scratch/" "${inputs[@]}"
    rm -rf "$scratch"
done

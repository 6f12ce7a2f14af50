#!/usr/bin/env bash
# Builds the player's tests with ThreadSanitizer (the framework included) and runs them: the audio
# callback on the null device's thread against swaps, seeks, level and click changes from the
# test thread; then the work pool, the loader's workers and the analysis on many threads. Any
# report fails the run. Not part of CI: the instrumented build takes minutes.
#   bash scripts/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_TSAN=ON
cmake --build build-tsan -j"${KES_JOBS:-6}" --target pipeline_tests player_rt_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
build-tsan/tests/pipeline/pipeline_tests --gtest_filter='KesPlayer*:KesMixJob*:KesMixBuilder*'
build-tsan/tests/pipeline/pipeline_tests --gtest_filter='KesWorkPool*:KesAnalysis.*:KesAudioLoader.LongFiles*:KesAudioLoader.Cancel*:KesAudioLoader.FullMix*:Resampler.Any*'
build-tsan/tests/pipeline/player_rt_tests

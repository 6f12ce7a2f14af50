#!/usr/bin/env bash
# Builds everything and runs all tests; then builds the analysis core and the storage library a
# second time with AddressSanitizer and UndefinedBehaviorSanitizer and runs their tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Share compiled objects between clones of the repository (CI builds in a fresh clone).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then
    werror=ON
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_WERROR="$werror"
cmake --build build -j"$jobs"
# Tests that open windows bring a private virtual X server each; the rest must not find one of those by
# chance (the framework falls back to display :0 when DISPLAY is unset, and a GUI test's server there
# vanishes when that test ends), so they are pointed at a display that does not exist.
DISPLAY=:65000 ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKES_CORE_ONLY=ON -DKES_WITH_STORAGE=ON -DKES_SANITIZE=ON -DKES_WERROR="$werror"
cmake --build build-asan -j"$jobs"
# The localisation test that parses the whole German table cut at every seventh byte takes minutes
# under the sanitizers; the first run above holds it.
DISPLAY=:65000 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -E 'KesLocalisationParsing\.DamagedTables'

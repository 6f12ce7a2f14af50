#!/usr/bin/env bash
# The program's main job on the bundled demo song. The headless report mode is not built yet:
# for now this builds everything and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
echo "Kestrova: built. The application is not runnable yet (the report mode arrives with the application shell)."

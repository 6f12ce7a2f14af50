#!/usr/bin/env bash
# Formats the C++ files changed against main (or against the revision given) with clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-main}
git diff --name-only --diff-filter=ACMR "$base" -- '*.h' '*.cpp' | while read -r f; do
    [ -f "$f" ] && clang-format -i "$f"
done
git ls-files --others --exclude-standard -- '*.h' '*.cpp' | while read -r f; do
    clang-format -i "$f"
done

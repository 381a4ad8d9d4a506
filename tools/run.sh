#!/usr/bin/env bash
# run.sh: builds Quovel and starts the keyboard on the current X display, installing the
# Debian packages needed to build it when they are missing (not those of the tests, which
# this build leaves out). BUILD_DIR (default: build) chooses the build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

"$root/tools/deps.sh" build
cmake -S "$root" -B "$build_dir" -DQUOVEL_TESTS=OFF -DQUOVEL_BENCHMARKS=OFF
cmake --build "$build_dir" -j"$(nproc)" --target quovel
if [ -z "${DISPLAY:-}" ]; then
    echo "run: no X display (DISPLAY is not set); Quovel needs a desktop session to type into" >&2
    exit 1
fi
exec "$build_dir/quovel"

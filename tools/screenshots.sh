#!/usr/bin/env bash
# screenshots.sh [FOLDER]: builds Quovel and writes a PNG picture of every keyboard type and
# page (Full, its KeyType and Upper ANSI pages, Letters, Numbers, QWERTY and its KeyType
# page), the designer and the instructions viewer into FOLDER (default: screenshots at the
# top of the repository, wherever this is run from), taken on a private X server. Installs
# only the packages this needs (tools/deps.sh screenshots). BUILD_DIR (default: build)
# chooses the build tree; one that is already configured keeps its options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${BUILD_DIR:-$root/build}")
# A folder given is taken from where the script was called, before anything changes folder.
folder=$(realpath -m "${1:-$root/screenshots}")

"$root/tools/deps.sh" screenshots
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    # Tests and benchmarks would need packages the pictures do not.
    cmake -S "$root" -B "$build_dir" -DQUOVEL_TESTS=OFF -DQUOVEL_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)" --target quovel
cd "$root/tests/integration"
QUOVEL_BINARY="$build_dir/quovel" QUOVEL_SCREENSHOTS="$folder" PYTHONDONTWRITEBYTECODE=1 \
    "$root/tests/support/with-xvfb.sh" -- dbus-run-session -- /usr/bin/python3 screenshots.py

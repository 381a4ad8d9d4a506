#!/usr/bin/env bash
# screenshots.sh [FOLDER]: builds Quovel and writes a PNG picture of every keyboard type and
# page (Full, its KeyType and Upper ANSI pages, Letters, Numbers, QWERTY and its KeyType
# page) into FOLDER (default: screenshots), taken on a private X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
folder=$(realpath -m "${1:-screenshots}")

"$root/tools/deps.sh" test
cmake -S "$root" -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target quovel
cd "$root/tests/integration"
QUOVEL_BINARY="$build_dir/quovel" QUOVEL_SCREENSHOTS="$folder" PYTHONDONTWRITEBYTECODE=1 \
    "$root/tests/support/with-xvfb.sh" -- dbus-run-session -- /usr/bin/python3 screenshots.py

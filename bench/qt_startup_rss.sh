#!/usr/bin/env bash
# qt_startup_rss.sh [BUILD_DIR]
# Start-up to the first shown window, resident memory and idle CPU of the keyboard, side by
# side with the bare Qt 6 Widgets window of 36 buttons, in one private Xvfb + openbox session.
# Uses the peer-comparison bench scripts (PEER_BENCH, default ../shared/bench beside the
# checkout) from a private copy; their helpers are built inside the copy.
# Environment: STARTUP_N (runs, default 20), RSS_REP (default 3), IDLE_S (default 60),
# FRESH=1 removes the settings file before every start (measures the first-start path).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
quovel=$build/quovel
[ -x "$quovel" ] || { echo "no $quovel: build it first" >&2; exit 1; }
: "${STARTUP_N:=20}" "${RSS_REP:=3}" "${IDLE_S:=60}" "${FRESH:=0}"

# shellcheck source=peer_session.sh
source "$here/peer_session.sh" qtbench

if [ "$FRESH" = 1 ]; then
    run=(sh -c 'rm -f "$XDG_CONFIG_HOME/quovel/QUOVEL32.INI"; exec "$0"' "$quovel")
else
    run=("$quovel")
fi

for target in qtfloor quovel; do
    if [ "$target" = qtfloor ]; then cmd=("$bench/bin/qtfloor"); else cmd=("${run[@]}"); fi
    "$bench/startup.sh" -n "$STARTUP_N" -l "$target" -- "${cmd[@]}" | grep '^RESULT'
    "$bench/rss.sh" -r "$RSS_REP" -l "$target" -- "${cmd[@]}" | grep '^RESULT'
    "$bench/idlecpu.sh" -d "$IDLE_S" -l "$target" -- "${cmd[@]}" | grep '^RESULT'
done

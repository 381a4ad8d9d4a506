#!/usr/bin/env bash
# predict_startup_latency.sh [BUILD_DIR]
# Start-up to the first shown window and click (release) to key at an X target, with word
# prediction off and on, in one private Xvfb + openbox session, the two alternating round
# by round so that the machine's load falls on both alike. Each has a settings folder of
# its own: "off" as at the first start, "on" with word-prediction=on in quovel.conf. The
# clicked key is the Full keyboard's "w" at the first-start size on a 1920 x 1080 screen,
# which the suggestion row moves down. Prints each round's medians and the ratio of the
# medians of all rounds (the goal: start-up on within 1.1 x of off; click to key within
# noise). Uses the peer-comparison bench scripts (PEER_BENCH, default ../shared/bench
# beside the checkout) from a private copy, as qt_startup_rss.sh does.
# Environment: ROUNDS (default 4), STARTUP_N (runs a round, default 6), CLICKS (clicks a
# round, default 20), KEYSHOT=1 only writes a picture of each window with its grid.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
quovel=$build/quovel
[ -x "$quovel" ] || { echo "no $quovel: build it first" >&2; exit 1; }
: "${ROUNDS:=4}" "${STARTUP_N:=6}" "${CLICKS:=20}" "${KEYSHOT:=0}"

# shellcheck source=peer_session.sh
source "$here/peer_session.sh" predictbench

# The centre of "w" relative to the client window: without the row, and with it.
declare -A key=([off]=1486,42 [on]=1486,46)
for mode in off on; do
    mkdir -p "$work/$mode/quovel"
    [ "$mode" = on ] && printf 'word-prediction=on\n' >"$work/$mode/quovel/quovel.conf"
done
command_for() { echo env "XDG_CONFIG_HOME=$work/$1" "$quovel"; }

if [ "$KEYSHOT" = 1 ]; then
    for mode in off on; do
        # shellcheck disable=SC2046
        "$bench/keyshot.sh" -o "$build/predict-keyshot-$mode.png" -- $(command_for "$mode")
    done
    echo "pictures: $build/predict-keyshot-{off,on}.png"
    exit 0
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p"; }
: >"$work/figures"
for round in $(seq "$ROUNDS"); do
    for mode in off on; do
        # shellcheck disable=SC2046
        map=$("$bench/startup.sh" -n "$STARTUP_N" -l "$mode$round" -- $(command_for "$mode") |
            grep '^RESULT startup .* map_ms' | field median)
        # shellcheck disable=SC2046
        click=$("$bench/latency.sh" -n "$CLICKS" -k "${key[$mode]}" -e w -l "$mode$round" -- \
            $(command_for "$mode") | grep '^RESULT latency .* e2e_ms' | field median)
        printf 'round %s %-3s start-up map %s ms, click to key %s ms\n' "$round" "$mode" "$map" "$click"
        printf '%s %s %s\n' "$mode" "$map" "$click" >>"$work/figures"
    done
done
for mode in off on; do
    printf '%s %s %s\n' "$mode" "$(awk -v m="$mode" '$1 == m { print $2 }' "$work/figures" | median)" \
        "$(awk -v m="$mode" '$1 == m { print $3 }' "$work/figures" | median)"
done | awk '{ map[$1] = $2; click[$1] = $3 }
    END { printf "median of rounds: start-up off %s ms, on %s ms (ratio %.2f); click to key off %s ms, on %s ms (ratio %.2f)\n",
          map["off"], map["on"], map["on"] / map["off"], click["off"], click["on"], click["on"] / click["off"] }'

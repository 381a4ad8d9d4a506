#!/usr/bin/env bash
# startup_interleaved.sh [-n ROUNDS] NAME=COMMAND...
# Start-up to the first shown window (map) and to its first drawing (paint) of several
# programs, one start of each per round and the order turned by one each round, in one
# private Xvfb + openbox session: on a shared machine a burst of load then falls on every
# program alike, which separate series of starts cannot promise. The first round warms the
# caches and is not counted. Prints, per program, the median and the quartiles of each.
# Example: bench/startup_interleaved.sh -n 30 before=/tmp/old/quovel after=build/quovel \
#              floor=qtfloor   (qtfloor: the bare Qt 6 window of the peer bench)
# Uses the peer-comparison bench scripts (PEER_BENCH, default ../shared/bench beside the
# checkout) from a private copy; their helpers are built inside the copy.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=30
while getopts "n:" option; do
    case $option in n) rounds=$OPTARG ;; *) exit 2 ;; esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-n ROUNDS] NAME=COMMAND..." >&2; exit 2; }
names=() commands=()
for pair in "$@"; do
    [ "${pair#*=}" != "$pair" ] || { echo "not NAME=COMMAND: $pair" >&2; exit 2; }
    names+=("${pair%%=*}")
    commands+=("${pair#*=}")
done

# shellcheck source=peer_session.sh
source "$here/peer_session.sh" interleaved
# shellcheck disable=SC1091
source "$BENCH_STATE/env"
for i in "${!commands[@]}"; do
    [ "${commands[$i]}" = qtfloor ] && commands[i]=$bench/bin/qtfloor
done

count=${#names[@]} out=$work/xmapwait.out table=$work/starts.tsv
: > "$table"
for ((round = 0; round <= rounds; round++)); do
    for ((k = 0; k < count; k++)); do
        i=$(((round + k) % count))
        rm -f "$out"
        # shellcheck disable=SC2086
        "$bench/bin/xmapwait" -k -t 20 -q 150 -o "$out" -- ${commands[$i]} >/dev/null 2>&1 || true
        map=$(sed -n 's/^map_ms=//p' "$out" 2>/dev/null)
        paint=$(sed -n 's/^first_damage_ms=//p' "$out" 2>/dev/null)
        [ "$round" -gt 0 ] && [ -n "$map" ] && printf '%s\t%s\t%s\n' "${names[$i]}" "$map" "$paint" >> "$table"
        sleep 0.2
    done
done
for name in "${names[@]}"; do
    for column in 2:map 3:paint; do
        awk -F'\t' -v name="$name" -v c="${column%%:*}" '$1 == name { print $c }' "$table" | sort -g |
            awk -v name="$name" -v what="${column#*:}" '{ v[NR] = $1 }
                END { if (NR == 0) { printf "%-16s %-5s no start\n", name, what; exit }
                      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                      printf "%-16s %-5s n=%d median=%.1f q1=%.1f q3=%.1f min=%.1f ms\n",
                             name, what, NR, m, v[int(NR / 4) + 1], v[int(3 * NR / 4)], v[1] }'
    done
done

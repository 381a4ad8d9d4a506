#!/usr/bin/env bash
# predict_simulator.sh [TEXT...]: the keystroke savings of libpresage's own simulator
# (presage_simulator, Debian's presage package) on the texts of the keyboard's benchmark,
# with five suggestions: with the system's configuration as it stands (it learns online
# while it reads), and with online learning and the user database off, as the keyboard
# runs it by default. Its home folder is a scratch one, so that nothing of yours is read
# or written.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v presage_simulator >/dev/null || { echo "presage_simulator not found (apt-get install presage)" >&2; exit 1; }
[ $# -gt 0 ] || set -- "$here"/texts/gettysburg.txt "$here"/texts/pride_and_prejudice.txt "$here"/texts/two_cities.txt
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sed 's|<SUGGESTIONS>[0-9]*</SUGGESTIONS>|<SUGGESTIONS>5</SUGGESTIONS>|' /etc/presage.xml >"$scratch/learning.xml"
sed -e 's|<ONLINE_LEARNING>yes</ONLINE_LEARNING>|<ONLINE_LEARNING>no</ONLINE_LEARNING>|' \
    -e 's|<PREDICTORS>.*</PREDICTORS>|<PREDICTORS>DefaultSmoothedNgramPredictor DefaultRecencyPredictor</PREDICTORS>|' \
    "$scratch/learning.xml" >"$scratch/off.xml"
for config in off learning; do
    total_typed=0 total_plain=0
    for text in "$@"; do
        rm -rf "$scratch/.presage"
        out=$(HOME=$scratch presage_simulator -q -c "$scratch/$config.xml" "$text")
        ki=$(sed -n 's/^ki : //p' <<<"$out"); ks=$(sed -n 's/^ks : //p' <<<"$out")
        kn=$(sed -n 's/^kn : //p' <<<"$out"); ksr=$(sed -n 's/^KSR: //p' <<<"$out")
        printf '%-28s %-9s KSR %6.2f%%\n' "$(basename "$text")" "$config" "$ksr"
        total_typed=$((total_typed + ki + ks)); total_plain=$((total_plain + kn))
    done
    awk -v t=$total_typed -v n=$total_plain -v c=$config \
        'BEGIN { printf "%-28s %-9s KSR %6.2f%%\n", "all", c, 100 * (1 - t / n) }'
done

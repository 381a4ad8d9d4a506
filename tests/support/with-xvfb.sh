#!/usr/bin/env bash
# with-xvfb.sh [--no-wm] -- COMMAND [ARGS...]
# Runs COMMAND against a private X server (Xvfb on a free display) with openbox as the
# window manager, then stops exactly the processes it started. The exit status is
# COMMAND's. DISPLAY, XDG_RUNTIME_DIR, XDG_CONFIG_HOME and XDG_DATA_HOME point at fresh
# private places, so a test never touches the user's own settings.
set -u
wm=1
while [ $# -gt 0 ]; do
    case "$1" in
        --no-wm) wm=0; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--no-wm] -- COMMAND [ARGS...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quovel-x.XXXXXX")
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd makes the server pick a free display and tell us once it accepts clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=""
if ! read -r -t 20 display <"$work/displayfd" || [ -z "$display" ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"

mkdir -m 0700 "$work/runtime" "$work/config" "$work/data"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export QUOVEL_TEST_WORK="$work"

if [ "$wm" = 1 ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    # openbox names its check window early, but a window mapped before its start-up scan
    # is over may never be managed; it publishes its client list only after that scan.
    wm_ready() {
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
            xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '^_NET_CLIENT_LIST(WINDOW)'
    }
    deadline=$((SECONDS + 20))
    until wm_ready; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "with-xvfb: openbox did not start within 20 s" >&2
            cat "$work/openbox.log" >&2
            exit 1
        fi
        sleep 0.05
    done
fi

"$@"

# Sourced by the benchmarks that measure the keyboard from outside, after they set `here`
# (their own folder): a private copy of the peer-comparison scripts (PEER_BENCH, default
# ../shared/bench beside the checkout) with their helpers built inside it, and a private
# Xvfb + openbox session that ends with the script. Sets `work` (a scratch folder removed
# at exit) and `bench` (the copy).
# Usage: source "$here/peer_session.sh" NAME
work=$(mktemp -d "${TMPDIR:-/tmp}/quovel-$1.XXXXXX")
peer_bench=${PEER_BENCH:-$here/../../shared/bench}
[ -x "$peer_bench/startup.sh" ] || {
    echo "no peer bench scripts at $peer_bench: set PEER_BENCH" >&2
    rm -rf "$work"
    exit 1
}
cp -r "$peer_bench" "$work/bench"
rm -rf "$work/bench/bin"
export BENCH_DISPLAY=":$((200 + $$ % 500))" BENCH_STATE="$work/state"
bench=$work/bench
trap '"$bench/xsession.sh" stop >/dev/null 2>&1; rm -rf "$work"' EXIT
"$bench/build.sh" >/dev/null
"$bench/xsession.sh" start >/dev/null

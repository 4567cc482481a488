#!/usr/bin/env bash
# A newcomer's path to the plugin: a fresh clone, scripts/run (which builds and opens the
# window), then the README's "In a DAW" install commands, word for word, in a home of their
# own; a host's search then finds the plugin there. Guards against a scripts/run that leaves the
# plugin unbuilt, so that the README's next command fails.
#
#   tests/scripts/run-then-daw.sh SOURCE_DIR      (needs DISPLAY: the window opens and is closed)
# shellcheck source-path=SCRIPTDIR/../..
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
synth=""
cleanup() {
    [[ -z "$synth" ]] || kill "$synth" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "run-then-daw: $*" >&2
    exit 1
}
[[ -n "${DISPLAY:-}" ]] || fail "DISPLAY is not set: scripts/run opens the window"

git clone --quiet "$source_dir" "$work/clone"
home="$work/home"
mkdir -p "$home"
# What scripts/run installs is on this machine already.
# exec all the way: scripts/run execs the program, so this PID becomes the window's.
(cd "$work/clone" && HOME=$home SYNTH_SKIP_DEPS=1 exec scripts/run >"$work/run.log" 2>&1) &
synth=$!
uri="http://brenlow.example/lv2/brenlow-synth"
# The build comes first; the window shows once the program runs.
deadline=$((SECONDS + 1800))
window_shown() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [[ "$(xdotool getwindowpid "$id" 2>/dev/null)" == "$synth" ]] && return 0
    done
    return 1
}
until window_shown; do
    kill -0 "$synth" 2>/dev/null || fail "scripts/run ended before a window showed: $(tail -n 20 "$work/run.log")"
    ((SECONDS < deadline)) || fail "no window within 30 minutes of scripts/run"
    sleep 1
done
kill "$synth"
wait "$synth" 2>/dev/null || true
synth=""

# The README's commands of "In a DAW", from the first install line to the end of its block.
mapfile -t commands < <(sed -n '/^## In a DAW/,/^## /p' "$source_dir/README.md" |
    sed -n '/^    cmake --install build\/release --component lv2/,/^$/p' | sed -n 's/^    //p' |
    grep -v '^#')
((${#commands[@]} == 2)) || fail "expected two commands in the README's In a DAW block, found: ${commands[*]}"
for command in "${commands[@]}"; do
    (cd "$work/clone" && HOME=$home bash -e -c "$command") || fail "the README's \"$command\" failed"
done
LV2_PATH=$home/.lv2 lv2ls | grep -qx "$uri" || fail "lv2ls does not find $uri under ~/.lv2"
echo "run-then-daw: after scripts/run on a fresh clone the README's commands install the plugin, and lv2ls finds it"

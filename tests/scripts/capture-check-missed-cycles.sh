#!/usr/bin/env bash
# capture-check's stretch, late-gated and tone modes, on captures cut from a render: a capture that lost
# whole JACK cycles (the render goes on further ahead) passes, while a wrong sample, a cycle of
# silence, a cycle played twice, a skip of no whole number of cycles or a run too short to tell
# from a look-alike fails. The tone check leaves out only the period across a place the
# recorder lists.
#
#   capture-check-missed-cycles.sh CAPTURE_CHECK SYNTH_RENDER SETTINGS_FILE
set -euo pipefail
check=$1 render=$2 settings=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$render" -q -n 44100 -o - --settings "$settings" >"$work/render.raw"

# The capture from pieces: "F N" is frames [F, F + N) of the render, "- N" is N silent frames.
build() {
    local piece from count
    for piece in "$@"; do
        read -r from count <<<"$piece"
        if [[ "$from" == - ]]; then
            head -c $((count * 8)) /dev/zero
        else
            dd if="$work/render.raw" bs=8 skip="$from" count="$count" status=none
        fi
    done
}
# Writes the float 1.0 over the left sample of frame $2 of file $1.
spoil() {
    printf '\x00\x00\x80\x3f' | dd of="$1" bs=4 seek=$(($2 * 2)) conv=notrunc status=none
}

failed=0
# Case name, expected exit status, the pattern of the output line that sums it up (the last
# such line is shown), then capture-check's arguments.
judge() {
    local name=$1 status=$2 summary=$3 got=0
    shift 3
    "$check" "$@" >"$work/$name.log" 2>&1 || got=$?
    if ((got != status)); then
        echo "FAIL: $name: capture-check exited $got, expected $status" >&2
        cat "$work/$name.log" >&2
        failed=1
    else
        echo "ok: $name exits $status: $(grep -e "$summary" "$work/$name.log" | tail -n 1)"
    fi
}

# Name, expected exit status, then the capture as pieces.
expect() {
    local name=$1 status=$2
    shift 2
    local capture="$work/$name.raw"
    build "$@" >"$capture"
    [[ -n "${spoil_at:-}" ]] && spoil "$capture" "$spoil_at"
    judge "$name" "$status" "" stretch "$capture" "$work/render.raw"
}

whole=("- 4096" "2048 20000")
lost_cycle=("- 4096" "2048 10000" "12304 10000")
expect whole 0 "${whole[@]}"
expect lost_cycle 0 "${lost_cycle[@]}"
expect two_lost_cycles 0 "- 4096" "2048 10000" "12304 5000" "17560 5000"
expect silent_cycle 1 "- 4096" "2048 10000" "- 256" "12048 10000"
expect repeated_cycle 1 "- 4096" "2048 10000" "11792 10000"
expect short_run 1 "- 4096" "2048 10000" "12304 100" "12660 8000"
# One wrong sample fails, in the first run and after a lost cycle alike.
spoil_at=$((4096 + 15000)) expect wrong_sample_in_first_run 1 "${whole[@]}"
spoil_at=$((4096 + 15000)) expect wrong_sample_after_lost_cycle 1 "${lost_cycle[@]}"
expect skip_of_no_whole_cycles 1 "- 4096" "2048 10000" "12348 10000"

# A 440 Hz sine that lost 256 frames 0.1 s before its end: its pitch holds only with the place
# listed, and a jump elsewhere still fails.
"$render" -q -n 48000 -o - oscAmp1=1 oscFreq1=440 >"$work/sine.raw"
dd if="$work/sine.raw" bs=8 count=43200 status=none >"$work/tone.raw"
dd if="$work/sine.raw" bs=8 skip=43456 count=4544 status=none >>"$work/tone.raw"
tone() {
    local name=$1 status=$2
    shift 2
    judge "$name" "$status" "Hz over" tone "$work/tone.raw" 440 1 0.3 "$@"
}
echo "43200 256" >"$work/tone.missed"
echo "40000 256" >"$work/elsewhere.missed"
: >"$work/none.missed"
tone tone_with_listed_cycle 0 "$work/tone.missed"
tone tone_without_list 1
tone tone_with_empty_list 1 "$work/none.missed"
tone tone_listed_elsewhere 1 "$work/elsewhere.missed"
# A 220 Hz sine switched on and off, whose recorder missed a cycle inside the sound: it passes,
# but not with the sound changed next to it, nor with a skip of part of a cycle.
"$render" -q -n 40000 -o - oscAmp1=1 >"$work/voice.raw"
gated() {
    local name=$1 status=$2
    shift 2
    judge "$name" "$status" "" late-gated "$work/gated.raw" "$work/voice.raw" 220 "$@"
}
{
    head -c $((5000 * 8)) /dev/zero
    dd if="$work/voice.raw" bs=8 skip=3000 count=10000 status=none
    dd if="$work/voice.raw" bs=8 skip=13256 count=10000 status=none
    head -c $((5000 * 8)) /dev/zero
} >"$work/gated.raw"
gated gated_with_missed_cycle 0
spoil "$work/gated.raw" 15001
gated gated_wrong_sample_after_missed_cycle 1
{
    head -c $((5000 * 8)) /dev/zero
    dd if="$work/voice.raw" bs=8 skip=3000 count=10000 status=none
    dd if="$work/voice.raw" bs=8 skip=13100 count=10000 status=none
    head -c $((5000 * 8)) /dev/zero
} >"$work/gated.raw"
gated gated_skip_of_no_whole_cycles 1
exit "$failed"

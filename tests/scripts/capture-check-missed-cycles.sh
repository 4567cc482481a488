#!/usr/bin/env bash
# capture-check's stretch, late-gated and tone modes, on captures cut from a render, each with a
# JACK recorder's cycle log made for it: the capture may go on further on in the render only
# where the log shows the recorder's frame time jumped at a cycle it began there, by whole cycles
# of the log's buffer size and by that jump give or take a cycle, at most 4 cycles and 1 % of the
# capture in all. So a product that drops a block (an unlisted skip, every other cycle) fails,
# as does a wrong sample, a cycle of silence, a cycle played twice, or a skip listed elsewhere.
# The tone check leaves out only the period across a place the log lists.
#
#   capture-check-missed-cycles.sh CAPTURE_CHECK SYNTH_RENDER SETTINGS_FILE
set -euo pipefail
check=$1 render=$2 settings=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$render" -q -n 200000 -o - --settings "$settings" >"$work/render.raw"

# The capture from pieces: "F N" is frames [F, F + N) of the render, "- N" is N silent frames.
build() {
    local piece from count
    for piece in "$@"; do
        read -r from count <<<"$piece"
        if [[ "$from" == - ]]; then
            head -c $((count * 8)) /dev/zero
        else
            dd if="$work/render.raw" iflag=skip_bytes,count_bytes bs=64K skip=$((from * 8)) \
                count=$((count * 8)) status=none
        fi
    done
}
# Writes the float 1.0 over the left sample of frame $2 of file $1.
spoil() {
    printf '\x00\x00\x80\x3f' | dd of="$1" bs=4 seek=$(($2 * 2)) conv=notrunc status=none
}
# The recorder's log for capture $1 at 44100 Hz in cycles of $2 frames, whose frame time jumps
# by JUMP at the cycle beginning at recorded frame AT for each "AT:JUMP" of the comma-separated
# list $3 ("-" for none).
cycle_log() {
    local frames=$(($(stat -c %s "$1") / 8))
    awk -v frames="$frames" -v buffer="$2" -v jumps="$3" 'BEGIN {
        if (jumps != "-") {
            n = split(jumps, list, ",")
            for (i = 1; i <= n; i++) { split(list[i], pair, ":"); jump[pair[1]] = pair[2] }
        }
        print "buffer-size", buffer, "rate", 44100
        time = 4294900000
        for (at = 0; at < frames; at += buffer) {
            if (at in jump) { time += jump[at]; delete jump[at] }
            count = frames - at < buffer ? frames - at : buffer
            printf "%d %.0f %d 0\n", at, time % 4294967296, count
            time += count
        }
        for (at in jump) { print "no cycle begins at " at > "/dev/stderr"; exit 1 }
    }'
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

# Name, expected exit status, the log's buffer size, its jumps (see cycle_log), then the
# capture as pieces; spoil_at names a frame to spoil.
expect() {
    local name=$1 status=$2 buffer=$3 jumps=$4
    shift 4
    local capture="$work/$name.raw"
    build "$@" >"$capture"
    [[ -n "${spoil_at:-}" ]] && spoil "$capture" "$spoil_at"
    cycle_log "$capture" "$buffer" "$jumps" >"$capture.cycles"
    judge "$name" "$status" "" stretch "$capture" "$work/render.raw" "$capture.cycles"
}

# 4096 frames before the recorder connected, then the render from its frame 2048. The first
# skip is at recorded frame 14336, a cycle boundary of both 256 and 1024 frames.
whole=("- 4096" "2048 116000")
lost_cycle=("- 4096" "2048 10240" "12544 105000")
# Every other cycle after the first 10240 frames.
every_other=("- 4096" "2048 10240")
for ((k = 1; k <= 200; k++)); do every_other+=("$((12288 + 512 * k - 256)) 256"); done
all_listed=$(for ((k = 0; k < 200; k++)); do printf '%d:256,' $((14336 + 256 * k)); done)

expect whole 0 256 - "${whole[@]}"
expect lost_cycle_listed 0 256 14336:256 "${lost_cycle[@]}"
expect lost_cycle_not_listed 1 256 - "${lost_cycle[@]}"
expect lost_cycle_with_another_listed 1 256 24576:256 "${lost_cycle[@]}"
expect lost_cycle_listed_one_cycle_early 1 256 14080:256 "${lost_cycle[@]}"
# A time read late at the jump makes it a cycle longer; two cycles longer is another skip.
expect lost_cycle_listed_a_cycle_longer 0 256 14336:512 "${lost_cycle[@]}"
expect lost_cycle_listed_two_cycles_longer 1 256 14336:768 "${lost_cycle[@]}"
expect two_lost_cycles_listed 0 256 14336:256,24576:256 \
    "- 4096" "2048 10240" "12544 10240" "23040 95000"
expect four_cycles_lost 0 256 14336:1024 "- 4096" "2048 10240" "13312 105000"
expect five_cycles_lost_past_the_cap 1 256 14336:1280 "- 4096" "2048 10240" "13568 105000"
expect lost_cycle_past_one_percent 1 256 14336:256 "- 4096" "2048 10240" "12544 5000"
# The server skipped the cycle for every client, or read the time late and came back.
expect listed_jump_without_break 0 256 14336:256 "${whole[@]}"
expect time_read_late_without_break 0 256 14336:256,14592:-256 "${whole[@]}"
expect every_other_cycle 1 256 - "${every_other[@]}"
expect every_other_cycle_listed 1 256 "${all_listed%,}" "${every_other[@]}"
expect silent_cycle 1 256 14336:256 "- 4096" "2048 10240" "- 256" "12544 105000"
expect repeated_cycle 1 256 14336:256 "- 4096" "2048 10240" "12032 105000"
expect short_run 1 256 14336:256 "- 4096" "2048 10240" "12544 100" "12900 100000"
expect skip_of_no_whole_cycles 1 256 14336:300 "- 4096" "2048 10240" "12588 105000"
# The cycle is the log's: with 1024-frame buffers a lost 1024 passes, a lost 256 does not.
expect cycle_of_1024_lost 0 1024 14336:1024 "- 4096" "2048 10240" "13312 105000"
expect cycle_of_256_against_1024 1 1024 14336:256 "${lost_cycle[@]}"
# One wrong sample fails, in the first run and after a lost cycle alike.
spoil_at=$((4096 + 15000)) expect wrong_sample_in_first_run 1 256 - "${whole[@]}"
spoil_at=$((4096 + 15000)) expect wrong_sample_after_lost_cycle 1 256 14336:256 \
    "${lost_cycle[@]}"
# A log that is not the capture's is refused.
build "${whole[@]}" >"$work/whole-short.raw"
cycle_log "$work/whole-short.raw" 256 - | head -n -1 >"$work/short.cycles"
judge log_shorter_than_capture 2 "" stretch "$work/whole-short.raw" "$work/render.raw" \
    "$work/short.cycles"

# A 440 Hz sine that lost 256 frames 0.1 s before its end: its pitch holds only with the place
# listed, and a jump elsewhere still fails.
"$render" -q -n 48000 -o - oscAmp1=1 oscFreq1=440 >"$work/sine.raw"
dd if="$work/sine.raw" bs=8 count=43264 status=none >"$work/tone.raw"
dd if="$work/sine.raw" bs=8 skip=43520 count=4480 status=none >>"$work/tone.raw"
tone() {
    local name=$1 status=$2 jumps=$3
    cycle_log "$work/tone.raw" 256 "$jumps" >"$work/$name.cycles"
    judge "$name" "$status" "Hz over" tone "$work/tone.raw" 440 1 0.3 "$work/$name.cycles"
}
tone tone_with_listed_cycle 0 43264:256
tone tone_with_no_jump_listed 1 -
tone tone_listed_elsewhere 1 40192:256

# A 220 Hz sine switched on and off, whose recorder missed a cycle inside the sound: it passes
# only with that cycle listed, and not with the sound changed next to it, nor with a skip of
# part of a cycle.
"$render" -q -n 40000 -o - oscAmp1=1 >"$work/voice.raw"
gated() {
    local name=$1 status=$2 jumps=$3
    cycle_log "$work/gated.raw" 256 "$jumps" >"$work/$name.cycles"
    judge "$name" "$status" "" late-gated "$work/gated.raw" "$work/voice.raw" 220 \
        "$work/$name.cycles"
}
{
    head -c $((5120 * 8)) /dev/zero
    dd if="$work/voice.raw" bs=8 skip=3000 count=10240 status=none
    dd if="$work/voice.raw" bs=8 skip=13496 count=10000 status=none
    head -c $((5000 * 8)) /dev/zero
} >"$work/gated.raw"
gated gated_with_listed_cycle 0 15360:256
gated gated_without_list 1 -
gated gated_listed_two_cycles_longer 1 15360:768
spoil "$work/gated.raw" 15361
gated gated_wrong_sample_after_listed_cycle 1 15360:256
{
    head -c $((5120 * 8)) /dev/zero
    dd if="$work/voice.raw" bs=8 skip=3000 count=10240 status=none
    dd if="$work/voice.raw" bs=8 skip=13340 count=10000 status=none
    head -c $((5000 * 8)) /dev/zero
} >"$work/gated.raw"
gated gated_skip_of_no_whole_cycles 1 15360:100
exit "$failed"

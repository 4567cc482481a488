# shellcheck shell=bash
# shellcheck disable=SC2154 # jack_pid is set by e2e_start_jack
# End-to-end cases of the LV2 plugin in a real host: jalv on a private JACK server, as a drone and
# played by notes.
# Sourced by scripts/test-e2e; tests/e2e/cases.sh lists every case in order.

# cmake --install puts the plugin's bundle under lib/lv2 of $1; sets lv2_path to the LV2_PATH
# that finds it there first.
install_lv2_bundle() {
    local prefix=$1
    cmake --install "$E2E_BUILD" --component lv2 --prefix "$prefix" >/dev/null
    [[ -f "$prefix/lib/lv2/brenlow-synth.lv2/manifest.ttl" ]] || {
        e2e_fail "cmake --install put no bundle under $prefix/lib/lv2"
        return 1
    }
    lv2_path="$prefix/lib/lv2:/usr/lib/lv2"
}

# Starts jalv, without a window, as the JACK client "brenlow" on the private JACK server, with
# home $1, the plugin from lv2_path and the control arguments that follow; sets jalv_pid. jalv
# reads commands from its standard input: a FIFO held open (descriptor 7) keeps it playing.
start_jalv() {
    local home=$1
    shift
    mkdir -p "$home"
    mkfifo "$E2E_WORK/jalv.in"
    HOME=$home LV2_PATH=$lv2_path jalv -x -n brenlow "$@" http://brenlow.example/lv2/brenlow-synth \
        <"$E2E_WORK/jalv.in" >"$E2E_WORK/jalv.log" 2>&1 &
    jalv_pid=$!
    e2e_pids+=("$jalv_pid")
    exec 7>"$E2E_WORK/jalv.in"
}

stop_jalv() {
    kill "$jalv_pid"
    wait "$jalv_pid" 2>/dev/null || true
    exec 7>&-
    rm -f "$E2E_WORK/jalv.in"
}

# The LV2 plugin in a real host: cmake --install puts the bundle under lib/lv2 of the prefix;
# jalv loads it from there on a private JACK server (dummy driver, 44100 Hz) with the settings
# of examples/fm-bell.synth as control values and plays the drone; what a JACK recorder
# captures of its outputs equals synth-render's samples of that file, from wherever in the
# stream the recording began, but for whole cycles the recorder missed under load.
# lv2bench runs the installed plugin.
case_lv2_jalv() {
    local record="$E2E_WORK/jalv.raw" uri=http://brenlow.example/lv2/brenlow-synth lv2_path
    install_lv2_bundle "$E2E_WORK/lv2-prefix"
    local bench
    bench=$(LV2_PATH=$lv2_path lv2bench "$uri" 2>&1) || {
        e2e_fail "lv2bench failed on the installed plugin: $bench"
        return 1
    }
    grep -qE "^[0-9]+\.[0-9]+ $uri\$" <<<"$bench" || {
        e2e_fail "lv2bench did not run the installed plugin: $bench"
        return 1
    }
    e2e_log "lv2bench: $bench"

    local setting controls=()
    while IFS= read -r setting; do
        controls+=(-c "$setting")
    done < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' examples/fm-bell.synth)
    ((${#controls[@]} > 20)) || {
        e2e_fail "read only ${#controls[@]} words of settings from examples/fm-bell.synth"
        return 1
    }
    # As the drone: its default, notes, is silent until a note.
    controls+=(-c mode=0)
    e2e_start_jack "$E2E_WORK"
    local started jalv_pid
    started=$(e2e_now_ms)
    start_jalv "$E2E_WORK/jalv-home" "${controls[@]}"
    midi_send "record-from brenlow:" "sleep 2000" "save $record"
    stop_jalv
    e2e_stop_process "$jack_pid"
    # Every frame jalv can have played since it started, and ten seconds more.
    local frames=$((($(e2e_now_ms) - started + 10000) * 44100 / 1000))
    "$E2E_RENDER" -q -n "$frames" -o - --settings examples/fm-bell.synth >"$E2E_WORK/jalv-render.raw"
    # Cycles the recorder missed under load leave frames out where its log shows them, never
    # change them.
    e2e_check_capture stretch "$record" "$E2E_WORK/jalv-render.raw" "$record.cycles"
    rm -f "$record" "$record.cycles" "$E2E_WORK/jalv-render.raw"
}

# The installed plugin played by notes in a real host: jalv at the plugin's defaults (notes,
# silent until a note) with one voice at 440 Hz, on the private JACK server; a JACK MIDI sender
# connected to jalv's MIDI input plays A5 (note 81, an octave up) at full velocity, then all
# sound off (CC 120). What a JACK recorder captures is silence, then synth-render's drone with
# the voice set to 880 Hz from its very first frame (a note starts its voice afresh, exactly as
# the drone starts), then silence. Every frame of the note is compared, bit for bit.
case_lv2_jalv_notes() {
    local record="$E2E_WORK/jalv-notes.raw" render="$E2E_WORK/jalv-notes-render.raw" lv2_path
    install_lv2_bundle "$E2E_WORK/lv2-prefix"
    e2e_start_jack "$E2E_WORK"
    local jalv_pid
    start_jalv "$E2E_WORK/jalv-home" -c oscAmp1=0.5 -c oscFreq1=440
    midi_send "record-from brenlow:" "connect brenlow:midi_in" "sleep 500" "bytes 90 51 7F" \
        "sleep 1000" "bytes B0 78 00" "sleep 500" "save $record"
    stop_jalv
    e2e_stop_process "$jack_pid"
    "$E2E_RENDER" -q -n $((4 * 44100)) -o - oscAmp1=0.5 oscFreq1=880 >"$render"
    local check="$E2E_WORK/jalv-notes.check"
    e2e_check_capture late-gated "$record" "$render" 880 "$record.cycles" | tee "$check"
    # The render's frame 0 is the sine's 0, silent to the check: the sound starts at frame 1.
    grep -qx "render-start=1" "$check" || {
        e2e_fail "the note did not start as the voice starts (the render's first frames)"
        return 1
    }
    rm -f "$record" "$record.cycles" "$render" "$check"
}

# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window and midi_port are set in scripts/lib/e2e-cases.sh, jack_pid by e2e_start_jack
# End-to-end cases of MIDI into the window through a private JACK server: control changes, a cut
# system-exclusive message, a server that comes back, MIDI learn, a flood, notes.
# Sourced by scripts/test-e2e; tests/e2e/cases.sh lists every case in order.

# Sender commands sent before each control change of send_control_until, in the same
# connection; none unless a case sets a local of this name.
midi_prelude=()

# A sound whose four voices sound at four pitches (300, 440, 550 and 660 Hz), all silent, into
# file $1: at start-up all four sound 220 Hz from the same phase, so the sound of one voice
# could not be told from another's.
four_pitches_sound() {
    printf '%s\n' "# Four voices at four pitches, all silent" oscFreq1=300 oscFreq2=440 oscFreq3=550 \
        oscFreq4=660 >"$1"
}

# Sends CC $2 on channel $1 at value $3 until the window's controls differ from picture $4 (or,
# with "same" as $5, are the same as it again): the window takes only the newest value of each
# control, so each value is waited for before the next one is sent. A message the sender's
# connection did not carry is sent again, up to five times in all, two seconds apart.
send_control_until() {
    local channel=$1 controller=$2 value=$3 picture=$4 want=${5:-differ} tries
    for ((tries = 0; tries < 5; tries++)); do
        midi_send "connect $midi_port" "sleep 50" "${midi_prelude[@]}" \
            "cc $channel $controller $value" "sleep 100"
        wait_picture controls "$want" "$picture" 2 2>/dev/null && return 0
        e2e_log "CC $controller at $value not shown within 2 s; sent again"
    done
    e2e_fail "CC $controller on channel $channel at $value: the window's sliders did not $want"
    return 1
}

# While the window plays: CC $2 on channel $1 to 127, and once the window shows it, back to 0.
control_up_and_down() {
    local channel=$1 controller=$2
    controls_picture "$synth_window" "$E2E_WORK/control-before.png"
    send_control_until "$channel" "$controller" 127 "$E2E_WORK/control-before.png"
    send_control_until "$channel" "$controller" 0 "$E2E_WORK/control-before.png" same
}

# With the window $synth_window showing the sound of file $2 and playing into the capture file
# $1: CC $4 on channel $3 at 127, then at 0; after Stop the capture must be silence, the voice
# of setting $5 at amplitude 1 exactly as synth-render computes it from file $2 (at the same
# place in the stream), then silence.
play_control_and_check() {
    local capture=$1 sound=$2 channel=$3 controller=$4 setting=$5
    play_a_while "$home" "$capture" control_up_and_down "$channel" "$controller"
    local frames=$(($(e2e_size "$capture") / 8))
    "$E2E_RENDER" -n "$frames" -o - --settings "$sound" "$setting=1" >"$E2E_WORK/render.raw"
    "$E2E_HELPERS/capture-check" gated "$capture" "$E2E_WORK/render.raw"
    rm -f "$capture" "$E2E_WORK/render.raw"
}

# A JACK server is running, so the synthesizer opens its JACK MIDI port without a word on the
# terminal; CC 14 (Osc1 Amp by default) at 127 while it plays makes the captured sound voice 1
# at amplitude 1 (and no other voice: each has a pitch of its own), CC 14 at 0 silences it.
case_midi_control() {
    local home="$E2E_WORK/midi-home" capture="$E2E_WORK/midi.raw" sound="$E2E_WORK/four.synth"
    e2e_make_capture_home "$home" "$capture"
    four_pitches_sound "$sound"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$sound"
    play_control_and_check "$capture" "$sound" 1 14 oscAmp1
    close_and_expect_exit "$home"
    e2e_stop_process "$jack_pid"
    [[ ! -s "$home/synth.log" ]] || {
        e2e_fail "the program wrote to the terminal: $(head -n 5 "$home/synth.log")"
        return 1
    }
    [[ ! -e "$home/.config/brenlow-synth/midi-map" ]] || {
        e2e_fail "the MIDI map was written though no binding changed"
        return 1
    }
}

# A system-exclusive message cut off before its end byte (F0 01 02 03, no F7) must not silence
# MIDI control: the control change right after it, in the next event, moves Osc1 Amp. RtMidi's
# JACK input gathered everything that followed into the unfinished message until some event
# ended in F7.
case_midi_cut_sysex() {
    local home="$E2E_WORK/sysex-home" capture="$E2E_WORK/sysex.raw" sound="$E2E_WORK/four.synth"
    local log="$E2E_WORK/midi-sender.log" logged
    e2e_make_capture_home "$home" "$capture"
    four_pitches_sound "$sound"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$sound"
    logged=$(e2e_size "$log")
    local midi_prelude=("bytes F0 01 02 03")
    play_control_and_check "$capture" "$sound" 1 14 oscAmp1
    # Before each of the two control changes (up, then down) the cut message left the sender.
    local sent
    sent=$(tail -c "+$((logged + 1))" "$log" | grep -c -x -F "sent F0 01 02 03" || true)
    ((sent >= 2)) || {
        e2e_fail "the sender sent the cut message $sent times, not before each control change"
        return 1
    }
    e2e_log "the cut message went before each control change ($sent times)"
    close_and_expect_exit "$home"
    e2e_stop_process "$jack_pid"
}

# A window opened before any JACK server joins the server that starts later (its port shows
# there), and joins the next one after that server stops: CC 14 then plays and silences Osc1 Amp
# through the new server's port. MIDI through JACK used to end with the first server and never
# begin with a later one.
case_midi_jack_comes_back() {
    local home="$E2E_WORK/jack-back-home" capture="$E2E_WORK/jack-back.raw"
    local sound="$E2E_WORK/four.synth"
    e2e_make_capture_home "$home" "$capture"
    four_pitches_sound "$sound"
    # A server started and stopped first gives the name the window is to look for.
    e2e_start_jack "$E2E_WORK"
    e2e_stop_process "$jack_pid"
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$sound"
    e2e_start_jack "$E2E_WORK"
    midi_send "connect $midi_port"
    e2e_log "joined a server started after the window"
    e2e_stop_process "$jack_pid"
    e2e_start_jack "$E2E_WORK"
    play_control_and_check "$capture" "$sound" 1 14 oscAmp1
    e2e_log "joined the server again after it stopped and started"
    close_and_expect_exit "$home"
    e2e_stop_process "$jack_pid"
}

# Right-click "Osc2 Amp", choose "Learn MIDI control" with the keyboard and move CC 40 on
# channel 2: the map file holds the binding, CC 40 plays and silences voice 2, and it still
# does after a restart. A learn cancelled with Escape first binds nothing.
case_midi_learn() {
    local home="$E2E_WORK/learn-home" capture="$E2E_WORK/learn.raw"
    local map="$home/.config/brenlow-synth/midi-map" sound="$E2E_WORK/four.synth"
    e2e_make_capture_home "$home" "$capture"
    four_pitches_sound "$sound"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$sound"
    # A learn cancelled with Escape binds nothing and writes nothing. The menu's first line
    # shows the binding and cannot be chosen; Down reaches "Learn MIDI control", whose prompt
    # shows in the status bar until Escape.
    still_picture "$synth_window" status "$E2E_WORK/status-before.png"
    start_learning "${E2E_OSC2_AMP[@]}"
    e2e_key Escape
    wait_picture status same "$E2E_WORK/status-before.png"
    # CC 41, then CC 14 (Osc1 Amp's default control) at 127: once Osc1 Amp moved, the window
    # had CC 41 too.
    controls_picture "$synth_window" "$E2E_WORK/learn-before.png"
    local tries
    for ((tries = 0; tries < 5; tries++)); do
        midi_send "connect $midi_port" "sleep 50" "cc 2 41 0" "cc 1 14 127" "sleep 100"
        wait_picture controls differ "$E2E_WORK/learn-before.png" 2 2>/dev/null && break
    done
    ((tries < 5)) || {
        e2e_fail "CC 14 at 127 did not move Osc1 Amp"
        return 1
    }
    [[ ! -e "$map" ]] || {
        e2e_fail "a cancelled learn wrote the map: $(cat "$map")"
        return 1
    }
    send_control_until 1 14 0 "$E2E_WORK/learn-before.png" same
    start_learning "${E2E_OSC2_AMP[@]}"
    midi_send "connect $midi_port" "sleep 50" "cc 2 40 0" "sleep 100"
    wait_for_line "$map" "oscAmp2 cc 40 channel 2"
    wait_picture status same "$E2E_WORK/status-before.png"
    play_control_and_check "$capture" "$sound" 2 40 oscAmp2
    close_and_expect_exit "$home"

    launch "$E2E_SYNTH_DIR" ./synth "$home" "$sound"
    play_control_and_check "$capture" "$sound" 2 40 oscAmp2
    close_and_expect_exit "$home"
    e2e_stop_process "$jack_pid"
    e2e_log "learnt CC 40 on channel 2 for Osc2 Amp; still bound after a restart"
}

# 10,000 control changes a second for 10 s on every default control, playing through JACK:
# meanwhile the window opens a slider's menu at once. Afterwards the last values sent (a 440 Hz
# sine on voice 1 at amplitude 1, the other voices silent) are what sounds, every slider stands
# at the last value sent to it (sending them all again changes no pixel of the sliders, while
# one other value does), and the window closes normally.
case_midi_flood() {
    local home="$E2E_WORK/flood-home" record="$E2E_WORK/flood.raw"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    e2e_start_jack "$E2E_WORK"
    SYNTH_AUDIO_DEBUG=1 launch "$E2E_SYNTH_DIR" ./synth "$home"
    select_device_row "$home" system
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    # The last values, one per slider on its default control: Osc1 Amp 127 (1), Osc2-4 Amp 0,
    # Osc1 Freq 56 (position 44, 440 Hz), Osc1's AM, FM and envelope depths 0; the rest spread
    # over the range.
    local last=() slot controller value
    for ((slot = 0; slot < 34; slot++)); do
        controller=$((slot < 18 ? 14 + slot : 102 + slot - 18))
        case $slot in
            0) value=127 ;;
            4) value=56 ;;
            1 | 2 | 3 | 8 | 12 | 16) value=0 ;;
            *) value=$(((slot * 29) % 128)) ;;
        esac
        last+=("cc 1 $controller $value")
    done
    midi_send "record-from PortAudio" "connect $midi_port" "flood 10000 10" "${last[@]}" \
        "sleep 500" "save $record" &
    local sender=$!
    sleep 5
    # Halfway through the flood the window still answers a right-click with its menu.
    open_menu_at "${E2E_OSC1_AMP[@]}" 3
    e2e_key Escape
    e2e_log "during the flood a right-click opened the menu"
    wait "$sender" || {
        e2e_fail "the MIDI sender failed: $(tail -n 3 "$E2E_WORK/midi-sender.log")"
        return 1
    }
    grep '^flood:' "$E2E_WORK/midi-sender.log" | tail -n 1
    # A period across a place where the recorder's frame time jumped (a cycle it missed under
    # load) is left out of the pitch.
    e2e_check_capture --rate "${e2e_jack_rate:-44100}" tone "$record" 440 1 0.3 "$record.cycles"

    controls_picture "$synth_window" "$E2E_WORK/flood-after.png"
    midi_send "connect $midi_port" "${last[@]}"
    # Then another value for Env Mid Level, which must show (or the pictures are blind to the
    # sliders), and its last value again, which must bring back the very picture of the end of
    # the flood: once each shows, the values sent before it have been taken, and had the last
    # values sent again moved any slider, that picture would not come back.
    send_control_until 1 117 $(((33 * 29 + 64) % 128)) "$E2E_WORK/flood-after.png"
    send_control_until 1 117 $(((33 * 29) % 128)) "$E2E_WORK/flood-after.png" same
    e2e_log "every slider stood at the last value sent to it"
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    close_and_expect_exit "$home"
    e2e_stop_process "$jack_pid"
    jack_played_without_underflow "$home"
    rm -f "$record" "$record.cycles"
}

# Notes and chords at chosen frames of the sender's cycles, in file $1: a note alone, a chord of
# three struck at one frame over it, a note-off, pitch bend, the pedal holding two notes past
# their note-offs, a note on another channel.
notes_to_play() {
    printf '%s\n' "37 90 3C 64" "4410 90 40 5A" "4410 90 43 50" "8900 80 3C 00" \
        "9000 E0 00 50" "13000 B0 40 7F" "13100 80 40 00" "13101 80 43 00" "17777 B0 40 00" \
        "18000 91 45 7F" "22050 81 45 00" >"$1"
}

# Played from a JACK MIDI sender into the window, which plays into the same private JACK server
# (Osc1 Amp up by CC 14 first, the start-up sound being silent): the first note-on switches the
# window from the drone to notes, and from a whole number of cycles after the cycle that carried
# the first note, every recorded frame is what synth-render --midi renders of the same events
# at the same frames. Guards against notes placed where they arrived instead of at their frames,
# notes lost or doubled between the MIDI thread and the audio thread, and a mode switch that
# leaves the drone sounding under the notes.
case_midi_notes() {
    local home="$E2E_WORK/notes-home" record="$E2E_WORK/notes.raw" render="$E2E_WORK/notes-render.raw"
    local events="$E2E_WORK/notes.events" midi="$E2E_WORK/notes.mid" row from
    jack_home "$home"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" env "$home" ./synth
    row=$(HOME="$home" "$E2E_HELPERS/pa-probe" rows 2>/dev/null | grep -n -x -F -- system |
        head -n 1 | cut -d: -f1)
    [[ -n "$row" ]] || {
        e2e_fail "PortAudio does not list \"system\" through JACK"
        return 1
    }
    e2e_select_row "$synth_window" $((row - 1))
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    notes_to_play "$events"
    printf '%s\n' "record-from PortAudio" "connect $midi_port" "sleep 300" "cc 1 14 127" \
        "sleep 500" "play $events" "sleep 1000" "save-midi $midi" "save $record" |
        HOME="$home" "$E2E_HELPERS/jack-midi-sender" >>"$E2E_WORK/midi-sender.log" || {
        e2e_fail "the MIDI sender failed: $(tail -n 3 "$E2E_WORK/midi-sender.log")"
        return 1
    }
    from=$(sed -n 's/^played [0-9]* events from recorded frame //p' "$E2E_WORK/midi-sender.log" |
        tail -n 1)
    only_main_window_visible
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    close_and_expect_exit "$home"
    e2e_stop_process "$jack_pid"
    "$E2E_RENDER" -q -n $(($(e2e_size "$record") / 8 - from)) --midi "$midi" -o - oscAmp1=1 \
        >"$render"
    e2e_check_capture notes "$record" "$render" "$record.cycles" "$from"
    rm -f "$record" "$record.cycles" "$render"
}

case_midi_flood_48000() {
    e2e_jack_rate=48000
    case_midi_flood
}

# The program of HOME $1, launched with SYNTH_AUDIO_DEBUG=1, played through the private JACK
# server without an output underflow (see played_without_underflow). Through JACK, PortAudio
# flags one for each xrun the server reports, a cycle in which some client of the graph was late,
# and jackd names that client in its log: where it named one, the machine's load may have made
# it late, and the case ends for one more run, saying which; an underflow the server never
# reported fails.
jack_played_without_underflow() {
    played_without_underflow "$1" && return 0
    local late
    late=$(sed -n 's/^JackEngine::XRun: client = \(.*\) was not finished.*/\1/p' \
        "$E2E_WORK/jackd.log" | sort | uniq -c | tr -s ' \n' ' ')
    if [[ -n "$late" ]]; then
        printf 'RERUN: output underflows while jackd reported late clients (count, name):%s\n' \
            "$late"
        exit "$E2E_RECORDER_XRUNS"
    fi
    e2e_fail "output underflows, and jackd reported no late client"
    return 1
}

# Under PipeWire's JACK (pw-jack), PipeWire ends and starts again while the window is idle: the
# window's MIDI port comes back on the new server, and CC 14 moves Osc1 Amp and back through it.
# PipeWire's JACK (0.3.65) calls only the plain shutdown callback, not the one with a reason that
# the MIDI input had set: the input waited for ever, and the port never came back.
case_midi_pipewire_jack_comes_back() {
    local home="$E2E_WORK/pipewire-midi-home" started
    jack_home "$home"
    e2e_start_pipewire "$E2E_WORK" "$home"
    # Every JACK client of the case, the window's, the sender's and jack_lsp's, through
    # PipeWire's JACK, as pw-jack runs them ($LIB is ld.so's, not the shell's).
    # shellcheck disable=SC2016
    export LD_LIBRARY_PATH='/usr/${LIB}/pipewire-0.3/jack'
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    wait_own_midi_port 20
    e2e_stop_process "$wireplumber_pid"
    e2e_stop_process "$pipewire_pid"
    e2e_start_pipewire "$E2E_WORK" "$home"
    started=$(e2e_now_ms)
    wait_own_midi_port 20
    e2e_log "the MIDI port came back $(($(e2e_now_ms) - started)) ms after PipeWire started again"
    controls_picture "$synth_window" "$E2E_WORK/pipewire-midi-before.png"
    send_control_until 1 14 127 "$E2E_WORK/pipewire-midi-before.png"
    send_control_until 1 14 0 "$E2E_WORK/pipewire-midi-before.png" same
    close_and_expect_exit "$home"
}

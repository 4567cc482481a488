# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window and midi_port are set in scripts/lib/e2e-cases.sh
# End-to-end cases of sound servers: playing through JACK (at 44100 and 48000 Hz) and PipeWire's
# JACK as a JACK client records it, and servers (PipeWire, JACK, PulseAudio) that end, restart or
# start later while the window is open.
# Sourced by scripts/test-e2e; tests/e2e/cases.sh lists every case in order.

# Waits until $2 (milliseconds from e2e_now_ms) for a visible window titled exactly $1; prints its id.
wait_window_until() {
    local title=$1 until=$2 id=''
    e2e_poll "$((until - $(e2e_now_ms)))ms" 0.02 e2e_visible_window "^${title}\$" || return 1
    echo "$id"
}

# Standard error of the program (in $1/synth.log) stays below 100 kB, whatever a library writes.
stderr_small() {
    local size
    size=$(e2e_size "$1/synth.log")
    ((size < 100000)) || {
        e2e_fail_showing "$(head -c 600 "$1/synth.log")" \
            "the program wrote $size bytes to standard error; the first lines:"
        return 1
    }
    e2e_log "standard error: $size bytes"
    if ((size > 0)); then sed -n '1,4s/^/    /p' "$1/synth.log"; fi
}

# The window answers Stop at once: Stop, and a second Stop shows the already-stopped box within
# two seconds.
stop_returns() {
    local until=$(($(e2e_now_ms) + 2000))
    e2e_activate "$synth_window"
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    wait_window_until "$E2E_MISUSE_CAPTION" "$until" >/dev/null || {
        e2e_fail "Stop Audio did not return within two seconds"
        return 1
    }
    e2e_dismiss_box "$E2E_MISUSE_CAPTION"
}

# Closing the window ends the program with status 0 within two seconds.
close_within_two_seconds() {
    local home=$1 started
    started=$(e2e_now_ms)
    e2e_close_window "$synth_window"
    e2e_wait_exit "$synth_pid" 3 || {
        e2e_fail "the program still runs 3 s after its window was closed"
        return 1
    }
    local took=$(($(e2e_now_ms) - started))
    ((E2E_STATUS == 0)) || {
        e2e_fail_showing "$(head -c 2000 "$home/synth.log")" \
            "the program exited with status $E2E_STATUS; its output:"
        return 1
    }
    ((took <= 2000)) || {
        e2e_fail "closing took $took ms"
        return 1
    }
    e2e_log "closed: status 0 after $took ms"
}

# With "Osc1 Amp" up, plays through the device row $2 (HOME $1) for a second (for
# $play_before_end seconds, if set), then ends the server's process $3 (and $4, its session
# manager, if given): within two seconds one "PortAudio Error" box says so. Leaves the box open.
play_then_end_server() {
    local home=$1 device=$2 server=$3 manager=${4:-}
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    select_device_row "$home" "$device"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    sleep "${play_before_end:-1}"
    only_main_window_visible
    e2e_stop_process "$server"
    if [[ -n "$manager" ]]; then e2e_stop_process "$manager"; fi
    # From the moment the server is gone: its own way out is not the program's reaction.
    local ended
    ended=$(e2e_now_ms)
    wait_window_until "$E2E_ERROR_CAPTION" $((ended + 2000)) >/dev/null || {
        e2e_fail "no \"$E2E_ERROR_CAPTION\" box within two seconds of the server's end"
        return 1
    }
    e2e_log "box after $(($(e2e_now_ms) - ended)) ms"
    # Whatever the library does meanwhile, one box only.
    sleep 2
    local boxes
    boxes=$(xdotool search --onlyvisible --name "^${E2E_ERROR_CAPTION}\$" 2>/dev/null | wc -l)
    ((boxes == 1)) || {
        e2e_fail "$boxes error boxes are shown"
        return 1
    }
}

# The rest of a lost stream's case: "Not Now" (the default button), Stop returns, standard error
# stayed small, closing exits 0 within two seconds.
dismiss_stop_and_close() {
    local home=$1
    e2e_dismiss_box "$E2E_ERROR_CAPTION"
    stop_returns
    stderr_small "$home"
    close_within_two_seconds "$home"
    stderr_small "$home"
}

# Playing through ALSA's pipewire device (Debian's desktop sound), PipeWire ends: the audio
# library's ALSA code loops on its thread and writes a line to standard error on each turn.
case_pipewire_lost() {
    local home="$E2E_WORK/pipewire-home" plugin
    plugin=$(e2e_pipewire_alsa_plugin)
    mkdir -p "$home"
    e2e_add_pipewire_device "$home" "$plugin"
    e2e_start_pipewire "$E2E_WORK" "$home"
    # shellcheck disable=SC2154 # both set by e2e_start_pipewire
    play_then_end_server "$home" pipewire "$pipewire_pid" "$wireplumber_pid"
    dismiss_stop_and_close "$home"
}

# Playing through JACK's dummy driver, the JACK server ends.
case_jack_lost() {
    local home="$E2E_WORK/jack-home"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    e2e_start_jack "$E2E_WORK"
    # shellcheck disable=SC2154 # set by e2e_start_jack
    play_then_end_server "$home" system "$jack_pid"
    dismiss_stop_and_close "$home"
}

# Playing through ALSA's pulse device, PulseAudio ends. The healthy stream plays first long
# enough to pass the pause of up to two seconds that the pulse device makes at a start, which
# must not count as a lost stream.
case_pulse_lost() {
    local home="$E2E_WORK/pulse-lost-home"
    mkdir -p "$home"
    e2e_start_pulse "$E2E_WORK" "$home"
    local play_before_end=3
    play_then_end_server "$home" pulse "${e2e_pids[-1]}"
    dismiss_stop_and_close "$home"
}

# The JACK server that was there at the launch ends before any Start: Start on its row shows
# the library's error, and the close exits 0 (the library's JACK termination would abort).
case_jack_gone_before_start() {
    local home="$E2E_WORK/jack-gone-home"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    local row
    row=$(HOME="$home" e2e_device_row "$E2E_HELPERS" system)
    e2e_stop_process "$jack_pid"
    e2e_select_row "$synth_window" "$row"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_dismiss_box "$E2E_ERROR_CAPTION"
    close_within_two_seconds "$home"
    stderr_small "$home"
}

# After PipeWire ended while playing, it comes back and the box's "Restart" is taken: the old
# program ends with status 0 and a new one shows the same sliders and device row, plays again
# through PipeWire, and leaves no temporary file behind.
case_pipewire_restart() {
    local home="$E2E_WORK/restart-home" plugin
    plugin=$(e2e_pipewire_alsa_plugin)
    mkdir -p "$home"
    e2e_add_pipewire_device "$home" "$plugin"
    e2e_start_pipewire "$E2E_WORK" "$home"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_set_rich_setting "$synth_window"
    select_device_row "$home" pipewire
    controls_picture "$synth_window" "$E2E_WORK/before.png"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    sleep 1
    only_main_window_visible
    e2e_stop_process "$pipewire_pid"
    e2e_stop_process "$wireplumber_pid"
    local ended box
    ended=$(e2e_now_ms)
    box=$(wait_window_until "$E2E_ERROR_CAPTION" $((ended + 2000))) || {
        e2e_fail "no \"$E2E_ERROR_CAPTION\" box within two seconds of the server's end"
        return 1
    }
    # The server comes back, as after an upgrade.
    e2e_start_pipewire "$E2E_WORK" "$home"
    e2e_activate "$box"
    xdotool key alt+r
    expect_clean_exit 10 "after Restart" "$home"
    local new_pid=""
    wait_new_program_window "$synth_pid" 30
    e2e_log "restarted as process $new_pid"
    e2e_activate "$synth_window"
    controls_picture "$synth_window" "$E2E_WORK/after.png"
    local differing
    differing=$(compare -metric AE "$E2E_WORK/before.png" "$E2E_WORK/after.png" null: 2>&1) || true
    [[ "$differing" == 0 ]] || {
        # SYNTH_E2E_KEEP names a folder that keeps the two pictures for a look.
        if [[ -n "${SYNTH_E2E_KEEP:-}" ]]; then
            cp "$E2E_WORK/before.png" "$E2E_WORK/after.png" "$SYNTH_E2E_KEEP/"
        fi
        e2e_fail "the new window's sliders or device row differ ($differing pixels)"
        return 1
    }
    if compgen -G "$XDG_RUNTIME_DIR/synth-restart-*" >/dev/null; then
        e2e_fail "the restart left its sound file: $(ls "$XDG_RUNTIME_DIR"/synth-restart-*)"
        return 1
    fi
    # The new program plays on the same row through the server that came back: what reaches
    # the sink, recorded from its monitor, is what synth-render makes of the sliders' values,
    # every frame from the first sounding one on. PipeWire's graph is held at the window's rate,
    # so that nothing on the way resamples (the stream, the sink and the recorder all at 44100 Hz
    # in float): a frame lost, doubled or changed fails.
    HOME="$home" pw-metadata -n settings 0 clock.force-rate 44100 >/dev/null
    local record="$E2E_WORK/restart-sink.raw"
    HOME="$home" pw-record --target e2e_null -P '{ stream.capture.sink=true }' --rate 44100 \
        --channels 2 --format f32 - >"$record" 2>"$E2E_WORK/pw-record.log" &
    local recorder=$!
    e2e_pids+=("$recorder")
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_poll 10 0.1 e2e_quiet "$E2E_HELPERS/capture-check" sound "$record" || {
        e2e_fail_showing "$("$E2E_HELPERS/capture-check" sound "$record" 2>&1 || true)" \
            "no sound reached PipeWire's sink within 10 s of Start in the new program:"
        return 1
    }
    sleep 1
    e2e_stop_process "$recorder"
    # Whole frames only: the recorder was ended while it wrote.
    local frames=$(($(e2e_size "$record") / 8))
    truncate -s $((frames * 8)) "$record"
    "$E2E_RENDER" -q -n "$frames" -o - "${E2E_RICH_RENDER[@]}" >"$E2E_WORK/restart-render.raw"
    "$E2E_HELPERS/capture-check" from-sound "$record" "$E2E_WORK/restart-render.raw"
    rm -f "$record" "$E2E_WORK/restart-render.raw"
    synth_pid=$new_pid
    only_main_window_visible
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    e2e_close_window "$synth_window"
    # Not a child of this shell: its exit status is the old program's business.
    e2e_poll 10 0.05 e2e_gone "$new_pid" || {
        e2e_fail "the new program still runs 10 s after its window was closed"
        return 1
    }
    stderr_small "$home"
    e2e_log "the new program had the same sound and device, played and closed"
}

# JACK users stop and start their server often: the server that the program joined at its
# launch is started anew before the close, which exits 0 all the same.
case_jack_restarted_before_close() {
    local home="$E2E_WORK/jack-restarted-home"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_stop_process "$jack_pid"
    e2e_start_jack "$E2E_WORK"
    close_within_two_seconds "$home"
    stderr_small "$home"
}

# What the window plays through JACK on row $2, at rate $3, as a JACK client records it, while
# CC 14 on channel 1 turns "Osc1 Amp" up and down again through JACK MIDI: no box, and the sound
# is silence, the start-up voice exactly as synth-render renders it at that rate (from wherever
# the recorder joined the stream) at its 220 Hz, then silence. $1 is the home; the rest is the
# command that runs JACK clients: env for JACK itself, pw-jack for PipeWire's JACK.
jack_capture_at() {
    local home=$1 device=$2 rate=$3 client=$4
    local record="$E2E_WORK/jack-capture.raw" render="$E2E_WORK/jack-render.raw" row
    SYNTH_AUDIO_DEBUG=1 launch "$E2E_SYNTH_DIR" "$client" "$home" ./synth
    row=$(HOME="$home" "$client" "$E2E_HELPERS/pa-probe" rows 2>/dev/null |
        grep -n -x -F -- "$device" | head -n 1 | cut -d: -f1)
    [[ -n "$row" ]] || {
        e2e_fail "PortAudio does not list \"$device\" through $client"
        return 1
    }
    e2e_select_row "$synth_window" $((row - 1))
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    printf '%s\n' "record-from PortAudio" "connect $midi_port" "sleep 300" "cc 1 14 127" \
        "sleep 600" "cc 1 14 0" "sleep 300" "save $record" |
        HOME="$home" "$client" "$E2E_HELPERS/jack-midi-sender" >>"$E2E_WORK/midi-sender.log" || {
        e2e_fail "the MIDI sender failed: $(tail -n 3 "$E2E_WORK/midi-sender.log")"
        return 1
    }
    # A stream refused at the server's rate would show a "PortAudio Error" box.
    only_main_window_visible
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    close_and_expect_exit "$home"
    played_without_underflow "$home"
    # The recorder joins after the start: the render runs on far past the recording.
    local frames=$(($(e2e_size "$record") / 8 + 30 * rate))
    "$E2E_RENDER" -q --rate "$rate" -n "$frames" -o - oscAmp1=1 >"$render"
    # The server's cycle is pinned: the recorder's log says what it was.
    grep -qx "buffer-size 256 rate $rate" "$record.cycles" || {
        e2e_fail "the recorder ran at $(head -n 1 "$record.cycles"), not 256 frames at $rate"
        return 1
    }
    # Cycles the recorder missed under load leave frames out where its log shows them, never
    # change them.
    e2e_check_capture --rate "$rate" late-gated "$record" "$render" 220 "$record.cycles"
    rm -f "$record" "$record.cycles" "$render"
    e2e_log "played through $client on \"$device\" at $rate Hz as synth-render --rate $rate"
}

# Through a JACK server at 44100 Hz, the window's own rate.
case_jack_capture() {
    local home="$E2E_WORK/jack-capture-home"
    jack_home "$home"
    e2e_start_jack "$E2E_WORK"
    jack_capture_at "$home" system 44100 env
    e2e_stop_process "$jack_pid"
}

# The JACK servers the case starts from here on run at 48000 Hz (e2e_start_jack reads the rate).
jack_at_48000() {
    # shellcheck disable=SC2034 # read by e2e_start_jack
    e2e_jack_rate=48000
}

# Through a JACK server at 48000 Hz, the rate most JACK users run: the window plays at the
# server's rate, as synth-render --rate 48000 renders it.
case_jack_capture_48000() {
    local home="$E2E_WORK/jack-capture-48000-home"
    jack_home "$home"
    jack_at_48000
    e2e_start_jack "$E2E_WORK"
    jack_capture_at "$home" system 48000 env
    e2e_stop_process "$jack_pid"
}

# Through PipeWire's JACK (pw-jack) into a null sink made with pw-cli; PipeWire runs its graph at
# 48000 Hz, in cycles pinned to 256 frames: left free, PipeWire changes its quantum as clients
# come and go, and a cycle the recorder missed could be any length.
case_pipewire_jack() {
    local home="$E2E_WORK/pipewire-jack-home"
    jack_home "$home"
    e2e_start_pipewire "$E2E_WORK" "$home"
    HOME="$home" pw-metadata -n settings 0 clock.force-quantum 256 >/dev/null
    jack_capture_at "$home" e2e_null 48000 pw-jack
}

# The JACK cases that play, or meet a server that ends, with the server at 48000 Hz.
case_jack_lost_48000() {
    jack_at_48000
    case_jack_lost
}

# The server ends right after the click on Start, while the stream may still be opening (at
# 48000 Hz a second time, after the refused first open) or starting: one box all the same.
case_jack_lost_at_start_48000() {
    jack_at_48000
    play_before_end=0
    case_jack_lost
}

case_jack_gone_before_start_48000() {
    jack_at_48000
    case_jack_gone_before_start
}

case_jack_restarted_before_close_48000() {
    jack_at_48000
    case_jack_restarted_before_close
}

# A home whose runtime folder is private and whose PulseAudio client never starts a server.
server_home() {
    local home=$1
    export XDG_RUNTIME_DIR="$home-runtime"
    mkdir -p "$XDG_RUNTIME_DIR" "$home/.config/pulse"
    chmod 700 "$XDG_RUNTIME_DIR"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
}

# Waits up to 10 s until a port of a PortAudio client is on the JACK server.
wait_portaudio_port() {
    e2e_poll 10 0.05 portaudio_port || {
        e2e_fail "no PortAudio port on the JACK server: $(jack_lsp 2>&1 | tr '\n' ' ')"
        return 1
    }
}

# A port of a PortAudio client is on the JACK server.
portaudio_port() {
    jack_lsp 2>/dev/null | grep -q '^PortAudio'
}

# Played on "system", stopped; the JACK server ends and starts again under the same name; Start
# then must not open on the library's client of the old server (that crashed in libjack): the
# "PortAudio Error" box offers the restart, and the restarted program plays through the new
# server. Its JACK MIDI port has the old one's name: the old program closes its own before the
# new one starts (else the new one's was often "Brenlow Synth-01:midi_in", and connections by
# name missed it).
case_start_after_the_jack_server_restarted() {
    local home="$E2E_WORK/jack-restarted-home"
    server_home "$home"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home" --device=system
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_portaudio_port
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    e2e_stop_process "$jack_pid"
    e2e_start_jack "$E2E_WORK"
    sleep 3
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    local box
    box=$(e2e_wait_window "^${E2E_ERROR_CAPTION}\$" 10) || {
        kill -0 "$synth_pid" 2>/dev/null || {
            e2e_wait_exit "$synth_pid" 1 || true
            e2e_fail "Start after the server's restart ended the program (status $E2E_STATUS)"
            return 1
        }
        e2e_fail "no \"$E2E_ERROR_CAPTION\" box at Start after the server's restart"
        return 1
    }
    e2e_activate "$box"
    xdotool key alt+r
    expect_clean_exit 30 "after Restart" "$home"
    local new_pid=""
    wait_new_program_window "$synth_pid" 30
    synth_pid=$new_pid
    wait_midi_port_alone 10
    e2e_activate "$synth_window"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_portaudio_port
    only_main_window_visible
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    # Not a child of this shell: its status cannot be had, only its end.
    e2e_close_window "$synth_window"
    e2e_poll 10 0.02 e2e_gone "$synth_pid" || {
        e2e_fail "the restarted program still runs 10 s after its window was closed"
        return 1
    }
    e2e_stop_process "$jack_pid"
    e2e_log "Start after the JACK server's restart offered the restart; the new program played"
}

# A JACK server started after the window: once the window has joined it for MIDI, the device
# list offers its "system" row, and Start plays through it.
case_a_jack_server_started_later_is_offered() {
    local home="$E2E_WORK/jack-later-home" name row
    server_home "$home"
    if [[ -z "${e2e_jack_name:-}" ]]; then
        for name in e2e-synth-{0..7}; do
            [[ $(JACK_DEFAULT_SERVER=$name jack_wait -c 2>/dev/null) == running ]] && continue
            e2e_jack_name=$name
            break
        done
    fi
    export JACK_DEFAULT_SERVER=$e2e_jack_name
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_start_jack "$E2E_WORK"
    row=$(HOME="$home" "$E2E_HELPERS/pa-probe" rows 2>/dev/null | grep -n -x -F system |
        head -n 1 | cut -d: -f1)
    [[ -n "$row" ]] || {
        e2e_fail "PortAudio does not list \"system\" with the server running"
        return 1
    }
    # MIDI joins a new server within about a second; the list is made anew then.
    sleep 3
    e2e_select_row "$synth_window" $((row - 1))
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_portaudio_port
    only_main_window_visible
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    close_and_expect_exit "$home"
    e2e_stop_process "$jack_pid"
    e2e_log "a JACK server started after the window was offered and played through"
}

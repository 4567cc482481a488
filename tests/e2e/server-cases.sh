# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window, synth_pid and jack_pid are set by the helpers
# End-to-end cases of sound servers that come and go while the window is open. Sourced by
# scripts/test-e2e after cases.sh, whose helpers they use; each adds itself to E2E_CASES.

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
# server.
case_start_after_the_jack_server_restarted() {
    local home="$E2E_WORK/jack-restarted-home"
    server_home "$home"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home" --device=system
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_portaudio_port
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    e2e_stop_server "$jack_pid"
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
    e2e_wait_exit "$synth_pid" 30 || {
        e2e_fail "the old program still runs 30 s after Restart"
        return 1
    }
    ((E2E_STATUS == 0)) || {
        e2e_fail "the old program exited with status $E2E_STATUS: $(head -c 2000 "$home/synth.log")"
        return 1
    }
    local id
    id=$(e2e_wait_window "$E2E_WINDOW_PATTERN" 30) || {
        e2e_fail "no new window after the restart"
        return 1
    }
    synth_pid=$(xdotool getwindowpid "$id")
    synth_window=$id
    e2e_pids+=("$synth_pid")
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
    e2e_stop_server "$jack_pid"
    e2e_log "Start after the JACK server's restart offered the restart; the new program played"
}
E2E_CASES+=(case_start_after_the_jack_server_restarted)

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
    e2e_stop_server "$jack_pid"
    e2e_log "a JACK server started after the window was offered and played through"
}
E2E_CASES+=(case_a_jack_server_started_later_is_offered)

# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window is set by launch, in scripts/lib/e2e-cases.sh
# End-to-end cases of the window itself, driven with the mouse and keyboard on the virtual X
# server (and under weston, as a Wayland client): what it plays into the capture device, sliders
# moved while it plays, a quiet launch, running without a display, the background menu.
# Sourced by scripts/test-e2e; tests/e2e/cases.sh lists every case in order.

# Osc1 Amp to its end, the capture device, Start, Start again (misuse box), Stop, close: the
# device received exactly the offline render of the same voice.
case_capture() {
    local home="$E2E_WORK/capture-home" capture="$E2E_WORK/capture.raw"
    e2e_make_capture_home "$home" "$capture"
    SYNTH_AUDIO_DEBUG=1 launch "$E2E_SYNTH_DIR" ./synth "$home"
    logo_shown
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    play_close_and_match "$home" "$capture" start_again_shows_misuse_box -- oscAmp1=1
}

# Start Audio while the stream plays: the misuse box, dismissed with Return.
start_again_shows_misuse_box() {
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_dismiss_box "$E2E_MISUSE_CAPTION"
    e2e_activate "$synth_window"
}

# "Osc1 Freq" moved from 0 (880 Hz) to its end (1000 Hz) while the stream plays: the capture is
# the unchanged voice without a break up to some frame, and from there on the same voice at the
# new pitch.
case_slider_while_playing() {
    local home="$E2E_WORK/slider-home" capture="$E2E_WORK/slider.raw"
    e2e_make_capture_home "$home" "$capture"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_click "$synth_window" "${E2E_OSC1_FREQ_LEFT[@]}"
    e2e_key Home
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    play_a_while "$home" "$capture" osc1_freq_to_its_end
    close_and_expect_exit "$home"

    local frames=$(($(e2e_size "$capture") / 8))
    "$E2E_RENDER" -n "$frames" -o - oscAmp1=1 oscFreq1=0 >"$E2E_WORK/render.raw"
    "$E2E_HELPERS/capture-check" change "$capture" "$E2E_WORK/render.raw" 880 1000 |
        tee "$E2E_WORK/change.txt"
    # The oscillator's first sample at a new frequency is still read at the old phase, so the
    # new setting took effect one frame before the first frame that differs.
    local changed
    changed=$(sed -n 's/^first-changed-render-frame=//p' "$E2E_WORK/change.txt")
    echo "with the change from render frame $((changed - 1)):"
    capture_matches_render "$capture" oscAmp1=1 oscFreq1=0 "oscFreq1=1000@$((changed - 1))"
    rm -f "$capture" "$E2E_WORK/render.raw"
}

# A while after the sound started, "Osc1 Freq" to its end with the keyboard.
osc1_freq_to_its_end() {
    sleep 0.2
    e2e_click "$synth_window" "${E2E_OSC1_FREQ_LEFT[@]}"
    e2e_key End
}

# The benchmark's rich setting moved onto the sliders with the mouse and the keyboard, as
# scripts/measure plays it: the device receives exactly the offline render of the values the
# sliders then hold. Guards the click points of every slider the setting moves: a click beside
# a slider leaves the keys to the slider before it.
case_rich_setting() {
    local home="$E2E_WORK/rich-home" capture="$E2E_WORK/rich.raw"
    e2e_make_capture_home "$home" "$capture"
    SYNTH_AUDIO_DEBUG=1 launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_set_rich_setting "$synth_window"
    play_close_and_match "$home" "$capture" -- "${E2E_RICH_RENDER[@]}"
}

# Start and Stop clicked in quick succession on a device paced in real time (ALSA's pulse device
# into a PulseAudio null sink, the way a desktop's sound goes): the window stays alive, answers
# the clicks and closes. Guards against a stop that waits for ever on the callback thread.
case_start_stop_hammer() {
    local home="$E2E_WORK/hammer-home" pairs=100
    mkdir -p "$home"
    e2e_start_pulse "$E2E_WORK" "$home"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    select_device_row "$home" pulse
    local i
    for ((i = 0; i < pairs; i++)); do
        e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
        e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    done
    # Every click must have been handled: a box would mean a failed call or a missed click. A
    # click on "Osc1 Amp" comes after them all and moves the slider, unless a box holds the
    # window.
    controls_picture "$synth_window" "$E2E_WORK/hammer-before.png"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    wait_picture controls differ "$E2E_WORK/hammer-before.png"
    only_main_window_visible
    # One more pair, each click waited for: the window still plays (its stream runs in
    # PulseAudio) and stops (the stream goes).
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_poll 10 0.05 pulse_streams_running "$home" 1 || {
        e2e_fail "no stream of the program runs in PulseAudio after Start"
        return 1
    }
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    e2e_poll 10 0.05 pulse_streams_running "$home" 0 || {
        e2e_fail "the program's stream still runs in PulseAudio after Stop"
        return 1
    }
    close_and_expect_exit "$home"
    e2e_log "$pairs quick Start/Stop pairs through PulseAudio: the window stayed alive and closed"
}

# The private PulseAudio server of HOME $1 (e2e_start_pulse) plays $2 streams that are not
# paused.
pulse_streams_running() {
    local running
    running=$(HOME=$1 pactl list sink-inputs 2>/dev/null | grep -c -x $'\tCorked: no' || true)
    ((running == $2))
}

# The README's "First sound", step by step: the device row, Start Audio, "Osc1 Amp" up,
# "Osc1 Freq" moved; the device receives sound. Then the README's offline render of it.
case_first_sound() {
    local home="$E2E_WORK/first-home" capture="$E2E_WORK/first.raw"
    e2e_make_capture_home "$home" "$capture"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    play_a_while "$home" "$capture" first_sound_sliders
    close_and_expect_exit "$home"
    first_sound_matches_render "$capture"
    rm -f "$capture"

    # The offline render as the README writes it, its commands taken from the README itself
    # with the built synth-render for build/release's.
    local folder="$E2E_WORK/first-render" commands
    mkdir -p "$folder"
    commands=$(sed -n '/^The same sound, rendered offline/,/^## /s/^    //p' README.md)
    [[ "$commands" == *"synth-render "*"--settings first-sound.synth"* ]] || {
        e2e_fail "the README's First sound shows no offline render: $commands"
        return 1
    }
    commands=${commands//build\/release\/tools\/render\/synth-render/\"\$E2E_RENDER\"}
    (cd "$folder" && E2E_RENDER=$E2E_RENDER bash -e -c "$commands") 2>"$folder/stderr" || {
        e2e_fail "the README's offline render failed: $(cat "$folder/stderr")"
        return 1
    }
    [[ ! -s "$folder/stderr" ]] || {
        e2e_fail "the README's offline render warned: $(cat "$folder/stderr")"
        return 1
    }
    check_first_sound_file "$folder/first-sound.wav"
    e2e_log "the README's first sound played and rendered"
}

# The README's first sound's sliders, moved while the stream plays: "Osc1 Amp" up, "Osc1 Freq"
# moved. Each slider is clicked at its left end, which gives it the focus and leaves its value: a
# click in its middle sets a value of its own, which the check of the capture does not know.
first_sound_sliders() {
    e2e_click "$synth_window" "${E2E_OSC1_AMP_LEFT[@]}"
    e2e_key End
    e2e_click "$synth_window" "${E2E_OSC1_FREQ_LEFT[@]}"
    e2e_key Right Right Right
}

# The capture $1 of the README's first sound as first_sound_sliders played it: silence until
# "Osc1 Amp" went up, then the start-up voice at amplitude 1, with "Osc1 Freq" set to 510, 520
# and 530 Hz by the three Right presses (the slider starts at 50, and the click at its left end
# gives it the focus without moving it), each from the frame it took effect at. Those frames are found one by one, each one frame before the first frame
# that differs from the render of the changes found so far (the oscillator's first sample at a
# new frequency is still read at the old phase); then every frame after the priming must be
# synth-render's. Guards against frames lost, doubled or changed on the way to the device.
first_sound_matches_render() {
    local capture=$1 frames changes=(oscAmp1=1) value out differs
    local render="$E2E_WORK/first-render.raw"
    frames=$(($(e2e_size "$capture") / 8))
    for value in 510 520 530 last; do
        "$E2E_RENDER" -q -n "$frames" -o - "${changes[@]}" >"$render"
        if out=$("$E2E_HELPERS/capture-check" from-sound "$capture" "$render"); then
            [[ $value == last ]] || {
                e2e_fail "the capture equals the render of ${changes[*]}: \"Osc1 Freq\" never" \
                    "became $value"
                return 1
            }
            printf '%s\n' "$out"
            e2e_log "every captured frame is synth-render's of ${changes[*]}"
            rm -f "$render"
            return 0
        fi
        differs=$(sed -n 's/^first-different-render-frame=//p' <<<"$out")
        [[ $value != last && -n "$differs" ]] || {
            printf '%s\n' "$out" >&2
            e2e_fail "the capture is not synth-render's of ${changes[*]}"
            return 1
        }
        changes+=("oscFreq1=$value@$((differs - 1))")
    done
}

# The README's first sound as a file: two seconds, as it says (88200 frames), of 440 Hz
# ("Osc1 Freq" at 44) at half of full scale ("Osc1 Amp" at 50), in stereo at 44100 Hz; sox
# reads it without a warning.
check_first_sound_file() {
    local wav=$1 stat frames peak pitch
    stat=$(sox "$wav" -n stat 2>&1) || {
        e2e_fail "sox cannot read $wav: $stat"
        return 1
    }
    [[ "$stat" != *WARN* ]] || {
        e2e_fail "sox warns about $wav: $stat"
        return 1
    }
    frames=$(soxi -s "$wav")
    peak=$(sed -n 's/^Maximum amplitude: *//p' <<<"$stat")
    # Upward zero crossings of the left channel a second.
    pitch=$(sox "$wav" -t dat - | awk '!/^;/ { if (last < 0 && $2 >= 0) n++; last = $2 }
        END { print n / 2 }')
    [[ "$frames" == 88200 && $(soxi -c "$wav") == 2 && $(soxi -r "$wav") == 44100 ]] || {
        e2e_fail "$wav: $frames frames, not the README's 88200 of stereo at 44100 Hz"
        return 1
    }
    awk -v peak="$peak" -v pitch="$pitch" \
        'BEGIN { exit !(peak > 0.49 && peak <= 0.5001 && pitch > 435 && pitch < 445) }' || {
        e2e_fail "$wav: peak $peak and about $pitch Hz, not the README's 0.5 at 440 Hz"
        return 1
    }
}

# On this machine, with no sound card, ALSA and JACK complain about every device PortAudio probes.
# A launch is quiet all the same: nothing on standard output or error, unless SYNTH_AUDIO_DEBUG=1
# asks for the chatter.
case_quiet_launch() {
    local home="$E2E_WORK/quiet-home"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    close_and_expect_exit "$home"
    [[ ! -s "$home/synth.log" ]] || {
        e2e_fail_showing "$(head -n 5 "$home/synth.log")" \
            "the launch wrote $(wc -l <"$home/synth.log") lines (at most five shown):"
        return 1
    }
    e2e_log "quiet launch: nothing written"
    SYNTH_AUDIO_DEBUG=1 launch "$E2E_SYNTH_DIR" ./synth "$home"
    close_and_expect_exit "$home"
    grep -q '^ALSA lib' "$home/synth.log" || {
        e2e_fail "with SYNTH_AUDIO_DEBUG=1 the launch wrote no ALSA messages"
        return 1
    }
    e2e_log "SYNTH_AUDIO_DEBUG=1: $(wc -l <"$home/synth.log") lines of library messages"
}

# --device naming a row the list does not hold: the window opens with none selected and says
# so on standard error (and in its status bar).
case_missing_device_row() {
    local home="$E2E_WORK/missing-row-home"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    launch "$E2E_SYNTH_DIR" ./synth "$home" --device=no-such-row
    local expected='synth: --device: no device "no-such-row" in the list of output devices; choose one there'
    wait_for_line "$home/synth.log" "$expected"
    close_and_expect_exit "$home"
    e2e_log "a missing device row is told: $expected"
}

# Without a display scripts/run says so in one line and exits non-zero before building, and so
# does the program itself, with status 1.
case_run_without_display() {
    local out status
    status=0
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY scripts/run 2>&1) || status=$?
    [[ $status -ne 0 && $(wc -l <<<"$out") -eq 1 && "$out" == *display* ]] || {
        e2e_fail "with no DISPLAY: status $status, output: $out"
        return 1
    }
    e2e_log "no DISPLAY: $out"
    # A display number no server listens on.
    local unused=5000
    while [[ -e "/tmp/.X11-unix/X$unused" ]]; do unused=$((unused + 1)); done
    status=0
    out=$(env -u WAYLAND_DISPLAY DISPLAY=":$unused" scripts/run 2>&1) || status=$?
    [[ $status -ne 0 && $(wc -l <<<"$out") -eq 1 && "$out" == *display* ]] || {
        e2e_fail "with an unreachable DISPLAY: status $status, output: $out"
        return 1
    }
    e2e_log "unreachable DISPLAY: $out"
    # The program itself, started past scripts/run's checks: status 1, as for any machine that
    # cannot serve, and one line of its own rather than the toolkit's.
    local display
    for display in "" ":$unused"; do
        status=0
        out=$(cd "$E2E_SYNTH_DIR" && env -u WAYLAND_DISPLAY DISPLAY="$display" ./synth 2>&1) ||
            status=$?
        [[ $status -eq 1 && $(wc -l <<<"$out") -eq 1 && "$out" == "synth: no display"* ]] || {
            e2e_fail "synth with DISPLAY=\"$display\": status $status, output: $out"
            return 1
        }
    done
    e2e_log "synth without a display: $out"
}

# A right-click on the window's background opens the sound menu, whose first entry opens the
# chooser; a right-click on a slider does not.
case_background_menu() {
    local home="$E2E_WORK/menu-home"
    mkdir -p "$home"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    still_picture "$synth_window" status "$E2E_WORK/status-before.png"
    open_menu_at "${E2E_BACKGROUND[@]}" 10
    local with_a_menu
    with_a_menu=$(program_windows)
    e2e_key Down Return
    local chooser
    chooser=$(e2e_wait_window '^Open Sound$' 10) || {
        e2e_fail "the menu's first entry showed no \"Open Sound\" chooser"
        return 1
    }
    e2e_activate "$chooser"
    e2e_key Escape
    e2e_wait_unmapped "$chooser" 10
    e2e_activate "$synth_window"
    # A control keeps its own right-click: none on a button, the MIDI menu on a slider. Once
    # the slider's menu is open, the click on the button was handled too, and only the menu
    # shows beside the window; the menu is the slider's, as its second line starts a learn
    # (the background menu's would open a chooser).
    xdotool mousemove --window "$synth_window" "${E2E_START_BUTTON[@]}" click 3
    open_menu_at "${E2E_OSC1_AMP[@]}" 10
    local windows
    windows=$(program_windows)
    ((windows == with_a_menu)) || {
        e2e_fail "$windows windows of the program with the slider's menu open, not $with_a_menu"
        return 1
    }
    e2e_key Escape
    start_learning "${E2E_OSC1_AMP[@]}"
    e2e_key Escape
    wait_picture status same "$E2E_WORK/status-before.png"
    only_main_window_visible
    close_and_expect_exit "$home"
    e2e_log "background menu shown and used; none on a button; the slider's own menu on a slider"
}

# The window as a Wayland client, as on GNOME: GTK draws the title bar and shadow itself, inside
# the size the program asks for. Under weston, in a window of an X server of its own, at output
# scale 1 and 2 and at a larger text size (GNOME's text scaling factor, read through GSettings):
# the window tests that hold on every window system run inside the toolkit (the client area holds
# every control with its margin, and a window made smaller still does), and a screenshot of the
# program shows a client area of the size those tests found, grown by the output scale, which a
# drag on the window's corner makes larger but never smaller. Skipped, with weston's own words,
# where weston cannot start.
case_wayland_window() {
    local work="$E2E_WORK/wayland"
    mkdir -p "$work"
    cmake --build "$E2E_BUILD" -j "$(nproc)" --target ui_tests >/dev/null
    # weston's output holds the larger text's window at scale 1, and at scale 2 the window
    # wherever weston puts it; the screen is larger still.
    e2e_start_x "$work" "" 4864x3840x24
    local setting scale text
    for setting in "1 1" "2 1" "1 1.5"; do
        read -r scale text <<<"$setting"
        local run="$work/scale$scale-text$text"
        mkdir -p "$run/home/.config/pulse" "$run/config/glib-2.0/settings"
        echo "autospawn = no" >"$run/home/.config/pulse/client.conf"
        printf '[org/gnome/desktop/interface]\ntext-scaling-factor=%s\n' "$text" \
            >"$run/config/glib-2.0/settings/keyfile"
        # A plain blue background: no grey of the window's own is found outside it.
        # At scale 2 the output is twice as large in pixels, so that it is as large as at scale 1
        # in the window's own units and a window placed at random fits as often.
        if ! e2e_start_weston "$run" "$scale" $((2400 * scale)) $((1880 * scale)) 0xff3465a4 \
            2>"$run/weston-failure"; then
            e2e_skip "weston cannot start here: $(cat "$run/weston-failure")"
        fi
        # Only the Wayland display: GTK must not fall back to the X server.
        local wayland_client=(env -u DISPLAY GDK_BACKEND=wayland WAYLAND_DISPLAY="$e2e_wayland_socket"
            XDG_RUNTIME_DIR="$e2e_wayland_runtime" GSETTINGS_BACKEND=keyfile
            XDG_CONFIG_HOME="$run/config" HOME="$run/home")
        "${wayland_client[@]}" "$E2E_BUILD/tests/ui/ui_tests" --gtest_output="xml:$run/ui.xml" \
            --gtest_filter='TextSize.EveryControlFitsItsTextAndIsClearOfTheOthers:TextSize.TheClientAreaHoldsEveryControlOnEveryWindowSystem:TextSize.AWindowMadeSmallerStillShowsEveryControl' \
            >"$run/ui.log" 2>&1 || {
            e2e_fail_showing "$(cat "$run/ui.log")" \
                "window tests under weston at scale $scale, text $text:"
            return 1
        }
        local area factor
        area=$(sed -n 's/.*name="clientArea" value="\([0-9]*x[0-9]*\)".*/\1/p' "$run/ui.xml")
        factor=$(sed -n 's/.*name="layoutFactor" value="\([0-9.]*\)".*/\1/p' "$run/ui.xml")
        [[ -n "$area" ]] || {
            e2e_fail "the window tests reported no client area"
            return 1
        }
        local width=${area%x*} height=${area#*x}
        # weston places a new window at random where its first, still tiny, picture fits, which
        # can leave the grown window wholly beyond the output's edge, out of reach of a drag:
        # then it is opened again. At scale 2 weston draws the place from a range twice the
        # output's size, so most places miss; the window tests above have already checked the
        # client area inside the toolkit, and only the picture is then left unchecked, said so.
        local placed=0
        for _ in $(seq 20); do
            (cd "$E2E_SYNTH_DIR" && exec "${wayland_client[@]}" ./synth) >"$run/synth.log" 2>&1 &
            synth_pid=$!
            e2e_pids+=("$synth_pid")
            if e2e_wayland_window_shot "$run/window.png" "$((width * scale))x$((height * scale))" \
                20 "$scale" 2>"$run/shot-failure"; then
                placed=1
                break
            fi
            e2e_stop_process "$synth_pid"
            e2e_log "  opened again: $(cat "$run/shot-failure")"
        done
        if ((!placed)); then
            ((scale > 1)) || {
                e2e_fail "no try showed the whole window"
                return 1
            }
            e2e_log "scale $scale, text $text: weston placed the window beyond its output" \
                "20 times; the client area was checked inside the toolkit, the picture is not"
            # shellcheck disable=SC2154 # set by e2e_start_weston
            e2e_stop_process "$weston_pid"
            continue
        fi
        e2e_log "scale $scale, text $text: layout factor $factor, client area $area," \
            "shown as $(identify -format '%wx%h' "$run/window.png") with title bar and shadow"
        # A user drags the window's bottom right corner: outwards it grows, inwards it stops where
        # the controls still fit.
        local bar x y
        bar=$(sed -n 's/.*name="statusBarHeight" value="\([0-9]*\)".*/\1/p' "$run/ui.xml")
        IFS=x+ read -r _ _ x y <<<"$(e2e_wayland_client_area "$run/now.png")"
        local corner_x=$((x + (width + 3) * scale)) corner_y=$((y + (height + bar + 3) * scale))
        e2e_wayland_drag "$corner_x" "$corner_y" $((corner_x + 100 * scale)) \
            $((corner_y + 80 * scale))
        e2e_wayland_park_pointer
        e2e_wayland_wait_client_area "$(((width + 100) * scale))x$(((height + 80) * scale))" 10
        e2e_wayland_drag $((corner_x + 100 * scale)) $((corner_y + 80 * scale)) \
            $((corner_x - 300 * scale)) $((corner_y - 250 * scale))
        e2e_wayland_park_pointer
        e2e_wayland_wait_client_area "$((width * scale))x$((height * scale))" 10
        e2e_log "  dragged 100 by 80 larger and then far smaller: stops at $area"
        e2e_stop_process "$synth_pid"
        # shellcheck disable=SC2154 # set by e2e_start_weston
        e2e_stop_process "$weston_pid"
    done
}

# Ctrl+R while the window plays through a device paced in real time (a PulseAudio null sink)
# asks for a WAV file and records to it; Ctrl+R again ends the recording. The file is 32-bit
# float stereo at the stream's 44100 Hz, and every frame of it, from the first, is the offline
# render of the same voice in one unbroken stretch: what the callback played, sample for sample,
# none lost or twice. Stop Audio then plays on no more, and a Record with nothing playing asks
# for no file.
case_record_while_playing() {
    local home="$E2E_WORK/record-home" folder="$E2E_WORK/record" chooser
    local take="$E2E_WORK/record/take.wav" render="$E2E_WORK/record/render.raw"
    mkdir -p "$home" "$folder"
    e2e_start_pulse "$E2E_WORK" "$home"
    SYNTH_AUDIO_DEBUG=1 launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    select_device_row "$home" pulse
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_poll 10 0.05 pulse_streams_running "$home" 1 || {
        e2e_fail "no stream of the program runs in PulseAudio after Start"
        return 1
    }
    e2e_activate "$synth_window"
    e2e_key ctrl+r
    chooser=$(e2e_wait_window '^Record to WAV$' 10) || {
        e2e_fail "Ctrl+R while playing showed no \"Record to WAV\" chooser"
        return 1
    }
    e2e_activate "$chooser"
    e2e_key ctrl+a
    xdotool type --delay 5 "$take"
    e2e_key Return
    e2e_wait_unmapped "$chooser" 10
    sleep 3
    e2e_activate "$synth_window"
    e2e_key ctrl+r
    e2e_poll 10 0.1 test -s "$take" || {
        e2e_fail "no recording in $take 10 s after the second Ctrl+R"
        return 1
    }
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    e2e_key ctrl+r
    sleep 0.5
    only_main_window_visible
    close_and_expect_exit "$home"
    # What the stream rendered in all: a stream far behind real time (a machine too busy for
    # PulseAudio) records too little to compare.
    e2e_log "$(grep '^audio: the stream rendered' "$home/synth.log" || true)"

    # libsndfile's float WAV has the 16-byte format chunk, which sox warns of; it reads it whole.
    local format flag
    format=$(for flag in t r c b e; do soxi "-$flag" "$take" 2>/dev/null; done | tr '\n' ' ')
    [[ "$format" == "wav 44100 2 32 Floating Point PCM " ]] || {
        e2e_fail "the recording is \"$format\", not 32-bit float stereo WAV at 44100 Hz"
        return 1
    }
    # The recording began a few seconds after Start: the render runs on far past it.
    "$E2E_RENDER" -q -n $((60 * 44100)) -o - oscAmp1=1 >"$render"
    "$E2E_HELPERS/capture-check" within "$take" "$render"
    e2e_log "recorded $(soxi -D "$take" 2>/dev/null) s while playing: the render's frames, every one"
    rm -f "$render"
}

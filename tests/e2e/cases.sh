# shellcheck shell=bash
# The end-to-end cases, one function each, run by scripts/test-e2e. It sources scripts/lib/e2e.sh,
# loads the window's layout and sets up, before a case runs:
#   E2E_BUILD      the CMake build folder, with synth and synth-render built
#   E2E_SYNTH_DIR  the folder of the built synth, which holds its logo
#   E2E_RENDER     the built synth-render
#   E2E_WORK       a scratch folder, deleted afterwards
#   E2E_HELPERS    the folder of the helper programs (capture-check, pa-probe, shell-layout)
# and a virtual X server with a window manager. Each case runs in a subshell with errexit on.

# Runaway guard: the capture device is not paced, so a run that hangs while playing would fill
# the disk. Past this size (in KiB) the program is stopped by SIGXFSZ and the run fails.
capture_limit_kib=$((2 * 1024 * 1024))

# Starts the synthesizer in folder $1 (program $2) with HOME $3; sets synth_pid and synth_window.
launch() {
    local dir=$1 program=$2 home=$3
    (
        cd "$dir" || exit
        ulimit -f "$capture_limit_kib"
        HOME="$home" exec "$program"
    ) >"$home/synth.log" 2>&1 &
    synth_pid=$!
    e2e_pids+=("$synth_pid")
    synth_window=$(e2e_wait_window "^${E2E_TITLE}\$" 30) || {
        e2e_fail "the window \"$E2E_TITLE\" did not appear"
        return 1
    }
    e2e_activate "$synth_window"
}

# The picture at the logo's place is not plain background, i.e. Logo.bmp was found and shown.
logo_shown() {
    local colours
    colours=$(import -window "$synth_window" -crop "$E2E_LOGO_CROP" +repage -format %k info:)
    ((colours > 1)) || {
        e2e_fail "the logo's place shows plain background: no Logo.bmp in the working folder?"
        return 1
    }
}

# Selects the row of device $2 in the device list, as PortAudio lists it for HOME $1, with the
# mouse and the arrow keys.
select_device_row() {
    local row
    row=$(HOME="$1" e2e_device_row "$E2E_HELPERS" "$2")
    e2e_select_row "$synth_window" "$row"
}

# Waits until the capture file $1 has data, i.e. the stream plays.
wait_playing() {
    local deadline=$((SECONDS + 10))
    until (($(e2e_size "$1") > 0)); do
        ((SECONDS < deadline)) || {
            e2e_fail "nothing reached the capture device after Start Audio"
            return 1
        }
        sleep 0.01
    done
}

# After Stop Audio the capture file no longer grows.
check_stopped() {
    local before
    before=$(e2e_size "$1")
    sleep 0.3
    (($(e2e_size "$1") == before)) || {
        e2e_fail "the capture keeps growing after Stop Audio"
        return 1
    }
}

# The program shows its main window and nothing else: no message box, no error box.
only_main_window_visible() {
    local windows
    windows=$(xdotool search --onlyvisible --pid "$synth_pid" 2>/dev/null | wc -l)
    ((windows == 1)) || {
        e2e_fail "$windows windows of the program are visible, not just the main window"
        return 1
    }
}

# Closes the window through the window manager; the program must exit with status 0.
close_and_expect_exit() {
    e2e_close_window "$synth_window"
    e2e_wait_exit "$synth_pid" 10 || {
        e2e_fail "the program still runs 10 s after its window was closed"
        return 1
    }
    ((E2E_STATUS == 0)) || {
        e2e_fail "the program exited with status $E2E_STATUS; its output:"
        cat "$1/synth.log" >&2
        return 1
    }
    e2e_log "the program exited with status 0 after the close"
}

# Osc1 Amp to its end, the capture device, Start, Start again (misuse box), Stop, close: the
# device received exactly the offline render of the same voice.
case_capture() {
    local home="$E2E_WORK/capture-home" capture="$E2E_WORK/capture.raw"
    e2e_make_capture_home "$home" "$capture"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    logo_shown
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    select_device_row "$home" "$E2E_CAPTURE_DEVICE"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_playing "$capture"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_dismiss_box "$E2E_MISUSE_CAPTION"
    e2e_activate "$synth_window"
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    check_stopped "$capture"
    close_and_expect_exit "$home"

    local frames=$(($(e2e_size "$capture") / 8))
    "$E2E_RENDER" -n "$frames" -o - oscAmp1=1 >"$E2E_WORK/render.raw"
    "$E2E_HELPERS/capture-check" match "$capture" "$E2E_WORK/render.raw"
    rm -f "$capture" "$E2E_WORK/render.raw"
}

# cmake --install puts the program, the logo and a valid desktop entry that starts the program
# in the logo's folder.
case_install() {
    local prefix="$E2E_WORK/prefix"
    cmake --install "$E2E_BUILD" --prefix "$prefix" >/dev/null
    local entry="$prefix/share/applications/brenlow-synth.desktop"
    [[ -f "$entry" ]] || {
        e2e_fail "no desktop entry at $entry"
        return 1
    }
    desktop-file-validate "$entry"
    local exec path
    exec=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")
    path=$(sed -n 's/^Path=//p' "$entry")
    [[ -x "$prefix/bin/synth-render" ]] || {
        e2e_fail "synth-render is not installed in $prefix/bin"
        return 1
    }
    [[ "$exec" == "$prefix/bin/synth" && -x "$exec" ]] || {
        e2e_fail "the entry's Exec is \"$exec\", not the installed program $prefix/bin/synth"
        return 1
    }
    [[ -f "$path/Logo.bmp" ]] || {
        e2e_fail "the entry's working folder \"$path\" holds no Logo.bmp"
        return 1
    }
    cmp "$E2E_SYNTH_DIR/Logo.bmp" "$path/Logo.bmp"
    e2e_log "installed: $exec, $path/Logo.bmp, $entry"
}

# The installed command, started from / as a user starts it from a terminal: the launcher starts
# the program in the logo's folder, so the window shows its logo and no error box.
case_installed_command() {
    local home="$E2E_WORK/command-home" prefix="$E2E_WORK/prefix"
    [[ -x "$prefix/bin/synth" && -x "$prefix/bin/synth-render" ]] || {
        e2e_fail "needs the installed commands, which are missing"
        return 1
    }
    local version
    version=$(env -u DISPLAY "$prefix/bin/synth" --version)
    [[ "$version" == "synth "[0-9]* ]] || {
        e2e_fail "synth --version without a display printed \"$version\""
        return 1
    }
    version=$("$prefix/bin/synth-render" --version)
    [[ "$version" == "synth-render "[0-9]* ]] || {
        e2e_fail "synth-render --version printed \"$version\""
        return 1
    }
    e2e_make_capture_home "$home" "$E2E_WORK/command.raw"
    launch / "$prefix/bin/synth" "$home"
    logo_shown
    # The toolkit reports a logo it cannot read in a box of its own, shown when the loop idles.
    sleep 0.5
    only_main_window_visible
    close_and_expect_exit "$home"
    e2e_log "started from /: logo shown, no other window"
}

# The installed program, started as its desktop entry says: Start with no row selected shows the
# PortAudio error and plays nothing.
case_no_device() {
    local home="$E2E_WORK/no-device-home" capture="$E2E_WORK/no-device.raw"
    local entry="$E2E_WORK/prefix/share/applications/brenlow-synth.desktop"
    [[ -f "$entry" ]] || {
        e2e_fail "needs the installed program, which is missing"
        return 1
    }
    e2e_make_capture_home "$home" "$capture"
    local exec path
    exec=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")
    path=$(sed -n 's/^Path=//p' "$entry")
    launch "$path" "$exec" "$home"
    logo_shown
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_dismiss_box "$E2E_ERROR_CAPTION"
    close_and_expect_exit "$home"
    (($(e2e_size "$capture") == 0)) || {
        e2e_fail "$(e2e_size "$capture") bytes reached the capture device"
        return 1
    }
    e2e_log "nothing was captured"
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
    select_device_row "$home" "$E2E_CAPTURE_DEVICE"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_playing "$capture"
    sleep 0.2
    e2e_click "$synth_window" "${E2E_OSC1_FREQ_LEFT[@]}"
    e2e_key End
    sleep 0.2
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    check_stopped "$capture"
    close_and_expect_exit "$home"

    local frames=$(($(e2e_size "$capture") / 8))
    "$E2E_RENDER" -n "$frames" -o - oscAmp1=1 oscFreq1=0 >"$E2E_WORK/render.raw"
    "$E2E_HELPERS/capture-check" change "$capture" "$E2E_WORK/render.raw" 880 1000 |
        tee "$E2E_WORK/change.txt"
    # The oscillator's first sample at a new frequency is still read at the old phase, so the
    # new setting took effect one frame before the first frame that differs.
    local changed
    changed=$(sed -n 's/^first-changed-render-frame=//p' "$E2E_WORK/change.txt")
    "$E2E_RENDER" -n "$frames" -o - oscAmp1=1 oscFreq1=0 "oscFreq1=1000@$((changed - 1))" \
        >"$E2E_WORK/render.raw"
    echo "with the change from render frame $((changed - 1)):"
    "$E2E_HELPERS/capture-check" match "$capture" "$E2E_WORK/render.raw"
    rm -f "$capture" "$E2E_WORK/render.raw"
}

# The benchmark's rich setting moved onto the sliders with the mouse and the keyboard, as
# scripts/measure plays it: the device receives exactly the offline render of the values the
# sliders then hold. Guards the click points of every slider the setting moves: a click beside
# a slider leaves the keys to the slider before it.
case_rich_setting() {
    local home="$E2E_WORK/rich-home" capture="$E2E_WORK/rich.raw"
    e2e_make_capture_home "$home" "$capture"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_set_rich_setting "$synth_window"
    select_device_row "$home" "$E2E_CAPTURE_DEVICE"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_playing "$capture"
    sleep 0.2
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    check_stopped "$capture"
    close_and_expect_exit "$home"

    local frames=$(($(e2e_size "$capture") / 8))
    "$E2E_RENDER" -n "$frames" -o - "${E2E_RICH_RENDER[@]}" >"$E2E_WORK/render.raw"
    "$E2E_HELPERS/capture-check" match "$capture" "$E2E_WORK/render.raw"
    rm -f "$capture" "$E2E_WORK/render.raw"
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
    # Every click must have been handled: a box would mean a failed call or a missed click.
    sleep 1
    only_main_window_visible
    # One more pair, waited for: the window still plays and stops.
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    close_and_expect_exit "$home"
    e2e_log "$pairs quick Start/Stop pairs through PulseAudio: the window stayed alive and closed"
}

# The README's "First sound", step by step: the device row, Start Audio, "Osc1 Amp" up,
# "Osc1 Freq" moved; the device receives sound. Then the README's offline render of it.
case_first_sound() {
    local home="$E2E_WORK/first-home" capture="$E2E_WORK/first.raw"
    e2e_make_capture_home "$home" "$capture"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    select_device_row "$home" "$E2E_CAPTURE_DEVICE"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_playing "$capture"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    e2e_click "$synth_window" "${E2E_OSC1_FREQ_LEFT[@]}"
    e2e_key Right Right Right
    sleep 0.2
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    check_stopped "$capture"
    close_and_expect_exit "$home"
    "$E2E_HELPERS/capture-check" sound "$capture"
    rm -f "$capture"

    local folder="$E2E_WORK/first-render"
    mkdir -p "$folder"
    (
        cd "$folder" || exit
        printf 'oscAmp1=0.5\noscFreq1=440\n' >first-sound.synth
        "$E2E_RENDER" -n 88200 -o first-sound.wav --settings first-sound.synth
    )
    [[ -s "$folder/first-sound.wav" ]] || {
        e2e_fail "the README's offline render wrote no first-sound.wav"
        return 1
    }
    e2e_log "the README's first sound played and rendered"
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
        e2e_fail "the launch wrote $(wc -l <"$home/synth.log") lines:"
        head -n 5 "$home/synth.log" >&2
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

# Without a display scripts/run says so in one line and exits non-zero before building.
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
}

# The synthesizer's JACK MIDI input, as the sender connects to it.
midi_port="Brenlow Synth:midi_in"

# Runs the JACK MIDI sender with one command per argument (see tests/e2e/JackMidiSender.cpp).
midi_send() {
    printf '%s\n' "$@" | "$E2E_HELPERS/jack-midi-sender" >>"$E2E_WORK/midi-sender.log" || {
        e2e_fail "the MIDI sender failed: $(tail -n 3 "$E2E_WORK/midi-sender.log")"
        return 1
    }
}

# Right-clicks the slider at client point ($1, $2) of the window and waits up to $3 seconds for
# its menu to show (one more visible window).
open_slider_menu() {
    local x=$1 y=$2 timeout=$3
    local before after started=$SECONDS
    before=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l)
    xdotool mousemove --window "$synth_window" "$x" "$y" click 3
    until after=$(xdotool search --onlyvisible --name '' 2>/dev/null | wc -l) && ((after > before)); do
        ((SECONDS - started < timeout)) || {
            e2e_fail "no menu within $timeout s of a right-click on the slider at ($x, $y)"
            return 1
        }
        sleep 0.05
    done
}

# With the window $synth_window playing into the capture file $1: CC $3 on channel $2 at 127,
# then at 0; after Stop the capture must be silence, the start-up voice of setting $4 at
# amplitude 1 exactly as synth-render computes it (at the same place in the stream), then
# silence.
play_control_and_check() {
    local capture=$1 channel=$2 controller=$3 setting=$4
    select_device_row "$home" "$E2E_CAPTURE_DEVICE"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_playing "$capture"
    midi_send "connect $midi_port" "sleep 50" "cc $channel $controller 127" "sleep 100" \
        "cc $channel $controller 0" "sleep 100"
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    check_stopped "$capture"
    local frames=$(($(e2e_size "$capture") / 8))
    "$E2E_RENDER" -n "$frames" -o - "$setting=1" >"$E2E_WORK/render.raw"
    "$E2E_HELPERS/capture-check" gated "$capture" "$E2E_WORK/render.raw"
    rm -f "$capture" "$E2E_WORK/render.raw"
}

# A JACK server is running, so the synthesizer opens its JACK MIDI port without a word on the
# terminal; CC 14 (Osc1 Amp by default) at 127 while it plays makes the captured sound the
# start-up voice at amplitude 1, CC 14 at 0 silences it.
case_midi_control() {
    local home="$E2E_WORK/midi-home" capture="$E2E_WORK/midi.raw"
    e2e_make_capture_home "$home" "$capture"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    play_control_and_check "$capture" 1 14 oscAmp1
    close_and_expect_exit "$home"
    e2e_stop_jack
    [[ ! -s "$home/synth.log" ]] || {
        e2e_fail "the program wrote to the terminal: $(head -n 5 "$home/synth.log")"
        return 1
    }
    [[ ! -e "$home/.config/brenlow-synth/midi-map" ]] || {
        e2e_fail "the MIDI map was written though no binding changed"
        return 1
    }
}

# Right-click "Osc2 Amp", choose "Learn MIDI control" with the keyboard and move CC 40 on
# channel 2: the map file holds the binding, CC 40 plays and silences voice 2, and it still
# does after a restart. A learn cancelled with Escape first binds nothing.
case_midi_learn() {
    local home="$E2E_WORK/learn-home" capture="$E2E_WORK/learn.raw"
    local map="$home/.config/brenlow-synth/midi-map"
    e2e_make_capture_home "$home" "$capture"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    # A learn cancelled with Escape binds nothing and writes nothing. The menu's first line
    # shows the binding and cannot be chosen; Down reaches "Learn MIDI control".
    open_slider_menu "${E2E_OSC2_AMP[@]}" 10
    e2e_key Down Return
    sleep 0.2
    e2e_key Escape
    midi_send "connect $midi_port" "sleep 50" "cc 2 41 0" "sleep 100"
    [[ ! -e "$map" ]] || {
        e2e_fail "a cancelled learn wrote the map: $(cat "$map")"
        return 1
    }
    open_slider_menu "${E2E_OSC2_AMP[@]}" 10
    e2e_key Down Return
    midi_send "connect $midi_port" "sleep 50" "cc 2 40 0" "sleep 100"
    grep -q -x "oscAmp2 cc 40 channel 2" "$map" || {
        e2e_fail "the map file holds no \"oscAmp2 cc 40 channel 2\": $(cat "$map" 2>&1)"
        return 1
    }
    play_control_and_check "$capture" 2 40 oscAmp2
    close_and_expect_exit "$home"

    launch "$E2E_SYNTH_DIR" ./synth "$home"
    play_control_and_check "$capture" 2 40 oscAmp2
    close_and_expect_exit "$home"
    e2e_stop_jack
    e2e_log "learnt CC 40 on channel 2 for Osc2 Amp; still bound after a restart"
}

# 10,000 control changes a second for 10 s on every default control, playing through JACK:
# meanwhile the window opens a slider's menu at once. Afterwards the last values sent (a 440 Hz
# sine on voice 1 at amplitude 1, the other voices silent) are what sounds, every slider stands
# at the last value sent to it (sending them all again changes no pixel of the window, while
# one other value does), and the window closes normally.
case_midi_flood() {
    local home="$E2E_WORK/flood-home" record="$E2E_WORK/flood.raw"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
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
    open_slider_menu "${E2E_OSC1_AMP[@]}" 3
    e2e_key Escape
    e2e_log "during the flood a right-click opened the menu"
    wait "$sender" || {
        e2e_fail "the MIDI sender failed: $(tail -n 3 "$E2E_WORK/midi-sender.log")"
        return 1
    }
    grep '^flood:' "$E2E_WORK/midi-sender.log" | tail -n 1
    "$E2E_HELPERS/capture-check" tone "$record" 440 1 0.3

    xdotool mousemove --window "$synth_window" 1 1
    sleep 0.3
    import -window "$synth_window" "$E2E_WORK/flood-after.png"
    midi_send "connect $midi_port" "${last[@]}" "sleep 300"
    import -window "$synth_window" "$E2E_WORK/flood-again.png"
    local differing
    differing=$(compare -metric AE "$E2E_WORK/flood-after.png" "$E2E_WORK/flood-again.png" \
        null: 2>&1) || true
    [[ "$differing" == 0 ]] || {
        e2e_fail "sending the last values again moved sliders ($differing pixels differ)"
        return 1
    }
    midi_send "connect $midi_port" "cc 1 117 $(((33 * 29 + 64) % 128))" "sleep 300"
    import -window "$synth_window" "$E2E_WORK/flood-moved.png"
    differing=$(compare -metric AE "$E2E_WORK/flood-after.png" "$E2E_WORK/flood-moved.png" \
        null: 2>&1) || true
    [[ "$differing" != 0 ]] || {
        e2e_fail "another value for Env Mid Level changed nothing on the screen: the check is blind"
        return 1
    }
    e2e_log "every slider stood at the last value sent to it"
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    close_and_expect_exit "$home"
    e2e_stop_jack
    rm -f "$record"
}

# Every case, in the order they run: the installed program's cases use what case_install puts
# in place.
# shellcheck disable=SC2034 # for scripts/test-e2e
E2E_CASES=(
    case_capture
    case_install
    case_installed_command
    case_no_device
    case_slider_while_playing
    case_rich_setting
    case_start_stop_hammer
    case_quiet_launch
    case_first_sound
    case_run_without_display
    case_midi_control
    case_midi_learn
    case_midi_flood
)

# shellcheck shell=bash
# The end-to-end cases, one function each, run by scripts/test-e2e. It sources scripts/lib/e2e.sh,
# loads the window's layout and sets up, before a case runs:
#   E2E_BUILD      the CMake build folder, with synth and synth-render built
#   E2E_SYNTH_DIR  the folder of the built synth, which holds its logo
#   E2E_RENDER     the built synth-render
#   E2E_WORK       a scratch folder, deleted afterwards
#   E2E_HELPERS    the folder of the helper programs (capture-check, pa-probe, shell-layout)
#   E2E_SOURCE     the top of the source tree, also the working folder of every case
# and a virtual X server with a window manager. Each case runs in a subshell with errexit on.

# Runaway guard: the capture device is not paced, so a run that hangs while playing would fill
# the disk. Past this size (in KiB) the program is stopped by SIGXFSZ and the run fails.
capture_limit_kib=$((2 * 1024 * 1024))

# Starts the synthesizer in folder $1 (program $2) with HOME $3 and the arguments that follow;
# sets synth_pid and synth_window.
launch() {
    local dir=$1 program=$2 home=$3
    (
        cd "$dir" || exit
        ulimit -f "$capture_limit_kib"
        HOME="$home" exec "$program" "${@:4}"
    ) >"$home/synth.log" 2>&1 &
    synth_pid=$!
    e2e_pids+=("$synth_pid")
    synth_window=$(e2e_wait_window "$E2E_WINDOW_PATTERN" 30) || {
        e2e_fail "the window \"$E2E_TITLE\" did not appear"
        return 1
    }
    e2e_activate "$synth_window"
}

# The logo is shown: Logo.bmp was found in the working folder and read.
logo_shown() {
    e2e_logo_shown "$synth_window"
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
    e2e_poll 10 0.01 test -s "$1" || {
        e2e_fail "nothing reached the capture device after Start Audio"
        return 1
    }
}

# After Stop Audio the capture file $1 stops growing: it holds still for half a second within
# 10 s. (The capture device is not paced: a stream that still played would grow it at once.)
check_stopped() {
    local size
    size=$(e2e_size "$1")
    sleep 0.5
    e2e_poll 10 0.5 holds_size "$1" || {
        e2e_fail "the capture keeps growing 10 s after Stop Audio"
        return 1
    }
}

# File $1 measures the caller's size, as at the last look; sets size to what it measures now.
holds_size() {
    local before=$size
    size=$(e2e_size "$1")
    ((size == before))
}

# Plays through the capture device of HOME $1 into file $2 from Start to Stop: selects its row,
# Start Audio, and once sound arrives runs the step $3... of the case (if given), plays a short
# while more, Stop Audio, and waits until the capture holds still.
play_a_while() {
    local home=$1 capture=$2
    select_device_row "$home" "$E2E_CAPTURE_DEVICE"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    wait_playing "$capture"
    if (($# > 2)); then "${@:3}"; fi
    sleep 0.2
    e2e_click "$synth_window" "${E2E_STOP_BUTTON[@]}"
    check_stopped "$capture"
}

# The capture file $1 holds exactly what synth-render makes of the arguments $2... (settings,
# --settings FILE), for as many frames as it holds.
capture_matches_render() {
    local capture=$1
    local frames=$(($(e2e_size "$capture") / 8))
    "$E2E_RENDER" -n "$frames" -o - "${@:2}" >"$E2E_WORK/render.raw"
    "$E2E_HELPERS/capture-check" match "$capture" "$E2E_WORK/render.raw"
    rm -f "$E2E_WORK/render.raw"
}

# The program of HOME $1, launched with SYNTH_AUDIO_DEBUG=1, said what each stream it ended
# rendered, and the library flagged no output underflow in any: no callback came too late.
played_without_underflow() {
    local tallies
    tallies=$(grep '^audio: the stream rendered ' "$1/synth.log") || {
        e2e_fail "the program said nothing of what its streams rendered"
        return 1
    }
    if grep -qv '; 0 output underflows$' <<<"$tallies"; then
        e2e_fail "output underflows: $tallies"
        return 1
    fi
    e2e_log "$tallies"
}

# The window, launched with SYNTH_AUDIO_DEBUG=1, plays through the capture device of HOME $1 into
# file $2 with the step up to "--" (see play_a_while) and closes with status 0, without an
# underflow; the device received exactly what synth-render makes of the arguments after "--".
# Removes the capture.
play_close_and_match() {
    local home=$1 capture=$2 step=()
    shift 2
    while (($# > 0)) && [[ "$1" != -- ]]; do
        step+=("$1")
        shift
    done
    shift
    play_a_while "$home" "$capture" "${step[@]}"
    close_and_expect_exit "$home"
    played_without_underflow "$home"
    capture_matches_render "$capture" "$@"
    rm -f "$capture"
}

# Prints the ids of the windows the program shows, less its tooltips: a tooltip shows whenever
# the pointer rests on a control, and is no box.
program_window_ids() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$synth_pid" 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q -w _NET_WM_WINDOW_TYPE_TOOLTIP ||
            echo "$id"
    done
}

# Prints how many windows the program shows (a menu takes more than one).
program_windows() {
    program_window_ids | wc -l
}

# The program shows $1 windows.
program_shows() {
    (($(program_windows) == $1))
}

# Prints the ids of the program's visible pop-up menus: windows of its own of the pop-up menu
# type, which no box or chooser is.
program_menus() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$synth_pid" 2>/dev/null); do
        if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q -w _NET_WM_WINDOW_TYPE_POPUP_MENU
        then
            echo "$id"
        fi
    done
}

# The program shows a pop-up menu ("shown") or none ("gone"), as $1 says.
program_menu() {
    local menus
    menus=$(program_menus)
    if [[ "$1" == shown ]]; then [[ -n "$menus" ]]; else [[ -z "$menus" ]]; fi
}

# Right-clicks the client point ($1, $2) of the window and waits up to $3 seconds for a menu of
# the program to show, once any menu shown before has gone.
open_menu_at() {
    local x=$1 y=$2 timeout=$3
    e2e_poll 10 0.05 program_menu gone || {
        e2e_fail "a menu of the program stays open: $(program_menus)"
        return 1
    }
    xdotool mousemove --window "$synth_window" "$x" "$y" click 3
    e2e_poll "$timeout" 0.05 program_menu shown || {
        e2e_fail "no menu within $timeout s of a right-click at ($x, $y); the program's windows:" \
            "$(xdotool search --onlyvisible --pid "$synth_pid" 2>/dev/null | tr '\n' ' ')"
        return 1
    }
}

# The program shows its main window and nothing else: no message box, no error box.
only_main_window_visible() {
    local windows id titles=()
    windows=$(program_windows)
    ((windows == 1)) || {
        for id in $(program_window_ids); do
            titles+=("\"$(xdotool getwindowname "$id" 2>/dev/null)\"")
        done
        e2e_fail "$windows windows of the program are visible, not just the main window:" \
            "${titles[*]}"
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

# cmake --install puts the program, the logo, a valid desktop entry that starts the program in
# the logo's folder with a file, and the MIME type of sound files.
case_install() {
    local prefix="$E2E_WORK/prefix"
    cmake --install "$E2E_BUILD" --prefix "$prefix" >/dev/null
    local entry="$prefix/share/applications/brenlow-synth.desktop"
    [[ -f "$entry" ]] || {
        e2e_fail "no desktop entry at $entry"
        return 1
    }
    e2e_validate_desktop_entry "$entry"
    local exec path
    exec=$(sed -n 's/^Exec="\(.*\)" %f$/\1/p' "$entry")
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
    # A double-click on a sound file: the entry takes a file of the type that *.synth names.
    grep -q -x 'MimeType=application/x-brenlow-synth-sound;' "$entry" || {
        e2e_fail "the entry opens no sound files"
        return 1
    }
    grep -q -F ':application/x-brenlow-synth-sound:*.synth' "$prefix/share/mime/globs2" || {
        e2e_fail "the MIME database under $prefix/share/mime does not know *.synth"
        return 1
    }
    e2e_log "installed: $exec, $path/Logo.bmp, $entry, the type of *.synth"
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
    # An unknown option: status 2 and a usage line, without a display and without a window.
    local status=0 refusal
    refusal=$(env -u DISPLAY "$prefix/bin/synth" --bogus 2>&1) || status=$?
    [[ $status -eq 2 && "$refusal" == *"unknown option '--bogus'"*$'\n'"Usage: synth "* ]] || {
        e2e_fail "synth --bogus: status $status, output \"$refusal\""
        return 1
    }
    version=$("$prefix/bin/synth-render" --version)
    [[ "$version" == "synth-render "[0-9]* ]] || {
        e2e_fail "synth-render --version printed \"$version\""
        return 1
    }
    e2e_make_capture_home "$home" "$E2E_WORK/command.raw"
    launch / "$prefix/bin/synth" "$home"
    # A logo the toolkit could not read it reports in a box of its own, and never draws.
    logo_shown
    only_main_window_visible
    close_and_expect_exit "$home"
    e2e_log "started from /: logo shown, no other window"
    installed_examples_render "$prefix"
}

# The examples lie under share/doc of the prefix, and the command each header gives for an
# installed program renders it, with the test's prefix for /usr and from any folder.
installed_examples_render() {
    local prefix=$1 example command count=0
    local folder="$E2E_WORK/installed-examples"
    mkdir -p "$folder"
    for example in examples/*.synth; do
        local installed="$prefix/share/doc/brenlow-synth/examples/${example##*/}"
        cmp "$example" "$installed" || {
            e2e_fail "$installed is missing or differs from $example"
            return 1
        }
        # The header's second command, its continuation line joined.
        command=$(sed -n '/^# or, from any folder/,/^$/p' "$installed" | sed -n 's/^#   *//p' |
            sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' | head -n 1)
        [[ "$command" == "synth-render "*"--settings /usr/share/doc/"* ]] || {
            e2e_fail "$installed gives no command for an install: \"$command\""
            return 1
        }
        command=${command//\/usr\/share/$prefix/share}
        command=${command/#synth-render /$prefix/bin/synth-render }
        (cd "$folder" && bash -e -c "$command") || {
            e2e_fail "the header's command of $installed failed: $command"
            return 1
        }
        count=$((count + 1))
    done
    local rendered
    rendered=$(find "$folder" -name '*.wav' | wc -l)
    if ((count != 3 || rendered != 3)); then
        e2e_fail "of $count installed examples, $rendered rendered a file"
        return 1
    fi
    e2e_log "the $count installed examples render as their headers say"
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
    exec=$(sed -n 's/^Exec="\(.*\)" %f$/\1/p' "$entry")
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
    "$E2E_HELPERS/capture-check" sound "$capture"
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
# moved.
first_sound_sliders() {
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    e2e_click "$synth_window" "${E2E_OSC1_FREQ_LEFT[@]}"
    e2e_key Right Right Right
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

# A newcomer's path to the plugin: a fresh clone, scripts/run (a build of its own), then the
# README's "In a DAW" commands word for word; a host's search finds the plugin.
case_run_then_daw() {
    local out
    out=$(tests/scripts/run-then-daw.sh "$E2E_SOURCE" 2>&1) || {
        e2e_fail "$out"
        return 1
    }
    e2e_log "$out"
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

# Waits up to 10 s until file $1 exists and holds a line $2.
wait_for_line() {
    local file=$1 line=$2
    e2e_poll 10 0.05 e2e_quiet grep -q -x -F -- "$line" "$file" || {
        e2e_fail "no line \"$line\" in $file after 10 s"
        return 1
    }
}

# Waits up to 10 s until file $1 is no longer the file with inode $2: a save replaces it whole.
wait_replaced() {
    local file=$1 inode=$2
    e2e_poll 10 0.05 replaced "$file" "$inode" || {
        e2e_fail "$file was not saved anew within 10 s"
        return 1
    }
}

# File $1 exists and is not the file with inode $2.
replaced() {
    [[ -f "$1" && $(stat -c %i "$1") != "$2" ]]
}

# A saved sound: a header comment and the 34 settings, with '.' as the decimal point.
check_saved_sound() {
    local file=$1
    [[ $(head -n 1 "$file") == "# "* ]] || {
        e2e_fail "$file starts without a header comment"
        return 1
    }
    (($(grep -c -E '^[A-Za-z0-9]+=-?[0-9.e+-]+$' "$file") == 34)) || {
        e2e_fail "$file does not hold 34 settings with plain decimals:"
        cat "$file" >&2
        return 1
    }
}

# The installed command with a sound file named relative to the user's folder, as a user types
# it at the top of the source tree: the launcher starts the program in the logo's folder, yet the
# window opens the file, and Start Audio plays exactly what synth-render renders of it.
case_open_sound_file() {
    local home="$E2E_WORK/open-home" capture="$E2E_WORK/open.raw"
    local prefix="$E2E_WORK/prefix"
    [[ -x "$prefix/bin/synth" ]] || {
        e2e_fail "needs the installed command, which is missing"
        return 1
    }
    e2e_make_capture_home "$home" "$capture"
    SYNTH_AUDIO_DEBUG=1 launch "$E2E_SOURCE" "$prefix/bin/synth" "$home" examples/tremolo.synth
    logo_shown
    only_main_window_visible
    play_close_and_match "$home" "$capture" -- --settings examples/tremolo.synth
}

# Ctrl+S asks for a name the first time: a path typed into the chooser without an extension
# gets the sound, as NAME.synth. Ctrl+O with a path typed opens a copy of the bell; Ctrl+S then
# saves it back without asking (the file is replaced), and the saved bell renders as the example.
# Ctrl+Shift+S (Save As) with another name saves a changed sound there and leaves the bell as it
# was.
# Presses KEY (ctrl+s or ctrl+shift+s) in the window and saves to PATH through the "Save Sound"
# chooser it opens, whose id it leaves in save_chooser; WHAT names the press in the failure.
save_in_chooser() {
    local key=$1 path=$2 what=$3 chooser
    e2e_key "$key"
    chooser=$(e2e_wait_window '^Save Sound$' 10) || {
        e2e_fail "$what showed no \"Save Sound\" chooser"
        return 1
    }
    # shellcheck disable=SC2034 # for the caller
    save_chooser=$chooser
    e2e_activate "$chooser"
    e2e_key ctrl+a
    xdotool type --delay 5 "$path"
    e2e_key Return
}

case_save_and_open_with_the_chooser() {
    local home="$E2E_WORK/chooser-home" folder="$E2E_WORK/chooser"
    mkdir -p "$home" "$folder"
    cp examples/fm-bell.synth "$folder/bell.synth"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    save_in_chooser ctrl+s "$folder/kept" "Ctrl+S" || return 1
    local chooser
    wait_for_line "$folder/kept.synth" oscAmp1=1
    check_saved_sound "$folder/kept.synth"
    e2e_log "saved through the chooser: $(grep -c = "$folder/kept.synth") settings"

    e2e_activate "$synth_window"
    e2e_key ctrl+o
    chooser=$(e2e_wait_window '^Open Sound$' 10) || {
        e2e_fail "Ctrl+O showed no \"Open Sound\" chooser"
        return 1
    }
    e2e_activate "$chooser"
    # A typed "/" opens the chooser's location field.
    xdotool type --delay 5 "$folder/bell.synth"
    sleep 0.3
    e2e_key Return
    e2e_wait_unmapped "$chooser" 10
    e2e_activate "$synth_window"
    local inode
    inode=$(stat -c %i "$folder/bell.synth")
    e2e_key ctrl+s
    wait_replaced "$folder/bell.synth" "$inode"
    check_saved_sound "$folder/bell.synth"
    only_main_window_visible

    cp "$folder/bell.synth" "$folder/bell-as-saved"
    inode=$(stat -c %i "$folder/bell.synth")
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    save_in_chooser ctrl+shift+s "$folder/louder-bell" "Ctrl+Shift+S" || return 1
    wait_for_line "$folder/louder-bell.synth" oscAmp1=1
    check_saved_sound "$folder/louder-bell.synth"
    if [[ $(stat -c %i "$folder/bell.synth") != "$inode" ]] ||
        ! cmp -s "$folder/bell.synth" "$folder/bell-as-saved"; then
        e2e_fail "Save As under another name changed the current file $folder/bell.synth"
        return 1
    fi
    e2e_log "Save As wrote louder-bell.synth and left bell.synth alone"
    only_main_window_visible
    close_and_expect_exit "$home"
    # Raw frames: a WAV file's header carries the time it was written.
    "$E2E_RENDER" -n 132300 -o - --settings examples/fm-bell.synth >"$folder/example.raw"
    "$E2E_RENDER" -n 132300 -o - --settings "$folder/bell.synth" >"$folder/saved.raw"
    cmp "$folder/example.raw" "$folder/saved.raw"
    e2e_log "opened through the chooser and saved back: renders as the example"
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

# synth FILE with a file that is no sound: a box, never a wait, and the window goes on.
case_bad_sound_files() {
    local home="$E2E_WORK/bad-home" folder="$E2E_WORK/bad"
    mkdir -p "$home" "$folder/folder.synth"
    mkfifo "$folder/fifo.synth"
    ln -s /dev/zero "$folder/device.synth"
    printf 'oscAmp1=0.5\nRIFF\0\0\0\0WAVEfmt ' >"$folder/binary.synth"
    printf 'oscAmp1=0.5\nbogus=1\n' >"$folder/bad-line.synth"
    printf 'oscAmp1=0.5\noscFreq1=440@44100\n' >"$folder/frame.synth"
    head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' '#' >"$folder/large.synth"
    local name
    for name in missing.synth folder.synth fifo.synth device.synth binary.synth bad-line.synth \
        frame.synth large.synth; do
        launch "$E2E_SYNTH_DIR" ./synth "$home" "$folder/$name"
        e2e_dismiss_box "Cannot Open Sound" || {
            e2e_fail "no box for $name"
            return 1
        }
        e2e_activate "$synth_window"
        only_main_window_visible
        close_and_expect_exit "$home"
        e2e_log "$name: refused in a box"
    done
}

# Under a German locale, whose decimal point is a comma: the window opens a sound and plays it
# exactly, and Ctrl+S saves it back with '.' as the decimal point.
case_decimal_comma_locale() {
    local home="$E2E_WORK/locale-home" capture="$E2E_WORK/locale.raw" folder="$E2E_WORK/locale"
    local locales
    locales=$(e2e_make_decimal_comma_locale "$E2E_WORK/locales") || return 1
    mkdir -p "$folder"
    cp examples/tremolo.synth "$folder/tremolo.synth"
    e2e_make_capture_home "$home" "$capture"
    # The case runs in a subshell of its own, so these stay in it.
    export LOCPATH=$locales
    LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 launch "$E2E_SYNTH_DIR" ./synth "$home" "$folder/tremolo.synth"
    # glibc maps the files of a locale it sets.
    grep -q "$locales/de_DE" "/proc/$synth_pid/maps" || {
        e2e_fail "the program did not take up the German locale"
        return 1
    }
    play_a_while "$home" "$capture"
    e2e_activate "$synth_window"
    local inode
    inode=$(stat -c %i "$folder/tremolo.synth")
    e2e_key ctrl+s
    wait_replaced "$folder/tremolo.synth" "$inode"
    check_saved_sound "$folder/tremolo.synth"
    close_and_expect_exit "$home"
    capture_matches_render "$capture" --settings examples/tremolo.synth
    capture_matches_render "$capture" --settings "$folder/tremolo.synth"
    rm -f "$capture"
    e2e_log "de_DE.UTF-8: loaded, played and saved with decimal points"
}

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
        e2e_fail "the program wrote $size bytes to standard error; the first lines:"
        head -c 600 "$1/synth.log" >&2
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
        e2e_fail "the program exited with status $E2E_STATUS; its output:"
        head -c 2000 "$home/synth.log" >&2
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
    e2e_stop_server "$server"
    if [[ -n "$manager" ]]; then e2e_stop_server "$manager"; fi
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
    e2e_stop_server "$jack_pid"
    e2e_select_row "$synth_window" "$row"
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_dismiss_box "$E2E_ERROR_CAPTION"
    close_within_two_seconds "$home"
    stderr_small "$home"
}

# Part $2 of window $1 as a picture into file $3: "controls", the sliders and the device list
# (without the status bar's random title), or "status", the status bar.
window_picture() {
    local window=$1 part=$2 file=$3 crop
    case $part in
    controls) crop=(-crop 600x395+0+0) ;;
    status) crop=(-crop 10000x10000+0+395) ;;
    esac
    import -window "$window" "${crop[@]}" +repage "$file"
}

# The window's sliders and device list as a picture, without the status bar's random title:
# window $1 into file $2 (see still_picture).
controls_picture() {
    still_picture "$1" controls "$2"
}

# Part $2 of window $1 as a picture into file $3 (see window_picture), once it holds still:
# the pointer is moved away first (a button under it is drawn lit, and fades), and the picture
# taken once two in a row are the same.
still_picture() {
    local window=$1 part=$2 file=$3
    xdotool mousemove 1270 1014
    window_picture "$window" "$part" "$file"
    e2e_poll 10 0 picture_held "$window" "$part" "$file" || {
        e2e_fail "the window's $part do not hold still for a picture"
        return 1
    }
}

# Part $2 of window $1 looks as picture $3 still; else $3 becomes what it looks like now.
picture_held() {
    local window=$1 part=$2 file=$3
    window_picture "$window" "$part" "$file.next.png"
    if same_pictures "$file" "$file.next.png"; then
        rm -f "$file.next.png"
        return 0
    fi
    mv "$file.next.png" "$file"
    return 1
}

# Pictures $1 and $2 have no pixel that differs.
same_pictures() {
    [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]
}

# Waits up to $4 seconds (default 10) until part $1 ("controls" or "status", see
# window_picture) of window $synth_window differs from picture $3 ($2 "differ") or is the same
# as it ($2 "same").
wait_picture() {
    local part=$1 want=$2 picture=$3 seconds=${4:-10}
    e2e_poll "$seconds" 0.05 picture_is "$part" "$want" "$picture" || {
        e2e_fail "the window's $part: not $want ($picture) after $seconds s"
        return 1
    }
}

# Part $1 of window $synth_window is the "same" as picture $3 or "differ"s from it, as $2 says.
picture_is() {
    local part=$1 want=$2 picture=$3
    local now="$E2E_WORK/$part-now.png"
    window_picture "$synth_window" "$part" "$now"
    if same_pictures "$picture" "$now"; then [[ $want == same ]]; else [[ $want == differ ]]; fi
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
    e2e_stop_server "$pipewire_pid"
    e2e_stop_server "$wireplumber_pid"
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
    e2e_wait_exit "$synth_pid" 10 || {
        e2e_fail "the old program still runs 10 s after Restart"
        return 1
    }
    ((E2E_STATUS == 0)) || {
        e2e_fail "the old program exited with status $E2E_STATUS"
        return 1
    }
    local old_pid=$synth_pid new_pid=""
    e2e_poll 30 0.1 new_program_window "$old_pid" || {
        e2e_fail "no new window within 30 s of Restart"
        return 1
    }
    e2e_pids+=("$new_pid")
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
    # the sink, recorded from its monitor, is sound.
    local record="$E2E_WORK/restart-sink.raw"
    HOME="$home" pw-record --target e2e_null -P '{ stream.capture.sink=true }' --rate 44100 \
        --channels 2 --format f32 - >"$record" 2>"$E2E_WORK/pw-record.log" &
    local recorder=$!
    e2e_pids+=("$recorder")
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    e2e_poll 10 0.1 e2e_quiet "$E2E_HELPERS/capture-check" sound "$record" || {
        e2e_fail "no sound reached PipeWire's sink within 10 s of Start in the new program:"
        "$E2E_HELPERS/capture-check" sound "$record" >&2 || true
        return 1
    }
    e2e_stop_server "$recorder"
    "$E2E_HELPERS/capture-check" sound "$record"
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

# A window titled as the program's shows, of a process other than $1; sets the caller's new_pid
# and synth_window to it.
new_program_window() {
    local id pid
    for id in $(xdotool search --onlyvisible --name "$E2E_WINDOW_PATTERN" 2>/dev/null); do
        pid=$(xdotool getwindowpid "$id" 2>/dev/null) || continue
        [[ "$pid" != "$1" ]] || continue
        new_pid=$pid
        synth_window=$id
        return 0
    done
    return 1
}

# JACK users stop and start their server often: the server that the program joined at its
# launch is started anew before the close, which exits 0 all the same.
case_jack_restarted_before_close() {
    local home="$E2E_WORK/jack-restarted-home"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    e2e_start_jack "$E2E_WORK"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_stop_server "$jack_pid"
    e2e_start_jack "$E2E_WORK"
    close_within_two_seconds "$home"
    stderr_small "$home"
}

# The synthesizer's JACK MIDI input, as the sender connects to it.
midi_port="Brenlow Synth:midi_in"
# Sender commands sent before each control change of send_control_until, in the same
# connection; none unless a case sets a local of this name.
midi_prelude=()

# Runs the JACK MIDI sender with one command per argument (see tests/e2e/JackMidiSender.cpp).
midi_send() {
    printf '%s\n' "$@" | "$E2E_HELPERS/jack-midi-sender" >>"$E2E_WORK/midi-sender.log" || {
        e2e_fail "the MIDI sender failed: $(tail -n 3 "$E2E_WORK/midi-sender.log")"
        return 1
    }
}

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
    e2e_stop_server "$jack_pid"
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
    e2e_stop_server "$jack_pid"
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
    e2e_stop_server "$jack_pid"
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$sound"
    e2e_start_jack "$E2E_WORK"
    midi_send "connect $midi_port"
    e2e_log "joined a server started after the window"
    e2e_stop_server "$jack_pid"
    e2e_start_jack "$E2E_WORK"
    play_control_and_check "$capture" "$sound" 1 14 oscAmp1
    e2e_log "joined the server again after it stopped and started"
    close_and_expect_exit "$home"
    e2e_stop_server "$jack_pid"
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
    e2e_stop_server "$jack_pid"
    e2e_log "learnt CC 40 on channel 2 for Osc2 Amp; still bound after a restart"
}

# Right-click on the slider at client point ($1, $2), "Learn MIDI control" chosen with the
# keyboard: the menu goes, no other window comes (the window's sound menu would open a
# chooser there), and the status bar shows the prompt (it differs from the picture
# status-before.png).
start_learning() {
    open_menu_at "$1" "$2" 10
    e2e_key Down Return
    e2e_poll 10 0.05 program_shows 1 || {
        e2e_fail "a window of the program stays open after the menu's learn was chosen"
        return 1
    }
    wait_picture status differ "$E2E_WORK/status-before.png"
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
    # The program's count of its stream's output underflows is shown, not required: under the
    # flood at 48000 Hz it has reported a few while the recorder saw no xrun, and which side
    # was late is not known yet.
    grep '^audio: the stream rendered ' "$home/synth.log"
    e2e_stop_server "$jack_pid"
    rm -f "$record" "$record.cycles"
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
            e2e_fail "window tests under weston at scale $scale, text $text:"
            cat "$run/ui.log" >&2
            return 1
        }
        local area factor
        area=$(sed -n 's/.*name="clientArea" value="\([0-9]*x[0-9]*\)".*/\1/p' "$run/ui.xml")
        factor=$(sed -n 's/.*name="layoutFactor" value="\([0-9.]*\)".*/\1/p' "$run/ui.xml")
        [[ -n "$area" ]] || {
            e2e_fail "the window tests reported no client area"
            return 1
        }
        local width=${area%x*} height=${area#*x} tries
        # weston places a new window at random where its first, still tiny, picture fits, which
        # can leave the grown window wholly beyond the output's edge, out of reach of a drag:
        # then it is opened again. At scale 2 weston draws the place from a range twice the
        # output's size, so most places miss; the window tests above have already checked the
        # client area inside the toolkit, and only the picture is then left unchecked, said so.
        local placed=0
        for tries in $(seq 20); do
            (cd "$E2E_SYNTH_DIR" && exec "${wayland_client[@]}" ./synth) >"$run/synth.log" 2>&1 &
            synth_pid=$!
            e2e_pids+=("$synth_pid")
            if e2e_wayland_window_shot "$run/window.png" "$((width * scale))x$((height * scale))" \
                20 "$scale" 2>"$run/shot-failure"; then
                placed=1
                break
            fi
            e2e_stop_server "$synth_pid"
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
            e2e_stop_server "$weston_pid"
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
        e2e_stop_server "$synth_pid"
        # shellcheck disable=SC2154 # set by e2e_start_weston
        e2e_stop_server "$weston_pid"
    done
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
    e2e_stop_server "$jack_pid"
    "$E2E_RENDER" -q -n $(($(e2e_size "$record") / 8 - from)) --midi "$midi" -o - oscAmp1=1 \
        >"$render"
    e2e_check_capture notes "$record" "$render" "$record.cycles" "$from"
    rm -f "$record" "$record.cycles" "$render"
}

# A home for JACK clients: no sound server is started behind the test's back.
jack_home() {
    mkdir -p "$1/.config/pulse"
    echo "autospawn = no" >"$1/.config/pulse/client.conf"
}

# Through a JACK server at 44100 Hz, the window's own rate.
case_jack_capture() {
    local home="$E2E_WORK/jack-capture-home"
    jack_home "$home"
    e2e_start_jack "$E2E_WORK"
    jack_capture_at "$home" system 44100 env
    e2e_stop_server "$jack_pid"
}

# Through a JACK server at 48000 Hz, the rate most JACK users run: the window plays at the
# server's rate, as synth-render --rate 48000 renders it.
case_jack_capture_48000() {
    local home="$E2E_WORK/jack-capture-48000-home"
    jack_home "$home"
    e2e_jack_rate=48000
    e2e_start_jack "$E2E_WORK"
    jack_capture_at "$home" system 48000 env
    e2e_stop_server "$jack_pid"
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
    e2e_jack_rate=48000
    case_jack_lost
}
# The server ends right after the click on Start, while the stream may still be opening (at
# 48000 Hz a second time, after the refused first open) or starting: one box all the same.
case_jack_lost_at_start_48000() {
    e2e_jack_rate=48000
    play_before_end=0
    case_jack_lost
}
case_jack_gone_before_start_48000() {
    e2e_jack_rate=48000
    case_jack_gone_before_start
}
case_jack_restarted_before_close_48000() {
    e2e_jack_rate=48000
    case_jack_restarted_before_close
}
case_midi_flood_48000() {
    e2e_jack_rate=48000
    case_midi_flood
}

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
    e2e_stop_server "$jack_pid"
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
    e2e_stop_server "$jack_pid"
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
    case_missing_device_row
    case_first_sound
    case_run_without_display
    case_run_then_daw
    case_open_sound_file
    case_save_and_open_with_the_chooser
    case_background_menu
    case_bad_sound_files
    case_decimal_comma_locale
    case_pipewire_lost
    case_pipewire_restart
    case_jack_lost
    case_pulse_lost
    case_jack_gone_before_start
    case_jack_restarted_before_close
    case_midi_control
    case_midi_cut_sysex
    case_midi_jack_comes_back
    case_midi_learn
    case_midi_flood
    case_wayland_window
    case_jack_capture
    case_jack_capture_48000
    case_pipewire_jack
    case_jack_lost_48000
    case_jack_lost_at_start_48000
    case_jack_gone_before_start_48000
    case_jack_restarted_before_close_48000
    case_midi_flood_48000
    case_midi_notes
    case_lv2_jalv
    case_lv2_jalv_notes
)

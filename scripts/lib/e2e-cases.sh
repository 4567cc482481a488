# shellcheck shell=bash
# The steps the end-to-end cases of several themes share (tests/e2e/*-cases.sh): launching the
# window, playing into the capture device and comparing with synth-render, the program's windows,
# menus and pictures, saving, MIDI through the JACK sender. Sourced by scripts/test-e2e after
# scripts/lib/e2e.sh; see tests/e2e/cases.sh for what it sets up before a case runs.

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
    expect_clean_exit 10 "after its window was closed" "$1"
    e2e_log "the program exited with status 0 after the close"
}

# The program ($synth_pid) ends within $1 s, $2 (what it ends after: "after Restart"), with
# status 0; else fails, showing the start of its output from its HOME $3.
expect_clean_exit() {
    local seconds=$1 after=$2 home=$3
    e2e_wait_exit "$synth_pid" "$seconds" || {
        e2e_fail "the program still runs $seconds s $after"
        return 1
    }
    ((E2E_STATUS == 0)) || {
        e2e_fail_showing "$(head -c 2000 "$home/synth.log")" \
            "$after the program exited with status $E2E_STATUS; its output:"
        return 1
    }
}

# Waits up to 10 s until file $1 exists and holds a line $2.
wait_for_line() {
    local file=$1 line=$2
    e2e_poll 10 0.05 e2e_quiet grep -q -x -F -- "$line" "$file" || {
        e2e_fail "no line \"$line\" in $file after 10 s"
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
        e2e_fail_showing "$(cat "$file")" "$file does not hold 34 settings with plain decimals:"
        return 1
    }
}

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

# Waits up to $2 seconds for the window of the program that a restart started: a window titled
# as the program's, of a process other than $1 (the program that restarted). Sets the caller's
# new_pid and synth_window to it, and leaves the new process to e2e_cleanup.
wait_new_program_window() {
    local old_pid=$1 timeout=$2
    e2e_poll "$timeout" 0.05 new_program_window "$old_pid" || {
        e2e_fail "no new window within $timeout s of the restart"
        return 1
    }
    e2e_pids+=("$new_pid")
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

# The synthesizer's JACK MIDI input, as the sender connects to it.
# shellcheck disable=SC2034 # for the cases
midi_port="Brenlow Synth:midi_in"

# Runs the JACK MIDI sender with one command per argument (see tests/e2e/JackMidiSender.cpp).
midi_send() {
    printf '%s\n' "$@" | "$E2E_HELPERS/jack-midi-sender" >>"$E2E_WORK/midi-sender.log" || {
        e2e_fail "the MIDI sender failed: $(tail -n 3 "$E2E_WORK/midi-sender.log")"
        return 1
    }
}

# Waits up to $1 seconds until the window's JACK MIDI port is on the server; fails with the
# ports there are.
wait_own_midi_port() {
    e2e_poll "$1" 0.1 own_midi_port_shown || {
        e2e_fail "no \"$midi_port\" on the JACK server within $1 s: $(jack_lsp 2>&1 | tr '\n' ' ')"
        return 1
    }
}

# The window's JACK MIDI port ("$midi_port", not a numbered one) is on the server.
own_midi_port_shown() {
    jack_lsp 2>/dev/null | grep -q -x -F -- "$midi_port"
}

# Waits up to $1 seconds until the MIDI ports of the program's name on the JACK server are
# "$midi_port" alone: with one program running, its port has the name, not a number beside it
# ("Brenlow Synth-01:midi_in", which connections made by name miss).
wait_midi_port_alone() {
    local ports=''
    e2e_poll "$1" 0.1 midi_port_alone || {
        e2e_fail "the program's MIDI ports on the JACK server are not \"$midi_port\" alone" \
            "after $1 s: ${ports:-none}"
        return 1
    }
}

# The ports of the program's client name are "$midi_port" alone; sets the caller's ports.
midi_port_alone() {
    ports=$(jack_lsp 2>/dev/null | grep -F -- "${midi_port%%:*}" | tr '\n' ' ')
    [[ "$ports" == "$midi_port " ]]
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

# A home for JACK clients: no sound server is started behind the test's back.
jack_home() {
    mkdir -p "$1/.config/pulse"
    echo "autospawn = no" >"$1/.config/pulse/client.conf"
}

# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window, synth_pid and save_chooser are set in scripts/lib/e2e-cases.sh, jack_pid by e2e_start_jack
# End-to-end cases of a program that must end or start anew: quit signals with whatever is open,
# and the restart a lost stream offers, after an upgrade or with a new program that dies.
# Sourced by scripts/test-e2e; tests/e2e/cases.sh lists every case in order.

# Makes folder $1 a copy of the program's folder (the program and its logo); the program there
# is $1/synth.
copy_program() {
    mkdir -p "$1"
    cp "$E2E_SYNTH_DIR/synth" "$E2E_SYNTH_DIR/Logo.bmp" "$1/"
}

# Starts the program $3 (default ./synth) in folder $2 (HOME $1, a private runtime folder
# beside it), plays through a private JACK server and ends the server: the "PortAudio Error"
# box that offers a restart shows, its id in loss_box.
lose_the_stream() {
    local home=$1 folder=$2 program=${3:-./synth}
    export XDG_RUNTIME_DIR="$home-runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    e2e_start_jack "$E2E_WORK" || return 1
    launch "$folder" "$program" "$home" || return 1
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    select_device_row "$home" system
    e2e_click "$synth_window" "${E2E_START_BUTTON[@]}"
    sleep 1
    e2e_stop_process "$jack_pid"
    loss_box=$(e2e_wait_window "^${E2E_ERROR_CAPTION}\$" 10) || {
        e2e_fail "no \"$E2E_ERROR_CAPTION\" box after the server ended"
        return 1
    }
}

# The program's file is replaced while it runs, as a package upgrade does, by a program that
# starts slowly (it waits for a sign from this test). Restart starts the new file, not the
# deleted one; while the new program starts, the old window answers and stays; once the new one
# has read the sound, the old one exits 0, and the temporary sound file is gone.
case_restart_after_an_upgrade_waits_for_the_new_window() {
    local home="$E2E_WORK/upgrade-home" app="$E2E_WORK/upgrade-app" go="$E2E_WORK/upgrade-go"
    copy_program "$app"
    lose_the_stream "$home" "$app"
    local box=$loss_box
    mkdir -p "$app/next"
    cp "$E2E_SYNTH_DIR/synth" "$app/next/synth"
    rm "$app/synth"
    # Waits a minute at most, so that a failed case leaves nothing running.
    cat >"$app/synth" <<END
#!/bin/sh
n=0
while [ ! -e "$go" ] && [ \$n -lt 1200 ]; do sleep 0.05; n=\$((n + 1)); done
exec "$app/next/synth" "\$@"
END
    chmod +x "$app/synth"
    e2e_activate "$box"
    xdotool key alt+r
    e2e_wait_unmapped "$box" 10
    # The new program waits: the old window is there and answers a right-click with its menu.
    sleep 0.5
    kill -0 "$synth_pid" || {
        e2e_fail "the old program ended before the new one read the sound"
        return 1
    }
    compgen -G "$XDG_RUNTIME_DIR/synth-restart-*" >/dev/null || {
        e2e_fail "no temporary sound file while the new program starts"
        return 1
    }
    e2e_activate "$synth_window"
    open_menu_at "${E2E_BACKGROUND[@]}" 10 || {
        e2e_fail "while the new program starts, the old window shows no menu on a right-click"
        return 1
    }
    e2e_key Escape
    touch "$go"
    expect_clean_exit 30 "after the new one was let start" "$home"
    local new_pid=""
    wait_new_program_window "$synth_pid" 30
    [[ $(readlink "/proc/$new_pid/exe") == "$app/next/synth" ]] || {
        e2e_fail "the new window is not the upgraded program: $(readlink "/proc/$new_pid/exe")"
        return 1
    }
    if compgen -G "$XDG_RUNTIME_DIR/synth-restart-*" >/dev/null; then
        e2e_fail "the restart left its sound file: $(ls "$XDG_RUNTIME_DIR"/synth-restart-*)"
        return 1
    fi
    e2e_close_window "$synth_window"
    e2e_log "restarted as the upgraded program $new_pid, which removed the sound file"
}

# The new program ends before it reads the sound: here the old one was given its display with
# --display, which a restart does not pass on, so the new one finds none. The old window stays
# and a box says why; the temporary sound file is gone and the old window closes normally.
case_restart_whose_new_program_dies_keeps_the_window() {
    local home="$E2E_WORK/dies-home" app="$E2E_WORK/dies-app"
    copy_program "$app"
    cat >"$app/without-display" <<'END'
#!/bin/sh
display=$DISPLAY
unset DISPLAY
exec ./synth --display="$display"
END
    chmod +x "$app/without-display"
    lose_the_stream "$home" "$app" ./without-display
    local box=$loss_box
    e2e_activate "$box"
    xdotool key alt+r
    e2e_wait_unmapped "$box" 10
    box=$(e2e_wait_window "^${E2E_ERROR_CAPTION}\$" 10) || {
        e2e_fail "no box says that the restart failed"
        return 1
    }
    kill -0 "$synth_pid" || {
        e2e_fail "the old program ended though the new one never read the sound"
        return 1
    }
    if compgen -G "$XDG_RUNTIME_DIR/synth-restart-*" >/dev/null; then
        e2e_fail "the failed restart left its sound file"
        return 1
    fi
    e2e_activate "$box"
    e2e_key Return
    e2e_wait_unmapped "$box" 10
    close_and_expect_exit "$home"
    e2e_log "the new program died: the old window stayed, told it, and closed normally"
}

# SIGTERM, SIGINT and SIGHUP, each sent while Ctrl+S saves the sound over and over: the program
# quits through its window's close, with status 0, and the folder holds the saved file, whole,
# and no hidden replacement file.
case_quit_signals_close_the_window_cleanly() {
    local home="$E2E_WORK/signals-home" folder="$E2E_WORK/signals" signal
    mkdir -p "$home" "$folder"
    for signal in TERM INT HUP; do
        cp examples/fm-bell.synth "$folder/kept.synth"
        local first
        first=$(stat -c %i "$folder/kept.synth")
        # A background job of a script starts with SIGINT ignored, which the program keeps, as
        # it must for nohup; a terminal's foreground program gets it.
        launch "$E2E_SYNTH_DIR" env "$home" --default-signal=INT ./synth "$folder/kept.synth"
        xdotool key --delay 2 --repeat 500 ctrl+s &
        local typist=$!
        e2e_pids+=("$typist")
        # A save replaces the file: a new inode.
        e2e_poll 10 0.01 replaced "$folder/kept.synth" "$first" || {
            e2e_fail "Ctrl+S saved nothing within 10 s"
            return 1
        }
        kill "-$signal" "$synth_pid"
        e2e_wait_exit "$synth_pid" 10 || {
            e2e_fail "the program still runs 10 s after SIG$signal"
            return 1
        }
        kill "$typist" 2>/dev/null || true
        wait "$typist" 2>/dev/null || true
        ((E2E_STATUS == 0)) || {
            e2e_fail "after SIG$signal the program exited with status $E2E_STATUS"
            return 1
        }
        local left
        left=$(find "$folder" -mindepth 1 -not -name kept.synth)
        [[ -z "$left" ]] || {
            e2e_fail "after SIG$signal the folder holds $left"
            return 1
        }
        check_saved_sound "$folder/kept.synth"
        e2e_log "SIG$signal during saves: status 0, the file whole, nothing left beside it"
    done
}

# Sends SIG$1 to the program while $2 is open; it must exit with status 0 within 10 s. $3 is the
# program's HOME, where its output is.
quit_with_open() {
    local signal=$1 what=$2 home=$3
    kill "-$signal" "$synth_pid"
    expect_clean_exit 10 "after SIG$signal with $what open" "$home"
    e2e_log "SIG$signal with $what open: status 0"
}

# Starts the program as launch does (HOME $1, arguments $2...), with SIGINT as a terminal's
# foreground program gets it: a background job of a script starts with SIGINT ignored, which
# the program keeps, as it must for nohup.
launch_signalable() {
    launch "$E2E_SYNTH_DIR" env "$1" --default-signal=INT ./synth "${@:2}"
}

# Waits up to 10 s until the program shows more than $1 windows.
wait_program_windows_above() {
    e2e_poll 10 0.05 program_windows_above "$1"
}

# The program shows more than $1 windows.
program_windows_above() {
    (($(program_windows) > $1))
}

# Waits for the box titled $1 that follows the chooser $2 of the same title.
wait_next_window() {
    local title=$1 before=$2
    e2e_poll 10 0.01 window_besides "$title" "$before" || {
        e2e_fail "no \"$title\" box after the chooser"
        return 1
    }
}

# A window titled $1 is visible besides window $2.
window_besides() {
    xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | grep -q -v -x -- "$2"
}

# SIGTERM, SIGINT or SIGHUP while a box, a chooser or a menu is open: the window went and the box
# stayed, answering it crashed the program, a box at start-up outlived the signal, and with a
# menu open the program ran on without a window. Whatever is open closes, choosing nothing, and
# the program exits 0; a save the chooser or the question would have made is not made, and the
# file it would have replaced stays as it was.
case_quit_signals_close_what_is_open() {
    local home="$E2E_WORK/open-home" folder="$E2E_WORK/open"
    mkdir -p "$home" "$folder"
    cp examples/fm-bell.synth "$folder/kept.synth"
    cp examples/fm-bell.synth "$folder/kept-as-it-was"
    launch_signalable "$home" "$folder/missing.synth"
    e2e_wait_window '^Cannot Open Sound$' 10 >/dev/null || {
        e2e_fail "no box about the missing sound file"
        return 1
    }
    quit_with_open TERM "the box at start-up" "$home" || return 1

    launch_signalable "$home"
    save_in_chooser ctrl+shift+s "$folder/$(head -c 250 /dev/zero | tr '\0' n)" "Ctrl+Shift+S" ||
        return 1
    e2e_wait_window '^Cannot Save Sound$' 10 >/dev/null || {
        e2e_fail "no box about the name too long"
        return 1
    }
    quit_with_open INT "a box" "$home" || return 1

    launch_signalable "$home"
    e2e_key ctrl+s
    e2e_wait_window '^Save Sound$' 10 >/dev/null || {
        e2e_fail "Ctrl+S showed no \"Save Sound\" chooser"
        return 1
    }
    quit_with_open HUP "the Save Sound chooser" "$home" || return 1

    # The chooser's own question about the name typed, and the window's about the name with
    # ".synth" added.
    local typed
    for typed in kept.synth kept; do
        launch_signalable "$home"
        e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
        e2e_key End
        save_in_chooser ctrl+s "$folder/$typed" "Ctrl+S" || return 1
        if [[ $typed == kept ]]; then
            wait_next_window "Save Sound" "$save_chooser" || return 1
        else
            # GTK's question is a window of its own, untitled, in front of the chooser.
            wait_program_windows_above 2 || {
                e2e_fail "no question whether $typed is to be replaced"
                return 1
            }
        fi
        quit_with_open TERM "the question whether $typed is to be replaced" "$home" || return 1
    done

    launch_signalable "$home"
    open_menu_at "${E2E_BACKGROUND[@]}" 10 || return 1
    quit_with_open INT "the background menu" "$home" || return 1

    launch_signalable "$home"
    open_menu_at "${E2E_OSC1_AMP[@]}" 10 || return 1
    quit_with_open HUP "a slider's menu" "$home" || return 1

    cmp -s "$folder/kept.synth" "$folder/kept-as-it-was" || {
        e2e_fail "kept.synth was replaced though the signal came before the answer"
        return 1
    }
    local left
    left=$(find "$folder" -mindepth 1 -not -name kept.synth -not -name kept-as-it-was)
    [[ -z "$left" ]] || {
        e2e_fail "the folder holds $left"
        return 1
    }
}

# SIGTERM while the lost stream's "Restart / Not Now" box is open: the program exits 0 and
# starts no other.
case_quit_signal_with_the_restart_box_open() {
    local home="$E2E_WORK/restart-box-home"
    lose_the_stream "$home" "$E2E_SYNTH_DIR" || return 1
    quit_with_open TERM "the Restart / Not Now box" "$home" || return 1
    sleep 1
    if xdotool search --onlyvisible --name "$E2E_WINDOW_PATTERN" >/dev/null 2>&1; then
        e2e_fail "a window is open after the signal: the program was restarted"
        return 1
    fi
    if compgen -G "$XDG_RUNTIME_DIR/synth-restart-*" >/dev/null; then
        e2e_fail "a restart's sound file is left: $(ls "$XDG_RUNTIME_DIR"/synth-restart-*)"
        return 1
    fi
}

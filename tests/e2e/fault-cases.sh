# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window and synth_pid are set by launch, in cases.sh
# End-to-end cases of faults met by a hostile user and a crashing program: boxes that must fit
# the screen and show words, file names the system refuses, signals, restarts. Sourced by
# scripts/test-e2e after cases.sh, whose helpers they use; each adds itself to E2E_CASES.

# Waits for the box captioned $1, prints its width and height, and dismisses it.
box_size() {
    local caption=$1 box
    box=$(e2e_wait_window "^${caption}\$" 10) || {
        e2e_fail "no \"$caption\" box appeared"
        return 1
    }
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$box" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    echo "$WIDTH $HEIGHT"
    e2e_activate "$box"
    e2e_key Return
    e2e_wait_unmapped "$box" 10 || {
        e2e_fail "the \"$caption\" box did not go away on Return"
        return 1
    }
}

# The box sized $1 x $2 fits the 1280x1024 screen.
box_fits() {
    ((${1:-99999} <= 1280 && ${2:-99999} <= 1024)) || {
        e2e_fail "a box of ${1}x${2} pixels does not fit the screen"
        return 1
    }
}

# A MIDI map of 20000 lines that are not understood, one of them 4000 characters long and one
# not UTF-8: the window shows, and one box that fits the screen. A sound file with a line of
# 4000 characters: a box that fits. A sound file named with bytes that are not UTF-8: the box
# says as much as for a plain name, not an empty box with only OK.
case_boxes_fit_and_show_words() {
    local home="$E2E_WORK/boxes-home" folder="$E2E_WORK/boxes"
    local map="$home/.config/brenlow-synth/midi-map"
    mkdir -p "$(dirname "$map")" "$folder"
    {
        printf 'oscAmp1 cc %s\n' "$(head -c 4000 /dev/zero | tr '\0' 7)"
        printf 'oscAmp2 caf\xe9 1\n'
        seq 1 19998 | sed 's/^/not a binding /'
    } >"$map"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    local size
    size=$(box_size "MIDI map")
    # shellcheck disable=SC2086 # width and height
    box_fits $size
    e2e_log "20000 bad map lines: a box of $size"
    e2e_activate "$synth_window"
    only_main_window_visible
    close_and_expect_exit "$home"
    rm -f "$map"

    printf 'oscAmp1=0.5\nosc%s=1\n' "$(head -c 4000 /dev/zero | tr '\0' A)" >"$folder/long.synth"
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$folder/long.synth"
    size=$(box_size "Cannot Open Sound")
    # shellcheck disable=SC2086
    box_fits $size
    e2e_log "a line of 4000 characters: a box of $size"
    close_and_expect_exit "$home"

    local plain strange
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$folder/cafe-missing.synth"
    plain=$(box_size "Cannot Open Sound")
    close_and_expect_exit "$home"
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$folder/caf"$'\xe9'"-missing.synth"
    strange=$(box_size "Cannot Open Sound")
    close_and_expect_exit "$home"
    # Same words but one character: as wide and as tall, give or take that character.
    ((${strange% *} * 10 >= ${plain% *} * 9 && ${strange#* } >= ${plain#* })) || {
        e2e_fail "a name not in UTF-8 gives a box of $strange, a plain one $plain"
        return 1
    }
    e2e_log "a name not in UTF-8: a box of $strange, as for a plain name ($plain)"
}
E2E_CASES+=(case_boxes_fit_and_show_words)

# Save As with a name of 250 bytes and no extension: with ".synth" appended the name passes the
# system's limit. A box says so and the window stays, with its sound; a shorter name then saves.
case_save_as_too_long_a_name() {
    local home="$E2E_WORK/long-name-home" folder="$E2E_WORK/long-name"
    mkdir -p "$home" "$folder"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    local name chooser
    name=$(head -c 250 /dev/zero | tr '\0' n)
    e2e_key ctrl+shift+s
    chooser=$(e2e_wait_window '^Save Sound$' 10) || {
        e2e_fail "Ctrl+Shift+S showed no \"Save Sound\" chooser"
        return 1
    }
    e2e_activate "$chooser"
    e2e_key ctrl+a
    xdotool type --delay 2 "$folder/$name"
    e2e_key Return
    e2e_dismiss_box "Cannot Save Sound"
    e2e_activate "$synth_window"
    kill -0 "$synth_pid" || {
        e2e_fail "the program ended"
        return 1
    }
    e2e_key ctrl+s
    chooser=$(e2e_wait_window '^Save Sound$' 10) || {
        e2e_fail "after the refused name, Ctrl+S showed no \"Save Sound\" chooser"
        return 1
    }
    e2e_activate "$chooser"
    e2e_key ctrl+a
    xdotool type --delay 5 "$folder/short"
    e2e_key Return
    wait_for_line "$folder/short.synth" oscAmp1=1
    only_main_window_visible
    close_and_expect_exit "$home"
    e2e_log "a name too long was told in a box; the sound then saved under a short one"
}
E2E_CASES+=(case_save_as_too_long_a_name)

# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window and synth_pid are set by launch, in scripts/lib/e2e-cases.sh
# End-to-end cases of sound files and the MIDI map: opening and saving through the choosers,
# files that are no sound, a locale with a decimal comma, names the system refuses, boxes that
# must fit the screen and show words.
# Sourced by scripts/test-e2e; tests/e2e/cases.sh lists every case in order.

# Waits up to 10 s until file $1 is no longer the file with inode $2: a save replaces it whole.
wait_replaced() {
    local file=$1 inode=$2
    e2e_poll 10 0.05 replaced "$file" "$inode" || {
        e2e_fail "$file was not saved anew within 10 s"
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
# 4000 characters, a name with 300 line breaks: boxes that fit. A sound file named with bytes
# that are not UTF-8: the box says as much as for a plain name, not an empty box with only OK.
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

    local broken
    printf -v broken 'line\n%.0s' {1..300}
    launch "$E2E_SYNTH_DIR" ./synth "$home" "$folder/${broken}missing.synth"
    size=$(box_size "Cannot Open Sound")
    # shellcheck disable=SC2086
    box_fits $size
    e2e_log "a name with 300 line breaks: a box of $size"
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

# Save As with a name of 250 bytes and no extension: with ".synth" appended the name passes the
# system's limit. A box says so and the window stays, with its sound; a shorter name then saves.
case_save_as_too_long_a_name() {
    local home="$E2E_WORK/long-name-home" folder="$E2E_WORK/long-name"
    mkdir -p "$home" "$folder"
    launch "$E2E_SYNTH_DIR" ./synth "$home"
    e2e_click "$synth_window" "${E2E_OSC1_AMP[@]}"
    e2e_key End
    local name
    name=$(head -c 250 /dev/zero | tr '\0' n)
    save_in_chooser ctrl+shift+s "$folder/$name" "Ctrl+Shift+S" || return 1
    e2e_dismiss_box "Cannot Save Sound"
    e2e_activate "$synth_window"
    kill -0 "$synth_pid" || {
        e2e_fail "the program ended"
        return 1
    }
    save_in_chooser ctrl+s "$folder/short" "after the refused name, Ctrl+S" || return 1
    wait_for_line "$folder/short.synth" oscAmp1=1
    only_main_window_visible
    close_and_expect_exit "$home"
    e2e_log "a name too long was told in a box; the sound then saved under a short one"
}

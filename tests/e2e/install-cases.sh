# shellcheck shell=bash
# shellcheck disable=SC2154 # synth_window is set by launch, in scripts/lib/e2e-cases.sh
# End-to-end cases of what cmake --install puts in place and of the installed commands, and of a
# newcomer's path from a fresh clone to the plugin.
# Sourced by scripts/test-e2e; tests/e2e/cases.sh lists every case in order.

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

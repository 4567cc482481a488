# shellcheck shell=bash
# Shared by scripts/test-e2e and scripts/measure: a private X server with a window manager,
# homes whose ALSA configuration captures what is played, the window's layout, and the steps a
# user takes with the mouse and keyboard. Source it; every function reports failure through its
# status.

# For the scripts that source this file.
# shellcheck disable=SC2034
{
    E2E_TITLE="Brenlow's Realtime Synth"
    # The main window's title as a pattern: the title may follow a sound file's name and a
    # mark of unsaved changes ("*fm-bell.synth — Brenlow's Realtime Synth").
    E2E_WINDOW_PATTERN="^[*]?(.+ — )?${E2E_TITLE}\$"
    E2E_MISUSE_CAPTION="Brenlow's Real Time Synth"
    E2E_ERROR_CAPTION="PortAudio Error"
    # Name of the ALSA device that writes what it plays into a file.
    E2E_CAPTURE_DEVICE=e2e_capture
    # The status of a case that cannot run here and says why (e2e_skip).
    E2E_SKIPPED=77
    # A case whose capture check failed while the JACK recorder saw xruns, or whose program
    # flagged output underflows while jackd reported a late client: the machine's load may have
    # lost the frames, so scripts/test-e2e runs it once more.
    E2E_RECORDER_XRUNS=76
}

# Processes started here that must not outlive the script; killed by e2e_cleanup.
e2e_pids=()

e2e_log() { printf '%s\n' "$*"; }
# Ends the case in a subshell of scripts/test-e2e as skipped, saying why.
e2e_skip() {
    printf 'SKIP: %s\n' "$*"
    exit "$E2E_SKIPPED"
}

# Milliseconds since the epoch, without a process: bash's clock (its decimal point is the
# locale's). Deadlines built on it, unlike on whole-second SECONDS, are as long as they say.
e2e_now_ms() {
    local now=${EPOCHREALTIME/[.,]/}
    echo $((now / 1000))
}
# Says why a check failed; fails. Under errexit a case ends right here, so whatever the
# message needs (a program's output) goes into it, or into e2e_fail_showing's.
e2e_fail() {
    printf 'FAIL: %s\n' "$*" >&2
    return 1
}
# As e2e_fail with the words $2..., followed by the text $1 (lines a program wrote).
e2e_fail_showing() {
    printf 'FAIL: %s\n%s\n' "${*:2}" "$1" >&2
    return 1
}

# Milliseconds in $1, given in seconds (2, 0.5) or in milliseconds (1500ms).
e2e_ms() {
    local time=$1
    if [[ "$time" == *ms ]]; then
        echo "${time%ms}"
        return
    fi
    local whole=${time%%.*} fraction=''
    [[ "$time" != *.* ]] || fraction=${time#*.}
    fraction="${fraction}000"
    echo $((10#${whole:-0} * 1000 + 10#${fraction:0:3}))
}

# Runs the command $3... every $2 seconds until it succeeds; fails once it has still not
# succeeded $1 (see e2e_ms) after the first try, which is always followed by a last one at the
# deadline. The command runs in this shell, so it may set the caller's variables (for its
# message), and as a condition, so a failing step inside it does not end the case. The one
# deadline loop of the scripts: on the millisecond clock, never on whole-second SECONDS.
e2e_poll() {
    # Names of their own: the command sees these variables, and may use names like "deadline".
    local e2e_poll_interval=$2 e2e_poll_deadline
    e2e_poll_deadline=$(($(e2e_now_ms) + $(e2e_ms "$1")))
    until "${@:3}"; do
        (($(e2e_now_ms) < e2e_poll_deadline)) || return 1
        sleep "$e2e_poll_interval"
    done
}

# The command $@ succeeds; what it writes is dropped.
e2e_quiet() {
    "$@" >/dev/null 2>&1
}

# Process $1 has ended (or never was).
e2e_gone() {
    ! kill -0 "$1" 2>/dev/null
}

# Runs capture-check with the arguments given. When it fails while the JACK recorder's log
# shows xruns, the case ends with E2E_RECORDER_XRUNS, saying so.
e2e_check_capture() {
    local out status=0 xruns
    out=$("$E2E_HELPERS/capture-check" "$@") || status=$?
    printf '%s\n' "$out"
    ((status != 0)) || return 0
    xruns=$(sed -n 's/^recorder-xruns=//p' <<<"$out")
    if ((${xruns:-0} > 0)); then
        printf 'RERUN: the capture check failed and the JACK recorder saw %s xrun(s)\n' "$xruns"
        exit "$E2E_RECORDER_XRUNS"
    fi
    return "$status"
}

# Kills what this script started, newest first, each by its own process id: asked to end first,
# forced after two seconds (a JACK server after ten: forced, it would keep its slot in /dev/shm).
e2e_cleanup() {
    local i pid patience
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        kill -0 "$pid" 2>/dev/null || continue
        kill "$pid" 2>/dev/null || true
        patience=2
        [[ "$pid" != "${e2e_jack_pid:-}" ]] || patience=10
        e2e_poll "$patience" 0.02 e2e_gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    e2e_pids=()
}

# Builds the helper programs (capture-check, pa-probe, shell-layout, jack-midi-sender) in the
# CMake build folder $1 and links them into folder $2.
e2e_build_helpers() {
    local build=$1 out=$2
    cmake --build "$build" -j "$(nproc)" --target capture-check pa-probe shell-layout \
        jack-midi-sender >/dev/null || return 1
    local helpers
    helpers=$(cd "$build/tests/e2e" && pwd) || return 1
    ln -sf "$helpers/capture-check" "$helpers/pa-probe" "$helpers/shell-layout" \
        "$helpers/jack-midi-sender" "$out/"
}

# Defines the window's click points and the benchmark's rich setting as slider positions
# (E2E_START_BUTTON, E2E_RICH_SLIDERS, ...; see tests/e2e/ShellLayout.cpp), as shell-layout in
# the helper folder $1 prints them from the layout the window is built from.
e2e_load_layout() {
    local helpers=$1
    "$helpers/shell-layout" >"$helpers/layout.sh" || {
        e2e_fail "shell-layout could not print the window's layout"
        return 1
    }
    # shellcheck source=/dev/null
    source "$helpers/layout.sh"
}

# Starts a virtual X server on a free display and exports DISPLAY; with "wm" as $2 also starts
# the window manager. $3 is the screen's size, 1280x1024x24 unless given.
e2e_start_x() {
    local work=$1 with_wm=${2:-} screen=${3:-1280x1024x24}
    local fifo="$work/displayfd"
    mkfifo "$fifo"
    # -noreset: the server would otherwise reset when its last client leaves, refusing newcomers
    # meanwhile.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" \
        >"$work/xvfb.log" 2>&1 &
    e2e_pids+=($!)
    local number
    if ! read -r -t 20 number <"$fifo"; then
        e2e_fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$number"
    # On a Wayland desktop GTK would otherwise open the windows there, not on this server.
    unset WAYLAND_DISPLAY
    export GDK_BACKEND=x11
    # The display number can come before the server takes connections.
    e2e_poll 20 0.05 e2e_quiet xdpyinfo || {
        e2e_fail "Xvfb does not take connections on $DISPLAY: $(cat "$work/xvfb.log")"
        return 1
    }
    if [[ "$with_wm" == wm ]]; then e2e_start_wm "$work"; fi
}

# Starts openbox on DISPLAY: closing a window the way a user does is a request to the window
# manager, and so is giving a window the focus.
e2e_start_wm() {
    local work=$1
    mkdir -p "$work/wm-home"
    HOME="$work/wm-home" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    e2e_pids+=($!)
    e2e_poll 20 0.05 e2e_quiet wmctrl -m || {
        e2e_fail "openbox did not start: $(cat "$work/openbox.log")"
        return 1
    }
}

# Starts weston, a Wayland compositor, in a window of the X server on DISPLAY, its output
# $3 x $4 pixels at scale $2, drawn without a GPU, with a plain background of colour $5 (as
# 0xAARRGGBB) and no panel. Its runtime folder is $1/runtime, private to it; sets
# e2e_wayland_runtime and e2e_wayland_socket for the clients (WAYLAND_DISPLAY), weston_pid, and
# e2e_weston_window, the X window it draws into. Fails, with weston's own words, where it cannot
# start.
e2e_start_weston() {
    local work=$1 scale=$2 width=$3 height=$4 background=$5
    e2e_weston_work=$work
    e2e_wayland_runtime="$work/runtime"
    e2e_wayland_socket=e2e-weston
    mkdir -p "$e2e_wayland_runtime"
    chmod 700 "$e2e_wayland_runtime"
    # An image that cannot be read leaves the background its plain colour. Without animations a
    # window shows whole at once and a closed one goes at once.
    cat >"$work/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-image=none
background-color=$background
panel-position=none
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
    XDG_RUNTIME_DIR="$e2e_wayland_runtime" weston --config="$work/weston.ini" \
        --backend=x11-backend.so --use-pixman --socket="$e2e_wayland_socket" \
        --width="$width" --height="$height" --scale="$scale" >"$work/weston.log" 2>&1 &
    weston_pid=$!
    e2e_pids+=("$weston_pid")
    if ! e2e_poll 20 0.05 e2e_weston_ready_or_gone || e2e_gone "$weston_pid"; then
        e2e_fail "weston did not start: $(cat "$work/weston.log")"
        return 1
    fi
    e2e_weston_size="${width}x$height"
}

# weston (weston_pid) takes clients and shows its window, which goes into e2e_weston_window;
# or it has ended.
e2e_weston_ready_or_gone() {
    e2e_gone "$weston_pid" && return 0
    [[ -S "$e2e_wayland_runtime/$e2e_wayland_socket" ]] &&
        e2e_weston_window=$(xdotool search --onlyvisible --class '^Weston Compositor$' \
            2>/dev/null | head -n 1) && [[ -n "$e2e_weston_window" ]]
}

# Prints where the window's client area, the pixels of the window's own grey (E2E_WINDOW_GREY,
# from e2e_load_layout), lies in weston's output as shown now, as WxH+X+Y in output pixels;
# nothing without such pixels. Keeps the picture, less its right and bottom edges where weston
# draws the parked pointer (e2e_wayland_park_pointer), in $1.
e2e_wayland_client_area() {
    local file=$1
    local width=${e2e_weston_size%x*} height=${e2e_weston_size#*x} margin=24
    local grey="rgb($E2E_WINDOW_GREY,$E2E_WINDOW_GREY,$E2E_WINDOW_GREY)"
    import -window "$e2e_weston_window" -crop "$((width - margin))x$((height - margin))+0+0" \
        +repage "$file" 2>/dev/null || return 0
    local area
    area=$(convert "$file" -fill black +opaque "$grey" -fill white -opaque "$grey" -format %@ \
        info: 2>/dev/null) || return 0
    [[ "$area" == 0x0* ]] || echo "$area"
}

# Moves weston's pointer to the output's last pixel, outside every window: weston draws it there,
# past the pictures of e2e_wayland_client_area. The X pointer comes in from beyond weston's
# window (the screen is larger): weston follows it only from its entering on.
e2e_wayland_park_pointer() {
    local width=${e2e_weston_size%x*} height=${e2e_weston_size#*x}
    xdotool mousemove --window "$e2e_weston_window" $((width + 20)) $((height + 20)) sleep 0.1 \
        mousemove --window "$e2e_weston_window" $((width - 1)) $((height - 1))
}

# Drags with the left button in weston's output from ($1, $2) to ($3, $4), in output pixels and
# in steps, as a hand does: weston moves or resizes a window only from when GTK, some way into
# the drag, has asked it to.
e2e_wayland_drag() {
    local from_x=$1 from_y=$2 to_x=$3 to_y=$4
    local steps=(mousemove --window "$e2e_weston_window" "$from_x" "$from_y" mousedown 1) step
    for ((step = 1; step <= 10; step++)); do
        steps+=(sleep 0.1 mousemove --window "$e2e_weston_window"
            $((from_x + (to_x - from_x) * step / 10)) $((from_y + (to_y - from_y) * step / 10)))
    done
    xdotool "${steps[@]}" sleep 0.2 mouseup 1
}

# Waits up to $2 seconds until the client area that weston shows measures $1 (WxH, in output
# pixels); fails with the size last seen.
e2e_wayland_wait_client_area() {
    local expected=$1 timeout=$2 seen=''
    e2e_poll "$timeout" 0.2 e2e_wayland_client_area_is "$expected" || {
        e2e_fail "the client area is not $expected (last seen: ${seen:-none})"
        return 1
    }
}

# The client area that weston shows measures $1 (WxH); sets the caller's seen to where it lies.
e2e_wayland_client_area_is() {
    seen=$(e2e_wayland_client_area "$e2e_weston_work/client-area.png") &&
        [[ "${seen%%+*}" == "$1" ]]
}

# Waits up to $3 seconds until weston shows a window whose client area measures $2 (WxH, in
# output pixels; "any": whatever it measures once the window stands still after the drag below)
# and saves it to $1: the window with its title bar and shadow, cut from the plain background.
# The output's scale is $4. weston may place a window partly beyond the output's edge: once it
# stands still the window is dragged to the top left, as a user does (Super and the left
# button). Fails with the size last seen.
e2e_wayland_window_shot() {
    local file=$1 expected=$2 timeout=$3 scale=$4
    local seen='' before='' dragged=0
    e2e_wayland_park_pointer
    e2e_poll "$timeout" 0.2 e2e_wayland_shot_step || {
        e2e_fail "weston shows no window whose client area is $expected (last seen: ${seen:-none})"
        return 1
    }
    # The window lies within this much of its client area: title bar, status bar and shadow.
    local room=$((80 * scale)) width height x y
    IFS=x+ read -r width height x y <<<"$seen"
    local left=$((x > room ? x - room : 0)) top=$((y > room ? y - room : 0))
    convert "$file.full.png" -crop "$((x - left + width + room))x$((y - top + height + room))+$left+$top" \
        +repage -trim +repage "$file"
    rm -f "$file.full.png"
}

# One look of e2e_wayland_window_shot, with its variables: succeeds when the window shows as
# expected; while it stands still short of that, drags it in.
e2e_wayland_shot_step() {
    seen=$(e2e_wayland_client_area "$file.full.png")
    [[ "${seen%%+*}" == "$expected" ]] && return 0
    [[ "$expected" == any && -n "$seen" && "$seen" == "$before" ]] && ((dragged > 0)) && return 0
    # Dragged with the Super key held: weston moves the window itself, grabbed anywhere, even
    # with its title bar beyond the output's edge.
    if [[ -n "$seen" && "$seen" == "$before" ]] && ((dragged < 3)); then
        local x y
        IFS=+ read -r _ x y <<<"$seen"
        e2e_log "  the window's client area shows as $seen in weston's output: dragged in"
        xdotool keydown super
        e2e_wayland_drag $((x + 4 * scale)) $((y + 4 * scale)) $((160 * scale)) $((120 * scale))
        xdotool keyup super
        e2e_wayland_park_pointer
        dragged=$((dragged + 1))
        seen=''
    fi
    before=$seen
    return 1
}

# Makes a home directory $1 whose ALSA configuration adds an output device that writes every
# frame it plays, unconverted (float32, stereo, 44100 Hz), to the raw file $2. It plays into the
# null device, so it is not paced in real time: runs that play must be short.
e2e_make_capture_home() {
    local home=$1 file=$2
    mkdir -p "$home/.config/pulse"
    # No sound server is started behind the tests' back.
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    # asym with only a playback side: an output-only device, whichever rule the window's list
    # follows. plug with the slave's format fixed to the stream's is a pass-through.
    cat >"$home/.asoundrc" <<EOF
pcm.$E2E_CAPTURE_DEVICE {
    type asym
    playback.pcm {
        type plug
        slave {
            pcm {
                type file
                slave.pcm "null"
                file "$file"
                format "raw"
            }
            format FLOAT_LE
            channels 2
            rate 44100
        }
    }
}
EOF
}

# Starts a private PulseAudio server with a null sink, paced in real time as a sound card is,
# for clients whose HOME is $2, its runtime folder under $1; exports XDG_RUNTIME_DIR so that
# clients started from here find it. ALSA's "pulse" device then plays into it.
e2e_start_pulse() {
    local work=$1 home=$2
    local runtime="$work/pulse-runtime"
    mkdir -p "$home/.config/pulse" "$runtime"
    chmod 700 "$runtime"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    HOME="$home" XDG_RUNTIME_DIR="$runtime" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --load="module-null-sink sink_name=e2e_null" \
        --load="module-native-protocol-unix" >"$work/pulseaudio.log" 2>&1 &
    e2e_pids+=($!)
    e2e_poll 20 0.05 test -S "$runtime/pulse/native" || {
        e2e_fail "PulseAudio did not start: $(cat "$work/pulseaudio.log")"
        return 1
    }
    export XDG_RUNTIME_DIR="$runtime"
}

# Prints the row (from 0) of device $2 in the window's device list for the current HOME, asking
# PortAudio through the helpers built into $1.
e2e_device_row() {
    local helpers=$1 name=$2
    local row
    row=$("$helpers/pa-probe" rows 2>/dev/null | grep -n -x -F -- "$name" | head -n 1 | cut -d: -f1)
    [[ -n "$row" ]] || {
        e2e_fail "PortAudio does not list \"$name\" as an output device"
        return 1
    }
    echo $((row - 1))
}

# Waits up to 10 s until the place of the logo (E2E_LOGO_CROP) in window $1 shows more than
# plain background, i.e. Logo.bmp was found, read and drawn: a logo the toolkit could not read
# it reports in a box, and it never draws.
e2e_logo_shown() {
    e2e_poll 10 0.1 e2e_logo_drawn "$1" || {
        e2e_fail "the logo's place shows plain background: no Logo.bmp in the working folder?"
        return 1
    }
}

# The place of the logo in window $1 shows more than one colour.
e2e_logo_drawn() {
    local colours
    colours=$(import -window "$1" -crop "$E2E_LOGO_CROP" +repage -format %k info: 2>/dev/null ||
        echo 0)
    ((colours > 1))
}

# Prints the id of the visible window whose title matches the regular expression $1, waiting up
# to $2 seconds for it.
e2e_wait_window() {
    local pattern=$1 timeout=$2 id=''
    e2e_poll "$timeout" 0.01 e2e_visible_window "$pattern" || return 1
    echo "$id"
}

# A window whose title matches the regular expression $1 is visible; sets the caller's id to it.
e2e_visible_window() {
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n "$id" ]]
}

# Waits up to $2 seconds until window $1 is no longer visible.
e2e_wait_unmapped() {
    e2e_poll "$2" 0.01 e2e_not_visible "$1"
}

# Window $1 is not visible.
e2e_not_visible() {
    ! xdotool search --onlyvisible --name . 2>/dev/null | grep -q -x -- "$1"
}

# Gives window $1 the keyboard focus.
e2e_activate() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
}

# Left click at the client coordinates ($2, $3) of window $1.
e2e_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Selects row $2 (from 0) of the device list in window $1 as a user does: a click on the first
# row, then Down once per row.
e2e_select_row() {
    local window=$1 row=$2
    local keys=() i
    for ((i = 0; i < row; i++)); do keys+=(Down); done
    e2e_click "$window" "${E2E_FIRST_ROW[@]}"
    if ((row > 0)); then e2e_key "${keys[@]}"; fi
}

# Moves every slider of the benchmark's rich setting (E2E_RICH_SLIDERS) in window $1 with the
# keyboard: a click at its left end focuses it (leaving it at 0), then Home, and Right once per
# step.
e2e_set_rich_setting() {
    local window=$1 entry x y position
    for entry in "${E2E_RICH_SLIDERS[@]}"; do
        read -r x y position <<<"$entry"
        e2e_click "$window" "$x" "$y"
        xdotool key Home
        ((position == 0)) || xdotool key --delay 2 --repeat "$position" Right
    done
}

# Presses keys on whatever has the focus.
e2e_key() {
    xdotool key --delay 30 "$@"
}

# Waits for a message box captioned $1 (the text, not a pattern), dismisses it with Return as
# a user does, and waits until it is gone.
e2e_dismiss_box() {
    local caption=$1
    local box
    box=$(e2e_wait_window "^${caption}\$" 10) || {
        e2e_fail "no \"$caption\" box appeared"
        return 1
    }
    e2e_activate "$box"
    e2e_key Return
    e2e_wait_unmapped "$box" 10 || {
        e2e_fail "the \"$caption\" box did not go away on Return"
        return 1
    }
}

# Asks the window manager to close window $1, as the title bar's close button does.
e2e_close_window() {
    wmctrl -i -c "$1"
}

# Waits up to $2 seconds for process $1 (a child of this shell) to exit and puts its exit status
# into E2E_STATUS; fails, leaving the process to e2e_cleanup, if it is still running then. Not
# for command substitution: only this shell can collect its child's status.
e2e_wait_exit() {
    local pid=$1 timeout=$2
    e2e_poll "$timeout" 0.02 e2e_gone "$pid" || return 1
    # shellcheck disable=SC2034 # for the caller
    E2E_STATUS=0
    wait "$pid" || E2E_STATUS=$?
}

# Validates the desktop entry $1: any finding of desktop-file-validate fails, since it exits 0
# on errors it calls "will be fatal in the future" and on every warning.
e2e_validate_desktop_entry() {
    local findings status=0
    findings=$(desktop-file-validate "$1" 2>&1) || status=$?
    [[ $status -eq 0 && -z "$findings" ]] || {
        e2e_fail "desktop-file-validate $1 (status $status): $findings"
        return 1
    }
}

# Size of file $1 in bytes, 0 when it does not exist.
e2e_size() {
    if [[ -e "$1" ]]; then stat -c %s "$1"; else echo 0; fi
}

# Makes the German locale de_DE.UTF-8, whose decimal point is a comma, in folder $1 with
# localedef (from the locales package's sources; no root needed) and prints the folder for
# LOCPATH. Made once per folder.
e2e_make_decimal_comma_locale() {
    local folder=$1
    if [[ ! -d "$folder/de_DE.UTF-8" ]]; then
        mkdir -p "$folder"
        # localedef warns, with status 1, about details of no matter here; the check below tells.
        localedef -i de_DE -f UTF-8 "$folder/de_DE.UTF-8" >/dev/null 2>&1 || true
    fi
    [[ $(LOCPATH=$folder LC_ALL=de_DE.UTF-8 /usr/bin/printf '%.1f' 0.5) == "0,5" ]] || {
        e2e_fail "localedef could not make de_DE.UTF-8 in $folder (is the locales package installed?)"
        return 1
    }
    echo "$folder"
}

# Prints the path of PipeWire's ALSA plugin. Debian's pipewire-alsa conflicts with pulseaudio,
# which other cases need, so the package is not installed: it is fetched once from the Debian
# archive and unpacked into a cache folder (SYNTH_E2E_CACHE, default ~/.cache/brenlow-synth-e2e).
# The machine's package lists may be missing or older than the archive (scripts/install-deps
# updates them only when it installs something): then the cache gets lists of its own, which
# needs no root.
e2e_pipewire_alsa_plugin() {
    local cache=${SYNTH_E2E_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brenlow-synth-e2e}
    local plugin
    plugin=$(find "$cache/pipewire-alsa" -name libasound_module_pcm_pipewire.so 2>/dev/null |
        head -n 1)
    if [[ -z "$plugin" ]]; then
        rm -rf "$cache/download"
        mkdir -p "$cache/download" "$cache/lists/partial"
        local own_lists=(-o "Dir::State::Lists=$cache/lists" -o Dir::Cache::pkgcache=
            -o Dir::Cache::srcpkgcache=)
        (cd "$cache/download" && apt-get download pipewire-alsa >"$cache/fetch.log" 2>&1) ||
            (cd "$cache/download" && apt-get "${own_lists[@]}" update >>"$cache/fetch.log" 2>&1 &&
                apt-get "${own_lists[@]}" download pipewire-alsa >>"$cache/fetch.log" 2>&1) || {
            e2e_fail "the PipeWire cases need PipeWire's ALSA plugin, which cannot be installed" \
                "beside pulseaudio: fetching the pipewire-alsa package from the Debian archive" \
                "failed, with the machine's package lists and after an update of lists of its" \
                "own ($cache/fetch.log: $(tail -n 2 "$cache/fetch.log" | tr '\n' ' '))"
            return 1
        }
        dpkg-deb -x "$cache"/download/pipewire-alsa_*.deb "$cache/pipewire-alsa" || return 1
        plugin=$(find "$cache/pipewire-alsa" -name libasound_module_pcm_pipewire.so | head -n 1)
    fi
    [[ -n "$plugin" ]] || {
        e2e_fail "the pipewire-alsa package holds no ALSA plugin"
        return 1
    }
    echo "$plugin"
}

# Adds ALSA's "pipewire" device, through the plugin $2, to the ALSA configuration of home $1.
e2e_add_pipewire_device() {
    local home=$1 plugin=$2
    mkdir -p "$home/.config/pulse"
    echo "autospawn = no" >"$home/.config/pulse/client.conf"
    cat >>"$home/.asoundrc" <<ASOUND
pcm_type.pipewire { lib "$plugin" }
pcm.pipewire { type pipewire }
ASOUND
}

# Starts a private PipeWire with its session manager and a null sink, paced in real time, for
# clients whose HOME is $2, its runtime folder under $1 (kept when it is started again);
# exports XDG_RUNTIME_DIR. Sets pipewire_pid.
e2e_start_pipewire() {
    local work=$1 home=$2
    local runtime="$work/pipewire-runtime"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime"
    # The socket of a server that was ended before.
    rm -f "$runtime/pipewire-0"
    # A D-Bus session of its own, kept when the servers start again: the session manager ends
    # without one, and the desktop's (if any) must not learn of these servers.
    if [[ ! -S "$runtime/bus" ]]; then
        dbus-daemon --session --nofork --address="unix:path=$runtime/bus" >"$work/dbus.log" 2>&1 &
        e2e_pids+=($!)
    fi
    e2e_poll 20 0.05 test -S "$runtime/bus" || {
        e2e_fail "dbus-daemon did not start: $(cat "$work/dbus.log")"
        return 1
    }
    local bus="unix:path=$runtime/bus"
    HOME="$home" DBUS_SESSION_BUS_ADDRESS="$bus" pipewire >"$work/pipewire.log" 2>&1 &
    pipewire_pid=$!
    e2e_pids+=("$pipewire_pid")
    e2e_poll 20 0.05 test -S "$runtime/pipewire-0" || {
        e2e_fail "PipeWire did not start: $(cat "$work/pipewire.log")"
        return 1
    }
    HOME="$home" DBUS_SESSION_BUS_ADDRESS="$bus" wireplumber >"$work/wireplumber.log" 2>&1 &
    wireplumber_pid=$!
    e2e_pids+=("$wireplumber_pid")
    HOME="$home" pw-cli create-node adapter '{ factory.name=support.null-audio-sink
        node.name=e2e_null media.class=Audio/Sink object.linger=1
        audio.position=[FL FR] }' >/dev/null
}

# Starts a JACK server with the dummy driver (paced in real time) under a name of this run's
# own, which it exports as JACK_DEFAULT_SERVER (the same name when started again), at
# e2e_jack_rate frames a second (44100 unless set), and waits until it takes clients. Sets
# jack_pid. Stop it with SIGTERM: a server killed with SIGKILL keeps its slot in /dev/shm.
e2e_start_jack() {
    local work=$1 name
    export JACK_NO_AUDIO_RESERVATION=1
    if [[ -n "${e2e_jack_name:-}" ]]; then
        e2e_try_jack "$work" "$e2e_jack_name" && return 0
        e2e_fail "jackd did not start: $(cat "$work/jackd.log")"
        return 1
    fi
    # Names from a small pool, the same on every run: jackd takes back the /dev/shm slot of a
    # dead server of its own name, so a server that was ever killed outright (its slot stays
    # taken, and after eight taken slots no server starts on the machine) costs nothing once
    # its name comes round again. A name whose server lives belongs to a run beside this one.
    for name in e2e-synth-{0..7}; do
        # jack_wait -c exits 0 either way; it says "running" or "not running".
        [[ $(JACK_DEFAULT_SERVER=$name jack_wait -c 2>/dev/null) == running ]] && continue
        if e2e_try_jack "$work" "$name"; then
            e2e_jack_name=$name
            return 0
        fi
    done
    e2e_fail "jackd did not start under any of the names e2e-synth-0 to 7: $(cat "$work/jackd.log")"
    return 1
}

# Starts jackd under the name $2 and waits until it takes clients; on failure leaves nothing
# running. Sets jack_pid, e2e_jack_pid and JACK_DEFAULT_SERVER.
e2e_try_jack() {
    local work=$1 name=$2
    export JACK_DEFAULT_SERVER=$name
    # Real-time threads for the server and its clients, so that the machine's other work seldom
    # makes a cycle late: a late cycle is an xrun, which PortAudio passes on to the program as
    # an output underflow, and after which the recorder may miss cycles. A client still late is
    # waited for 5 s (500 ms by default) before the graph goes on without it.
    jackd -R -t 5000 -d dummy -r "${e2e_jack_rate:-44100}" -p 256 \
        >"$work/jackd.log" 2>&1 &
    jack_pid=$!
    # e2e_cleanup gives it longer to end.
    e2e_jack_pid=$jack_pid
    e2e_pids+=("$jack_pid")
    # The server that answers must be this one: a run beside this one may have taken the name
    # a moment ago, and then this jackd ends.
    if jack_wait -w -t 20 >/dev/null 2>&1 && sleep 0.2 && kill -0 "$jack_pid" 2>/dev/null; then
        return 0
    fi
    kill -TERM "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
    e2e_jack_pid=
    return 1
}

# Ends a process this shell started, with process id $1 (none when empty): a server, a recorder,
# a program. SIGTERM, as a session ends it, then waits up to 10 s until it has exited. Never
# SIGKILL: a JACK server killed outright keeps its slot in /dev/shm, and after eight such slots
# none starts.
e2e_stop_process() {
    local pid=$1
    [[ -n "$pid" ]] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    e2e_poll 10 0.02 e2e_gone "$pid" || {
        e2e_fail "process $pid still runs 10 s after SIGTERM"
        return 1
    }
    wait "$pid" 2>/dev/null || true
    [[ "$pid" != "${e2e_jack_pid:-}" ]] || e2e_jack_pid=
}

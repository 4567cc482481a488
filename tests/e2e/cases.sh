# shellcheck shell=bash
# The one ordered list of the end-to-end cases, run by scripts/test-e2e. The cases are functions,
# one each, in files by theme beside this one (window, install, files, audio-server, quit-restart,
# midi, plugin); the helpers they share are in scripts/lib/e2e-cases.sh. scripts/test-e2e sources
# scripts/lib/e2e.sh and those, loads the window's layout and sets up, before a case runs:
#   E2E_BUILD      the CMake build folder, with synth and synth-render built
#   E2E_SYNTH_DIR  the folder of the built synth, which holds its logo
#   E2E_RENDER     the built synth-render
#   E2E_WORK       a scratch folder, deleted afterwards
#   E2E_HELPERS    the folder of the helper programs (capture-check, pa-probe, shell-layout,
#                  jack-midi-sender)
#   E2E_SOURCE     the top of the source tree, also the working folder of every case
# and a virtual X server with a window manager. Each case runs in a subshell with errexit on.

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
    case_midi_pipewire_jack_comes_back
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
    case_boxes_fit_and_show_words
    case_save_as_too_long_a_name
    case_restart_after_an_upgrade_waits_for_the_new_window
    case_restart_whose_new_program_dies_keeps_the_window
    case_quit_signals_close_the_window_cleanly
    case_quit_signals_close_what_is_open
    case_quit_signal_with_the_restart_box_open
    case_start_after_the_jack_server_restarted
    case_a_jack_server_started_later_is_offered
    case_record_while_playing
)

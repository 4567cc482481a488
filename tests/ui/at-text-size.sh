#!/usr/bin/env bash
# Runs a program on an X server of its own at a larger text size, as a user with larger text
# sees the window:
#   at-text-size.sh dpi N PROGRAM [ARG...]    Xft.dpi N, set with xrdb before PROGRAM starts
#   at-text-size.sh font N PROGRAM [ARG...]   GTK's font "Sans N" (settings.ini)
# A private server, since xrdb changes the whole display and other tests share the main one.
# Sets SYNTH_TEST_LARGER_TEXT=1 for the program.
set -euo pipefail

if [[ $# -lt 3 || ( "$1" != dpi && "$1" != font ) ]]; then
    echo "usage: $0 dpi|font SIZE PROGRAM [ARG...]" >&2
    exit 2
fi
kind=$1
size=$2
shift 2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Without an XSETTINGS manager, GTK reads Xft.dpi from the X resources and its font from
# settings.ini under XDG_CONFIG_HOME.
mkdir -p "$scratch/config/gtk-3.0"
resources="$scratch/resources"
: >"$resources"
if [[ $kind == dpi ]]; then
    echo "Xft.dpi: $size" >"$resources"
else
    printf '[Settings]\ngtk-font-name = Sans %s\n' "$size" >"$scratch/config/gtk-3.0/settings.ini"
fi

export XDG_CONFIG_HOME="$scratch/config"
export SYNTH_TEST_LARGER_TEXT=1
# -noreset: the resources set by xrdb would go with the server's reset when xrdb disconnects.
# shellcheck disable=SC2016 # the inner bash expands its own arguments
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    bash -c 'xrdb -override "$1" && shift && exec "$@"' bash "$resources" "$@"

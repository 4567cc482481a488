#!/usr/bin/env bash
# Runs a program on an X server of its own at a larger text size, as a user with larger text
# sees the window:
#   at-text-size.sh dpi N PROGRAM [ARG...]    Xft.dpi N, set with xrdb before PROGRAM starts
#   at-text-size.sh font N PROGRAM [ARG...]   GTK's font "Sans N" (settings.ini)
# A private server, since xrdb changes the whole display and other tests share the main one.
# Sets SYNTH_TEST_LARGER_TEXT=1 for the program, and SYNTH_TEST_TEXT_FACTOR to how much larger
# the text is: N/96 for Xft.dpi N, N/10 for a font of N points (GTK's default is Sans 10). As it
# provides the display, it makes a skipped test fail (SYNTH_TEST_NO_SKIPS=1,
# SYNTH_TEST_REQUIRE_DISPLAY=1).
# shellcheck source-path=SCRIPTDIR/../..
set -euo pipefail

if [[ $# -lt 3 || ("$1" != dpi && "$1" != font) ]]; then
    echo "usage: $0 dpi|font SIZE PROGRAM [ARG...]" >&2
    exit 2
fi
kind=$1
size=$2
shift 2

root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/lib/e2e.sh
source "$root/scripts/lib/e2e.sh"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT

# The server picks a free display itself, so parallel runs never race for one.
e2e_start_x "$work"

# Without an XSETTINGS manager, GTK reads Xft.dpi from the X resources and its font from
# settings.ini under XDG_CONFIG_HOME.
mkdir -p "$work/config/gtk-3.0"
if [[ $kind == dpi ]]; then
    echo "Xft.dpi: $size" >"$work/resources"
    xrdb -override "$work/resources"
else
    printf '[Settings]\ngtk-font-name = Sans %s\n' "$size" >"$work/config/gtk-3.0/settings.ini"
fi

export XDG_CONFIG_HOME="$work/config"
export SYNTH_TEST_LARGER_TEXT=1 SYNTH_TEST_NO_SKIPS=1 SYNTH_TEST_REQUIRE_DISPLAY=1
SYNTH_TEST_TEXT_FACTOR=$(awk -v size="$size" -v base="$([[ $kind == dpi ]] && echo 96 || echo 10)" \
    'BEGIN { printf "%.4f", size / base }')
export SYNTH_TEST_TEXT_FACTOR
"$@"

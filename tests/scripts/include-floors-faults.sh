#!/usr/bin/env bash
# include-floors.sh must catch each kind of include out of place, and pass a tree that keeps to
# its floors: a small tree with one fault of each kind, then the same tree mended.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/include-floors.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{dsp,engine,audio,midi,ui}
touch "$tree"/dsp/Sine.h "$tree"/midi/MidiMap.h "$tree"/ui/Frame.h
printf '#include "dsp/Sine.h"\n#include <cmath>\n' >"$tree/engine/Block.h"
printf '#include "engine/Block.h"\n#include "audio/Stream.h"\n' >"$tree/audio/Stream.h"

expect_fault() {
    local file=$1 include=$2 words=$3 out
    printf '#include "%s"\n' "$include" >>"$tree/$file"
    if out=$("$check" "$tree" 2>&1); then
        echo "FAIL: \"$include\" in $file passed" >&2
        exit 1
    fi
    [[ $out == *"$file:"*"$words"* ]] || {
        echo "FAIL: \"$include\" in $file: expected \"$words\", got: $out" >&2
        exit 1
    }
    sed -i '$d' "$tree/$file"
    "$check" "$tree" >/dev/null
    echo "caught: \"$include\" in $file ($words)"
}

"$check" "$tree" >/dev/null
expect_fault engine/Block.h ui/Frame.h "engine reaches up or across to ui"
expect_fault audio/Stream.h midi/MidiMap.h "audio reaches up or across to midi"
expect_fault dsp/Sine.h Sine.h "does not name its room"
expect_fault engine/Block.h engine/Missing.h "is not a file of the source tree"
expect_fault ui/Frame.h vendor/Thing.h "does not name its room"

#!/usr/bin/env bash
# The LV2 tools' view of the bundle: lv2_validate finds no error in its metadata; lv2ls lists the
# plugin; lv2info shows an instrument with 35 control inputs (the 34 settings and the mode), two
# audio outputs, a MIDI input and a preset per example sound; lv2bench runs it.
#
#   tests/plugin/lv2-tools.sh BUNDLE_FOLDER EXAMPLES_FOLDER
set -euo pipefail
bundle=$1
examples=$2
uri=http://brenlow.example/lv2/brenlow-synth

fail() {
    echo "lv2-tools: $*" >&2
    exit 1
}

# Our bundle's folder first, then the system's LV2 folder (its core bundle names the classes).
LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2"
export LV2_PATH

validation=$(lv2_validate "$bundle"/*.ttl 2>&1) || fail "lv2_validate failed: $validation"
grep -q '^Found 0 errors' <<<"$validation" || fail "lv2_validate: $validation"
if grep -qi '^error' <<<"$validation"; then fail "lv2_validate: $validation"; fi
echo "lv2_validate: $(tail -n 1 <<<"$validation")"

lv2ls | grep -qxF "$uri" || fail "lv2ls does not list $uri"

info=$(lv2info "$uri")
grep -q 'Class: *Instrument Plugin$' <<<"$info" || fail "lv2info: not an instrument: $info"
# The ports of one direction and kind: each port's block starts at its "Port N:" line and
# lists its types.
count_ports() {
    awk -v kind="$1" -v direction="$2" '
        function flush() { if (index(types, kind "Port") && index(types, direction)) n++ }
        /^\tPort [0-9]+:/ { flush(); types = ""; next }
        /(lv2core#(Input|Output|Control|Audio)|atom#Atom)Port/ { types = types " " $NF }
        END { flush(); print n + 0 }' <<<"$info"
}
controls=$(count_ports Control InputPort)
audio=$(count_ports Audio OutputPort)
midi=$(count_ports Atom InputPort)
# The 34 settings and the mode; the MIDI input.
[[ $controls == 35 ]] || fail "lv2info lists $controls control inputs, not 35"
[[ $audio == 2 ]] || fail "lv2info lists $audio audio outputs, not 2"
[[ $midi == 1 ]] || fail "lv2info lists $midi atom inputs, not 1"
total=$(grep -c $'^\tPort [0-9]*:' <<<"$info")
[[ $total == 38 ]] || fail "lv2info lists $total ports, not 38"
echo "lv2info: $controls control inputs, $audio audio outputs, $midi MIDI input"

presets=$(sed -n '/^\tPresets:/,/^$/p' <<<"$info")
for sound in "$examples"/*.synth; do
    name=$(basename "$sound" .synth)
    grep -qxF $'\t         '"$name" <<<"$presets" || fail "lv2info does not list the preset $name: $presets"
done
echo "lv2info: presets $(sed 1d <<<"$presets" | tr -s ' \t\n' ' ')"

# lv2bench instantiates it at its defaults and runs it: a line of seconds and the URI.
# In a sanitizer build the bundle needs the sanitizer's runtime preloaded into lv2bench; the
# program's own leaks are not ours to report (our hosts check the plugin's).
preload=(env)
if [[ -n "${SYNTH_SANITIZER_PRELOAD:-}" ]]; then
    preload=(env LD_PRELOAD="$SYNTH_SANITIZER_PRELOAD" ASAN_OPTIONS=detect_leaks=0)
fi
bench=$("${preload[@]}" lv2bench "$uri" 2>&1) || fail "lv2bench failed: $bench"
grep -qE "^[0-9]+\.[0-9]+ $uri\$" <<<"$bench" || fail "lv2bench did not run $uri: $bench"
echo "lv2bench: $bench"

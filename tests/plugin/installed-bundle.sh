#!/usr/bin/env bash
# cmake --install puts the bundle under lib/lv2 of the prefix, the shared object without an
# execute bit, and the test host's cases pass on the installed bundle as on the staged one.
#
#   tests/plugin/installed-bundle.sh BUILD_DIR PLUGIN_TESTS
set -euo pipefail
build=$1
plugin_tests=$2

fail() {
    echo "installed-bundle: $*" >&2
    exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf -- "$prefix"' EXIT
cmake --install "$build" --component lv2 --prefix "$prefix" >/dev/null
bundle=$prefix/lib/lv2/brenlow-synth.lv2
for file in manifest.ttl brenlow-synth.ttl presets.ttl brenlow-synth.so; do
    [[ -f $bundle/$file ]] || fail "no $file in $bundle"
    mode=$(stat -c %a "$bundle/$file")
    [[ $mode == 644 ]] || fail "$file has mode $mode, not 644"
done
extra=$(find "$prefix" -type f | grep -vF "$bundle/" || true)
[[ -z $extra ]] || fail "the lv2 component installed more than the bundle: $extra"
echo "installed: $(cd "$bundle" && echo *)"

SYNTH_TEST_LV2_BUNDLE=$bundle "$plugin_tests" --gtest_brief=1

#!/usr/bin/env bash
# The lighter run path holds: every package scripts/run installs is also among those of
# scripts/test, and those packages, with what they depend on, provide every system file the
# compiler and linker used for synth and synth-render in BUILD (their headers and libraries).
# A header or library from a test-only package would build here and fail on a fresh machine
# that ran only scripts/run.
#
#   tests/scripts/run-packages.sh SOURCE_DIR BUILD_DIR
# shellcheck source-path=SCRIPTDIR/../..
set -euo pipefail
source_dir=$1
build=$2
# shellcheck source=tests/scripts/package-closure.sh
source "$source_dir/tests/scripts/package-closure.sh"

fail() {
    echo "run-packages: $*" >&2
    exit 1
}

mapfile -t run_list < <("$source_dir/scripts/install-deps" --list run)
mapfile -t test_list < <("$source_dir/scripts/install-deps" --list test)
((${#run_list[@]} > 0)) || fail "the run list is empty"
for p in "${run_list[@]}"; do
    [[ " ${test_list[*]} " == *" $p "* ]] || fail "$p is in the run list but not in the test list"
done
echo "the run list (${#run_list[@]} packages) is part of the test list (${#test_list[@]})"

# The system files the two programs were built from: the headers in the compiler's dependency
# files and the libraries on their link lines, for the programs' own folders (not tests/, not
# bench/).
program_dirs=()
for dir in dsp engine audio files sound tools ui; do
    [[ -d "$build/$dir" ]] && program_dirs+=("$build/$dir")
done
[[ -x "$build/ui/synth" && -x "$build/tools/render/synth-render" ]] ||
    fail "$build holds no built synth and synth-render"
mapfile -t used < <(
    {
        # Make-style rules: words separated by spaces, lines continued with a backslash.
        find "${program_dirs[@]}" -name '*.o.d' -exec cat {} + | tr -s ' ' '\n' | grep -v '^\\$'
        for target in "$build/ui/CMakeFiles/synth.dir" "$build/tools/render/CMakeFiles/synth-render.dir"; do
            for word in $(<"$target/link.txt"); do
                case $word in
                /usr/*.so | /usr/*.a) echo "$word" ;;
                -l*)
                    for lib in /usr/lib/x86_64-linux-gnu/lib"${word#-l}".so /usr/lib/lib"${word#-l}".so; do
                        [[ -e $lib ]] && echo "$lib"
                    done
                    ;;
                esac
            done
        done
    } | grep '^/usr/' | sort -u
)
((${#used[@]} > 100)) || fail "only ${#used[@]} system files found in $build: no dependency files?"

# The package of each file, and everything the run list brings in.
declare -A owner=()
while read -r path packages; do
    owner["$path"]=$packages
done < <(package_owners "${used[@]}")
# A set, looked up without a process per file.
declare -A in_closure=()
while read -r p; do in_closure["$p"]=1; done < <(package_closure "${run_list[@]}")

unowned=()
outside=()
for path in "${used[@]}"; do
    packages=${owner[$path]:-}
    if [[ -z $packages ]]; then
        unowned+=("$path")
        continue
    fi
    covered=0
    for p in $packages; do
        [[ -z ${in_closure[$p]:-} ]] || covered=1
    done
    ((covered)) || outside+=("$path ($packages)")
done
((${#unowned[@]} == 0)) || fail "no package owns: ${unowned[*]}"
((${#outside[@]} == 0)) || fail "files from packages outside the run list: ${outside[*]}"
echo "the ${#used[@]} system files that synth and synth-render were built from come with the run list"

#!/usr/bin/env bash
# The lighter run path holds: every package scripts/run installs is also among those of
# scripts/test, and those packages, with what they depend on, provide every system file the
# compiler and linker used for synth and synth-render in BUILD (their headers and libraries).
# A header or library from a test-only package would build here and fail on a fresh machine
# that ran only scripts/run.
#
#   tests/scripts/run-packages.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2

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

# The package of each file; a path dpkg knows only under its other name (merged /usr, links)
# is looked up by its real path.
mapfile -t real_paths < <(printf '%s\n' "${used[@]}" | xargs realpath -e | sort -u)
declare -A owner=()
while IFS= read -r line; do
    pkg=${line%%: *}
    path=${line#*: }
    for p in ${pkg//,/ }; do owner["$path"]+="${p%%:*} "; done
done < <(dpkg -S "${used[@]}" "${real_paths[@]}" 2>/dev/null || true)

# Everything the run list brings in: the packages and, recursively, what they depend on (every
# installed alternative, and the packages that provide a virtual one).
closure=$(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
    awk -F '\t' -v roots="${run_list[*]}" '
        $1 ~ /^ii/ {
            installed[$2] = 1
            n = split($3, provides, /, */)
            for (i = 1; i <= n; i++) { sub(/ .*/, "", provides[i]); providers[provides[i]] = providers[provides[i]] " " $2 }
            deps[$2] = $4
        }
        END {
            n = split(roots, queue, " ")
            for (i = 1; i <= n; i++) seen[queue[i]] = 1
            for (head = 1; head <= n; head++) {
                m = split(deps[queue[head]], alternatives, /[,|] */)
                for (j = 1; j <= m; j++) {
                    name = alternatives[j]
                    sub(/^ +/, "", name); sub(/[ :(].*/, "", name)
                    if (name == "") continue
                    k = split(name " " providers[name], candidates, " ")
                    for (c = 1; c <= k; c++) {
                        if (candidates[c] in installed && !(candidates[c] in seen)) {
                            seen[candidates[c]] = 1
                            queue[++n] = candidates[c]
                        }
                    }
                }
            }
            for (p in seen) print p
        }')

unowned=()
outside=()
for path in "${used[@]}"; do
    packages=${owner[$path]:-}
    [[ -n $packages ]] || packages=${owner[$(realpath -e "$path")]:-}
    if [[ -z $packages ]]; then
        unowned+=("$path")
        continue
    fi
    covered=0
    for p in $packages; do
        grep -qx -- "$p" <<<"$closure" && covered=1
    done
    ((covered)) || outside+=("$path ($packages)")
done
((${#unowned[@]} == 0)) || fail "no package owns: ${unowned[*]}"
((${#outside[@]} == 0)) || fail "files from packages outside the run list: ${outside[*]}"
echo "the ${#used[@]} system files that synth and synth-render were built from come with the run list"

#!/usr/bin/env bash
# A fresh machine that ran scripts/install-deps has every command the scripts call: each
# program named where a command stands in scripts/, scripts/lib/, tests/e2e/, tests/scripts/ and
# tests/ui/ (after a pipe, in $(...), after exec, env, xargs, sudo, xvfb-run, find -exec) is
# found on this machine and comes from a package of the test list or one that it depends on,
# or from a package every Debian system has (Essential or of required priority). A command from a
# package missing from the list works here and fails on the next fresh machine.
#
#   tests/scripts/script-commands.sh SOURCE_DIR
#
# Not seen: commands inside strings run by bash -c and names held in variables.
# shellcheck source-path=SCRIPTDIR/../..
set -euo pipefail
source_dir=$1
# shellcheck source=tests/scripts/package-closure.sh
source "$source_dir/tests/scripts/package-closure.sh"
cd "$source_dir"

fail() {
    echo "script-commands: $*" >&2
    exit 1
}

# Commands that no package of the list can bring: this project's own programs (the package test
# calls them once it installed them), and sudo, which installs the list for a user who is not
# root.
not_from_the_list=(synth synth-render sudo)

mapfile -t scripts < <(find scripts tests/e2e tests/scripts tests/ui -type f \
    \( -path 'scripts/*' -o -name '*.sh' \) | sort)
((${#scripts[@]} > 10)) || fail "only ${#scripts[@]} scripts found under $source_dir"

# Prints "WORD<TAB>SCRIPT" for every word in the place of a command in the reprinted script on
# standard input.
command_words() {
    perl "$source_dir/tests/scripts/command-words.pl" "$1"
}

# The functions the scripts define, and bash's own builtins and keywords, are no programs.
declare -A defined=()
words=()
for script in "${scripts[@]}"; do
    # bash reprints the script as a function; defining it runs nothing.
    # shellcheck disable=SC2016
    reprint=$(bash --norc --noprofile -c 'eval "__script() {
$(cat "$1")
}" && declare -f __script' _ "$script") || fail "bash cannot read $script"
    while read -r name; do defined[$name]=1; done < <(
        sed -n 's/^ *\(function \)\{0,1\}\([A-Za-z_][A-Za-z0-9_-]*\) () *$/\2/p' <<<"$reprint")
    mapfile -t -O "${#words[@]}" words < <(command_words "$script" <<<"$reprint")
done
((${#words[@]} > 100)) || fail "only ${#words[@]} commands found in ${#scripts[@]} scripts"

declare -A first_use=()
for entry in "${words[@]}"; do
    word=${entry%%$'\t'*}
    [[ -n ${first_use[$word]:-} ]] || first_use[$word]=${entry#*$'\t'}
done

programs=()
paths=()
missing=()
for word in "${!first_use[@]}"; do
    [[ -z ${defined[$word]:-} ]] || continue
    [[ " ${not_from_the_list[*]} " != *" $word "* ]] || continue
    # A program of this tree or a build of it, named by its path.
    [[ $word != */* || $word == /* ]] || continue
    case $(type -t "$word" || true) in
    builtin | keyword) continue ;;
    esac
    path=$(type -P "$word" || true)
    if [[ -z $path ]]; then
        missing+=("$word (${first_use[$word]})")
        continue
    fi
    programs+=("$word")
    paths+=("$path")
done
((${#missing[@]} == 0)) || fail "not found on this machine: ${missing[*]}"

mapfile -t test_list < <("$source_dir/scripts/install-deps" --list test)
((${#test_list[@]} > 0)) || fail "the test list is empty"
mapfile -t base < <(dpkg-query -W -f='${db:Status-Abbrev} ${Essential} ${Priority} ${Package}\n' |
    awk '$1 ~ /^ii/ && ($2 == "yes" || $3 == "required") { print $4 }')
closure=$(package_closure "${test_list[@]}" "${base[@]}")

declare -A owner=()
while read -r path packages; do
    owner["$path"]=$packages
done < <(package_owners "${paths[@]}")

outside=()
for i in "${!programs[@]}"; do
    word=${programs[i]}
    packages=${owner[${paths[i]}]:-}
    [[ -n $packages ]] || fail "no package owns $word (${paths[i]}, called in ${first_use[$word]})"
    covered=0
    for p in $packages; do
        grep -qx -- "$p" <<<"$closure" && covered=1
    done
    ((covered)) || outside+=("$word ($packages, called in ${first_use[$word]})")
done
((${#outside[@]} == 0)) || fail "commands from packages the test list does not bring in: ${outside[*]}"
echo "the ${#programs[@]} programs that ${#scripts[@]} scripts call come with the test list:"
printf '%s\n' "${programs[@]}" | sort | tr '\n' ' '
echo

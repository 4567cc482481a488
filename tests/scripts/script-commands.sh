#!/usr/bin/env bash
# A fresh machine that ran scripts/install-deps has every command the scripts call: each
# program named where a command stands in scripts/, scripts/lib/, tests/e2e/, tests/scripts/,
# tests/ui/ and tests/plugin/ (after a pipe, in $(...), after exec, env, xargs, sudo, xvfb-run, find -exec) is
# found on this machine and comes from a package of the test list or one that it depends on,
# or from a package every Debian system has (Essential, apt, and what they depend on); those of
# scripts/run and scripts/package (with scripts/install-deps, which they call) come so from the
# run list and the package list. A command from a package missing from its list works here and
# fails on the next fresh machine.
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

mapfile -t scripts < <(find scripts tests/e2e tests/scripts tests/ui tests/plugin -type f \
    \( -path 'scripts/*' -o -name '*.sh' \) | sort)
((${#scripts[@]} > 10)) || fail "only ${#scripts[@]} scripts found under $source_dir"

# Prints "WORD<TAB>SCRIPT" for every word in the place of a command in the reprinted script on
# standard input.
command_words() {
    perl "$source_dir/tests/scripts/command-words.pl" "$1"
}

# The functions the scripts define, and bash's own builtins and keywords, are no programs.
declare -A defined=()
# Prints "WORD<TAB>SCRIPT" for every command word of the scripts named as arguments; adds the
# functions they define to `defined`.
words_of() {
    local script reprint
    for script in "$@"; do
        # bash reprints the script as a function; defining it runs nothing.
        # shellcheck disable=SC2016
        reprint=$(bash --norc --noprofile -c 'eval "__script() {
$(cat "$1")
}" && declare -f __script' _ "$script") || fail "bash cannot read $script"
        command_words "$script" <<<"$reprint"
    done
}
for script in "${scripts[@]}"; do
    # shellcheck disable=SC2016
    while read -r name; do defined[$name]=1; done < <(bash --norc --noprofile -c 'eval "__script() {
$(cat "$1")
}" && declare -f __script' _ "$script" |
        sed -n 's/^ *\(function \)\{0,1\}\([A-Za-z_][A-Za-z0-9_-]*\) () *$/\2/p')
done

# What every Debian system has, whatever priorities its package database records (they differ
# between images: apt is of required priority on one, of important on a fresh Debian 12): the
# Essential packages and apt, which installs all else, with what they depend on. The smallest
# system that installs packages (a bootstrap of the apt variant) holds these and no more, so a
# command from any other package, of whatever priority, must come with the list.
mapfile -t base < <(dpkg-query -W -f='${db:Status-Abbrev} ${Essential} ${Package}\n' |
    awk '$1 ~ /^ii/ && ($2 == "yes" || $3 == "apt") { print $3 }')

# Checks that the programs the scripts $2... call come with scripts/install-deps' list $1.
check_list() {
    local list=$1
    shift
    local words=() entry word path packages p i covered
    mapfile -t words < <(words_of "$@")
    ((${#words[@]} > 5)) || fail "only ${#words[@]} commands found in $*"
    local -A first_use=()
    for entry in "${words[@]}"; do
        word=${entry%%$'\t'*}
        [[ -n ${first_use[$word]:-} ]] || first_use[$word]=${entry#*$'\t'}
    done

    local programs=() paths=() missing=()
    for word in "${!first_use[@]}"; do
        [[ -z ${defined[$word]:-} ]] || continue
        [[ " ${not_from_the_list[*]} " != *" $word "* ]] || continue
        # A program of this tree or a build of it, named by its path.
        [[ $word != */* || $word == /* ]] || continue
        case $(type -t "$word" || true) in
        builtin | keyword) continue ;;
        esac
        # The packaged copy where there is one: a machine's own stand-in in /usr/local may come
        # first on PATH, and a fresh machine has only what the packages bring.
        path=
        while read -r candidate; do
            [[ -z $path || $path == /usr/local/* ]] && path=$candidate
            [[ $path == /usr/local/* ]] || break
        done < <(type -aP "$word" || true)
        if [[ -z $path ]]; then
            missing+=("$word (${first_use[$word]})")
            continue
        fi
        programs+=("$word")
        paths+=("$path")
    done
    ((${#missing[@]} == 0)) || fail "not found on this machine: ${missing[*]}"

    local packages_of_list=()
    mapfile -t packages_of_list < <("$source_dir/scripts/install-deps" --list "$list")
    ((${#packages_of_list[@]} > 0)) || fail "the $list list is empty"
    local closure
    closure=$(package_closure "${packages_of_list[@]}" "${base[@]}")

    local -A owner=()
    while read -r path packages; do
        owner["$path"]=$packages
    done < <(package_owners "${paths[@]}")

    local outside=()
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
    ((${#outside[@]} == 0)) ||
        fail "commands from packages the $list list does not bring in: ${outside[*]}"
    echo "the ${#programs[@]} programs that $# scripts call come with the $list list:"
    printf '%s\n' "${programs[@]}" | sort | tr '\n' ' '
    echo
}

check_list test "${scripts[@]}"
check_list run scripts/run scripts/install-deps
check_list package scripts/package scripts/install-deps

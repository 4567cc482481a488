#!/usr/bin/env bash
# Every include of our own names its room from the source root ("engine/ParameterTable.h"), and
# no room reaches up a floor: a file includes headers of its own room and of lower floors only.
# Rooms on one floor stay out of each other.
#
#   include-floors.sh SOURCE_ROOT    prints each offending include; fails if there is one
set -euo pipefail
root=${1:?usage: include-floors.sh SOURCE_ROOT}
cd "$root"

# From the bottom. generated/ is the build's own (the version), open to every floor.
declare -A floor=(
    [generated]=0 [dsp]=1 [engine]=2 [notes]=3 [files]=4 [sound]=5 [midifile]=5 [process]=6 [jack]=6
    [audio]=7 [midi]=7 [ui]=8 [plugin]=8 [tools]=9 [bench]=9 [tests]=10)

faults=0
fault() {
    echo "$where: $1" >&2
    faults=$((faults + 1))
}

while IFS= read -r -d '' file; do
    room=${file%%/*}
    number=0
    while IFS= read -r line; do
        number=$((number + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
        target=${BASH_REMATCH[1]}
        where="${room}/${file#*/}:$number"
        target_room=${target%%/*}
        if [[ $target != */* || -z ${floor[$target_room]+set} ]]; then
            fault "\"$target\" does not name its room from the source root"
        elif [[ $target_room != generated && ! -f $target ]]; then
            fault "\"$target\" is not a file of the source tree"
        elif [[ $target_room != "$room" ]] && ((floor[$target_room] >= floor[$room])); then
            fault "$room reaches up or across to $target_room"
        fi
    done <"$file"
done < <(for room in "${!floor[@]}"; do
    [[ ! -d $room ]] || find "$room" -type f \( -name '*.h' -o -name '*.cpp' \) -print0
done | sort -z)

if ((faults > 0)); then
    echo "include-floors.sh: $faults include(s) out of place (floors from the bottom:" \
        "dsp, engine, notes, files, sound/midifile, process/jack, audio/midi, ui/plugin," \
        "tools/bench, tests)" >&2
    exit 1
fi
echo "include-floors.sh: every include names its room and keeps to its floor"

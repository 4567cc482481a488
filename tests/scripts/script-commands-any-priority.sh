#!/usr/bin/env bash
# script-commands.sh holds whatever priorities the package database records: they differ
# between Debian systems (a fresh Debian 12 records apt as important, this machine's image as
# required, and lacks packages of required priority such as mount and tzdata), so the guard may
# lean on none of them. It runs here against a copy of this machine's database with every
# priority made optional; Essential and the dependencies stay as they are.
#
#   tests/scripts/script-commands-any-priority.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
real=${DPKG_ADMINDIR:-/var/lib/dpkg}
admin=$(mktemp -d)
trap 'rm -rf "$admin"' EXIT

fail() {
    echo "script-commands-any-priority: $*" >&2
    exit 1
}

# dpkg -S reads the file lists and diversions; dpkg-query wants a journal folder, even empty.
ln -s "$real/info" "$admin/info"
[[ ! -e $real/diversions ]] || ln -s "$real/diversions" "$admin/diversions"
mkdir "$admin/updates"
awk '/^Priority:/ { $0 = "Priority: optional" } { print }' "$real/status" >"$admin/status"

export DPKG_ADMINDIR=$admin
# The copy is what it claims: apt installed, and no package of any other priority.
[[ $(dpkg-query -W -f='${db:Status-Abbrev}${Priority}' apt) == "ii optional" ]] ||
    fail "apt is not installed, or its priority was not rewritten, in $admin/status"
others=$(dpkg-query -W -f='${Priority}\n' | grep -cvx optional || true)
((others == 0)) || fail "$others packages keep a priority other than optional"

"$source_dir/tests/scripts/script-commands.sh" "$source_dir"

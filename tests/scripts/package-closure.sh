# shellcheck shell=bash
# Sourced by the package guards beside it.

# Prints, one a line, the installed packages that the packages named as arguments bring in:
# themselves and, recursively, what they depend on (every installed alternative, and the
# packages that provide a virtual one).
package_closure() {
    dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
        awk -F '\t' -v roots="$*" '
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
        }'
}

# Prints "PATH PACKAGE..." for each file named as an argument (no package: PATH alone); a path
# dpkg knows only under another name (links, alternatives, /bin for /usr/bin on a merged /usr)
# is looked up under those as well.
package_owners() {
    local -A owner=()
    local line pkg path p file real name
    while IFS= read -r line; do
        pkg=${line%%: *}
        path=${line#*: }
        for p in ${pkg//,/ }; do owner["$path"]+="${p%%:*} "; done
    done < <(for file in "$@"; do
        real=$(realpath -e "$file" 2>/dev/null || true)
        printf '%s\n' "$file" "${file#/usr}" ${real:+"$real" "${real#/usr}"}
    done | sort -u | xargs -r dpkg -S 2>/dev/null || true)
    for file in "$@"; do
        real=$(realpath -e "$file" 2>/dev/null || true)
        pkg=
        for name in "$file" "${file#/usr}" ${real:+"$real" "${real#/usr}"}; do
            [[ -n $pkg ]] || pkg=${owner[$name]:-}
        done
        echo "$file $pkg"
    done
}

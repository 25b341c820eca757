#!/usr/bin/env bash
# Removes what scripts/install.sh installed: scripts/uninstall.sh RECORD (the record
# folder of that installation, BUILD/installed by default). Takes away exactly the
# files that RECORD/install_manifest.txt lists, then the folders of
# RECORD/created_dirs.txt that are empty now; a folder that existed before the
# installation, or that holds other files by now, stays.
set -euo pipefail

record=${1:?usage: $0 RECORD}
manifest="$record/install_manifest.txt"
created="$record/created_dirs.txt"

if [[ ! -f "$manifest" ]]; then
    echo "Nothing to uninstall: $manifest does not exist (nothing was installed with it)."
    exit 0
fi

while IFS= read -r file; do
    [[ -n "$file" ]] || continue
    if [[ -L "$file" || -f "$file" ]]; then
        rm -f -- "$file"
        echo "-- Removed: $file"
    elif [[ -e "$file" ]]; then
        echo "-- Left in place (not a file): $file"
    fi
done < "$manifest"

# Deepest folders first, so that a parent is empty by the time its turn comes.
if [[ -f "$created" ]]; then
    while IFS= read -r dir; do
        [[ -n "$dir" && -d "$dir" && ! -L "$dir" ]] || continue
        if rmdir -- "$dir" 2>/dev/null; then
            echo "-- Removed folder: $dir"
        fi
    done < <(awk -F/ '{ print NF "\t" $0 }' "$created" | sort -t $'\t' -k1,1nr -k2 | cut -f2-)
fi

rm -f -- "$manifest" "$created"
rmdir -- "$record" 2>/dev/null || true

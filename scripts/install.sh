#!/usr/bin/env bash
# Installs a built tree into a prefix: scripts/install.sh BUILD PREFIX [RECORD]
# (DESTDIR is honoured). RECORD (default BUILD/installed) keeps what the installation
# put there for scripts/uninstall.sh: install_manifest.txt, the installed files one a
# line as CMake lists them, and created_dirs.txt, the folders that did not exist
# before, so that no folder that was there already (the prefix itself, its share/)
# is ever taken away.
set -euo pipefail

usage="usage: $0 BUILD PREFIX [RECORD]"
build=${1:?$usage}
prefix=${2:?$usage}
record=${3:-$build/installed}
[[ -f "$build/cmake_install.cmake" ]] || {
    echo "error: $build is not a configured build folder" >&2
    exit 1
}
[[ "$prefix" != *$'\n'* ]] || {
    echo "error: the prefix holds a line break" >&2
    exit 1
}
prefix=$(realpath -m -- "$prefix")
destdir=${DESTDIR:-}

# A trial installation into a scratch folder shows every file and folder that the
# installation makes (the same rules, so the same files). It is read from the
# scratch folder rather than from CMake's manifest in the build folder, which a
# package build running at the same time may rewrite.
stage=$(mktemp -d)
trap 'rm -rf -- "$stage"' EXIT
DESTDIR="$stage/root" cmake --install "$build" --prefix "$prefix" >/dev/null
files="$stage/files"
dirs="$stage/dirs"
: > "$files"
: > "$dirs"
while IFS= read -r -d '' path; do
    target="$destdir${path#"$stage/root"}"
    if [[ -d "$path" && ! -L "$path" ]]; then
        [[ -d "$target" ]] || printf '%s\n' "$target" >> "$dirs"
    else
        printf '%s\n' "$target" >> "$files"
    fi
done < <(find "$stage/root" -mindepth 1 -print0)

DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix"

mkdir -p -- "$record"
# The folders that an earlier installation from this record created stay on its list.
if [[ -f "$record/created_dirs.txt" ]]; then
    cat -- "$record/created_dirs.txt" >> "$dirs"
fi
sort -u -- "$dirs" > "$record/created_dirs.txt"
sort -- "$files" > "$record/install_manifest.txt"
echo "Installed into $destdir$prefix; scripts/uninstall.sh $record removes it again."

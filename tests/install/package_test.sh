#!/usr/bin/env bash
# The Debian package: package_test.sh BUILD EXPECTED. Builds it with CPack into a
# scratch folder (the build folder gets no package), then checks that it holds the
# files of an installation under /usr, that its dependencies are Debian package
# names, and that lintian finds no error.
set -euo pipefail

build=$1
expected=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
}
debs=("$scratch"/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "Built $(basename "$deb")"

# The same files as an installation into a prefix, below /usr.
found=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort)
want=$(sed 's|^|usr/|' "$expected" | LC_ALL=C sort)
if [[ "$found" != "$want" ]]; then
    diff <(echo "$want") <(echo "$found") >&2 || true
    fail "the package's files differ from an installation (< expected, > in the package)"
fi
# Every file belongs to root, whoever built the package.
if dpkg-deb --contents "$deb" | awk '{ print $2 }' | grep -v '^root/root$'; then
    fail "files not owned by root/root"
fi

field() {
    dpkg-deb --field "$deb" "$1"
}
[[ "$(field Package)" == miramo ]] || fail "Package: $(field Package)"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^.+\ \<[^@\ ]+@[^@\ ]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ -n "$(field Section)" && -n "$(field Description)" ]] || fail "no Section or Description"
# dpkg-shlibdeps found the libraries the executables link; the Qt plugins that are
# loaded at run time, and Qt's Japanese translations, are named as well.
depends=$(field Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | sort -u)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
    qt6-qpa-plugins libqt6svg6 qt6-translations-l10n; do
    grep -Fqx "$package" <<<"$names" || fail "Depends does not name $package"
done
# Every name in Depends is a package this system knows.
for package in $names; do
    apt-cache show --no-all-versions "$package" >/dev/null 2>&1 || fail "no package $package"
done

# lintian: errors fail the test; warnings and notes are shown only.
lintian --tag-display-limit 0 --fail-on error --display-info "$deb"

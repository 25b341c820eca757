#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need,
# and only those that are missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
    qt6-gtk-platformtheme qt6-translations-l10n
    libsimpleini-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-noto-cjk
    xvfb xauth xdotool xclip x11-xserver-utils
    xdg-user-dirs desktop-file-utils
    clang libclang-rt-14-dev llvm
    appstream man-db
    libmecab-dev mecab-naist-jdic edict kanjidic
    libmarisa-dev libkkc-data
    dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "error: the packages above are missing and neither root nor sudo is available" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

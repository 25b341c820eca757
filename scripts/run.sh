#!/usr/bin/env bash
# Starts the freshly built ミラモ, or says in one line why it cannot.
set -euo pipefail
build=${1:-build}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "ミラモ needs a graphical display; without one, try: xvfb-run make run" >&2
    exit 1
fi
exec "$build/app/miramo"

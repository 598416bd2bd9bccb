#!/usr/bin/env bash
# Sets up, builds and starts Vantorel under Wine, on the current display or on a
# private virtual display when there is none. Arguments go to the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${HUD_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/tools/setup.sh"

export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if [ -z "${DISPLAY:-}" ]; then
  read -r n xvfb_pid < <(bash "$ROOT/tools/xvfb.sh")
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  echo "No display: running on virtual display :$n (screenshot: wine $BUILD/bin/screenshot.exe out.png)"
fi
wine "$BUILD/bin/vantorel.exe" "$@"

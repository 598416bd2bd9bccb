#!/usr/bin/env bash
# Creates the dedicated Wine prefix once: Windows 10, no Mono/Gecko prompts, and
# font replacements so the families the renderer asks for resolve to DejaVu and Noto CJK.
set -euo pipefail
PREFIX="$1"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -f "$PREFIX/.vantorel-ready" ] && exit 0
export WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
mkdir -p "$PREFIX"
echo "Creating Wine prefix in $PREFIX"
wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1 || true
wine regedit /S "$(winepath -w "$ROOT/tools/wine-fonts.reg" 2>/dev/null)" >/dev/null 2>&1
wineserver -w
touch "$PREFIX/.vantorel-ready"

#!/usr/bin/env bash
# Orbit propagation benchmark: sky_bench (the Windows build under Wine, and the
# same source built natively for reference) and satellite.js under node, on the
# same 12,000-set catalogue at the same instant; then one full satellite-sky scan and a
# candidate scan of that catalogue (sky_scan_bench). Prints the figures; asserts nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${HUD_BUILD_DIR:-$ROOT/build}"
ROUNDS="${1:-40}"

[ -f "$BUILD/build.ninja" ] || bash "$ROOT/tools/setup.sh"
cmake --build "$BUILD" --target sky_bench sky_scan_bench >/dev/null
(cd "$ROOT/tools/bench" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -O3 -std=c++20 -I"$ROOT" "$ROOT/tools/bench/sky_bench.cpp" "$ROOT/sky/sgp4.cpp" "$ROOT/sky/orbit.cpp" -o "$tmp/sky_bench"

export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
echo "== Windows build under Wine"
wine "$BUILD/bin/sky_bench.exe" --write-csv "Z:$tmp/catalogue.csv" --rounds "$ROUNDS" 2>/dev/null
echo "== sky scan, Windows build under Wine"
wine "$BUILD/bin/sky_scan_bench.exe" 2>/dev/null
echo "== native build (host g++ -O3)"
"$tmp/sky_bench" --rounds "$ROUNDS"
echo "== satellite.js $(node -p "require('$ROOT/tools/bench/node_modules/satellite.js/package.json').version") (node $(node --version))"
node "$ROOT/tools/bench/satellite_bench.mjs" "$tmp/catalogue.csv" "$ROUNDS"

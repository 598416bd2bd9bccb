#!/usr/bin/env bash
# Benchmark of the sky readings: the C++ build under Wine beside astronomy-engine under node.
# Prints figures; it is not a test. Needs a configured build (tools/setup.sh) and
# `npm ci` in tools/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${HUD_BUILD_DIR:-$ROOT/build}"
cmake --build "$BUILD" --target sky_benchmark >/dev/null
[ -d "$ROOT/tools/node_modules/astronomy-engine" ] || (cd "$ROOT/tools" && npm ci --silent)
cpp="$("$BUILD/wine-run.sh" "$BUILD/bin/sky_benchmark.exe" 2>/dev/null | tr -d '\r')"
js="$(node "$ROOT/tools/sky_benchmark.js")"
printf '%s\n%s\n' "$cpp" "$js"
ms() { grep "$1" <<<"$2" | sed -E 's/.*: ([0-9.]+) ms/\1/'; }
for what in "computeSkyReadings" "365 daily sunrise searches"; do
  awk -v w="$what" -v c="$(ms "$what" "$cpp")" -v j="$(ms "$what" "$js")" \
    'BEGIN { printf "%s: C++ is %.1fx faster\n", w, j / c }'
done

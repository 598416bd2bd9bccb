#!/usr/bin/env bash
# Where the running HUD's memory goes: starts the program on its own Xvfb with a portable settings
# file, samples its resident set every 100 ms and prints each step up of 1 MiB or more with the time
# since start, then the peak working set (VmHWM, the figure hud_cost.sh reports) split into anonymous
# memory (heaps, stacks, surfaces) and mapped files (the program's image, Wine's DLLs and libraries),
# and the largest mappings by resident size.
# Usage: bash tools/bench/hud_memory.sh [seconds] [settings JSON]   (default 20 and '{}'; after tools/setup.sh)
#        HUD_EXE=path/to/vantorel.exe measures another build with the same prefix.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${HUD_BUILD_DIR:-$ROOT/build}"
SECONDS_TO_RUN="${1:-20}"
SETTINGS="${2:-{\}}"
export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
work="$(mktemp -d)"
xserver=""
cleanup() {
  [ -n "$xserver" ] && DISPLAY=":$display" wine "$work/vantorel.exe" --quit >/dev/null 2>&1 || true
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "${HUD_EXE:-$BUILD/bin/vantorel.exe}" "$work/vantorel.exe"
printf '%s\n' "$SETTINGS" >"$work/vantorel.json"
read -r display xserver < <(bash "$ROOT/tools/xvfb.sh")
wineserver -p 5 2>/dev/null || true
DISPLAY=":$display" wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

DISPLAY=":$display" wine "$work/vantorel.exe" </dev/null >/dev/null 2>&1 &
launcher=$!
start="$(date +%s%N)"
# Wine's launcher becomes the program: wait until its command line names the copied image.
hud=""
deadline=$(($(date +%s) + 20))
while [ -z "$hud" ] && [ "$(date +%s)" -lt "$deadline" ]; do
  tr '\0' ' ' <"/proc/$launcher/cmdline" 2>/dev/null | grep -q "^$work/vantorel.exe" && hud="$launcher"
  [ -z "$hud" ] && sleep 0.02
done
[ -n "$hud" ] || { echo "program did not start" >&2; exit 1; }

kib() { awk -v k="$1" '$1 == k ":" {print $2}' "/proc/$hud/status" 2>/dev/null || echo 0; }
echo "resident set over start-up (steps of 1 MiB or more), settings $SETTINGS"
last=0
end=$(($(date +%s) + SECONDS_TO_RUN))
while [ "$(date +%s)" -lt "$end" ] && [ -d "/proc/$hud" ]; do
  rss="$(kib VmRSS)"
  if [ "${rss:-0}" -ge $((last + 1024)) ]; then
    awk -v t="$(( ($(date +%s%N) - start) / 1000000 ))" -v r="$rss" -v a="$(kib RssAnon)" -v f="$(kib RssFile)" \
      'BEGIN { printf "  %6.1f s  %6.1f MiB  (anonymous %.1f, files %.1f)\n", t / 1000, r / 1024, a / 1024, f / 1024 }'
    last="$rss"
  fi
  sleep 0.1
done
[ -d "/proc/$hud" ] || { echo "program ended early" >&2; exit 1; }
awk '$1 ~ /^(VmHWM|VmRSS|RssAnon|RssFile|RssShmem|VmStk|Threads):$/ { printf "  %-9s %s %s\n", $1, $2, $3 }' \
  "/proc/$hud/status"
echo "largest mappings by resident size (MiB):"
awk '
  /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anonymous]"; next }
  /^Rss:/ { rss[name] += $2 }
  END { for (n in rss) if (rss[n] >= 512) printf "  %7.1f  %s\n", rss[n] / 1024, n }
' "/proc/$hud/smaps" | sort -rn | head -25

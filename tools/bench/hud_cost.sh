#!/usr/bin/env bash
# Measures what the running HUD costs the machine, from outside the process: CPU seconds per
# minute of the program and of the Wine server (its share of the work), and the peak working set.
# The program runs from a private copy with a portable settings file, so the figures are those of
# the default settings whatever this machine's own settings say; a second run turns the reveal and
# transition animations off, to show what the animations cost.
# Usage: bash tools/bench/hud_cost.sh [seconds]   (default 60 per run; run after tools/setup.sh)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${HUD_BUILD_DIR:-$ROOT/build}"
SECONDS_TO_MEASURE="${1:-60}"
export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
read -r n xvfb_pid < <(bash "$ROOT/tools/xvfb.sh")
export DISPLAY=":$n"
work="$(mktemp -d)"
cleanup() {
  wine "$work/vantorel.exe" --quit >/dev/null 2>&1 || true
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineserver -p 5 2>/dev/null || true
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
cp "$BUILD/bin/vantorel.exe" "$work/vantorel.exe"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
# The server works in a folder named after the prefix's device and inode.
server_dir="server-$(printf '%x' "$(stat -c %d "$WINEPREFIX")")-$(printf '%x' "$(stat -c %i "$WINEPREFIX")")"

measure() {  # label, settings file contents
  printf '%s\n' "$2" >"$work/vantorel.json"
  wine "$work/vantorel.exe" </dev/null >/dev/null 2>&1 &
  local pid=$!  # the wine launcher execs the program in the same process
  sleep 1
  [ -d "/proc/$pid" ] || { echo "program did not start" >&2; exit 1; }
  local server="" p
  for p in $(pgrep wineserver); do
    case "$(readlink "/proc/$p/cwd" 2>/dev/null)" in */"$server_dir") server="$p" ;; esac
  done
  [ -n "$server" ] || { echo "no Wine server for $WINEPREFIX" >&2; exit 1; }
  sleep 10  # start-up work is not what a user pays every minute
  local p0 s0 p1 s1 peak_kb
  p0="$(ticks "$pid")"; s0="$(ticks "$server")"
  sleep "$SECONDS_TO_MEASURE"
  p1="$(ticks "$pid")"; s1="$(ticks "$server")"
  peak_kb="$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
  wine "$work/vantorel.exe" --quit >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null || true
  awk -v label="$1" -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v hz="$hz" -v secs="$SECONDS_TO_MEASURE" -v kb="$peak_kb" 'BEGIN {
    per_min = 60 / secs
    printf "%s\n", label
    printf "  program:          %.3f CPU-s per minute\n", p / hz * per_min
    printf "  wine server:      %.3f CPU-s per minute\n", s / hz * per_min
    printf "  total:            %.3f CPU-s per minute (goal < 0.6)\n", (p + s) / hz * per_min
    printf "  peak working set: %.1f MB (goal < 60)\n", kb / 1024
  }'
}

measure "default settings" '{}'
measure "animations off" '{"animate": false}'

#!/usr/bin/env bash
# Starts a private Xvfb on a free display number and prints that number.
set -euo pipefail
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    echo "$n"; exit 0
  fi
done
echo "no free X display" >&2; exit 1

#!/usr/bin/env bash
# Takes docs/screenshot.png: the program's window under Xvfb with a sample picture read
# through "Leer Imagen" and the "Modificar" menu open. Needs a build (bash scripts/run.sh
# or scripts/test.sh first) and ImageMagick, xdotool and Xvfb.
#   scripts/screenshot.sh [build folder] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-docs/screenshot.png}")
binary=$(realpath "$build/bin/cartelio")

if [ "${SHOT_INSIDE_XVFB:-}" != 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$(dirname "$out")"
  SHOT_INSIDE_XVFB=1 SHOT_WORK="$work" env -u QT_QPA_PLATFORM \
    xvfb-run -a -s "-screen 0 1000x1100x24" bash "$0" "$build" "$out"
  exit $?
fi

export CARTELIO_HOME="$SHOT_WORK" XDG_RUNTIME_DIR="$SHOT_WORK/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
picture="$SHOT_WORK/paisaje.jpg"
convert -size 760x560 gradient:'#87ceeb-#f5deb3' -fill '#2e8b57' \
  -draw 'polygon 0,560 220,290 400,430 560,260 760,560' -fill '#ffd700' -draw 'circle 620,110 665,110' "$picture"
"$binary" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
window=
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Cartelio$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "screenshot: no window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 0.5
# "Archivos" > "Leer Imagen", then the picture's name typed into the chooser.
xdotool mousemove $((X + 20)) $((Y + 8)) click 1
sleep 0.4
xdotool mousemove $((X + 60)) $((Y + 53)) click 1
sleep 1
xdotool type --delay 10 "$picture"
xdotool key Return
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# "Modificar" open.
xdotool mousemove $((X + 340)) $((Y + 8)) click 1
sleep 0.4
xdotool mousemove $((X + 400)) $((Y + 150))
sleep 0.6
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out"
echo "screenshot: $out"

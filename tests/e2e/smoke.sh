#!/usr/bin/env bash
# Smoke test of the real program: starts it under Xvfb with a temporary CARTELIO_HOME,
# waits for the window "Cartelio", takes a screenshot and checks the window's size and
# the white canvas at (5, 5) of the area below the menu bar, then ends the program.
#   smoke.sh <cartelio binary> [screenshot.png]
# With a second argument the screenshot is kept there.
set -euo pipefail

binary=$(realpath "$1")
keep=${2:-}

if [ "${SMOKE_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xdotool xwininfo convert import; do
    command -v "$tool" >/dev/null || { echo "smoke: $tool is missing (bash scripts/deps.sh)"; exit 1; }
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export SMOKE_INSIDE_XVFB=1 SMOKE_WORK="$work"
  [ -n "$keep" ] && keep=$(realpath -m "$keep")
  env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1100x24" bash "$0" "$binary" "$keep"
  exit $?
fi

export CARTELIO_HOME="$SMOKE_WORK/home"
export XDG_RUNTIME_DIR="$SMOKE_WORK/runtime"
mkdir -p "$CARTELIO_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$binary" >"$SMOKE_WORK/out.txt" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
trap stop EXIT
fail() { echo "smoke: $*"; echo "--- program output:"; cat "$SMOKE_WORK/out.txt"; exit 1; }

window=
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
  window=$(xdotool search --onlyvisible --name '^Cartelio$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window titled Cartelio appeared"
sleep 1   # let it paint

info=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
[ "$width" -eq 804 ] || fail "window width $width, expected 804"
bar=$((height - 985))
[ "$bar" -gt 0 ] && [ "$bar" -lt 80 ] || fail "window height $height: no room for the menu bar above 985"

shot="$SMOKE_WORK/shot.png"
import -window root "$shot"
[ -n "$keep" ] && cp "$shot" "$keep"

pixel() { convert "$shot" -crop "1x1+$1+$2" +repage -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:; }
# Canvas: client (5, 5) to (798, 959); the client area starts below the menu bar.
for point in "5 5" "798 5" "5 959" "798 959" "400 480"; do
  read -r cx cy <<<"$point"
  value=$(pixel $((x + cx)) $((y + bar + cy)))
  [ "$value" = "255,255,255" ] || fail "canvas pixel ($cx, $cy) is $value, expected white"
done
# The margin below the canvas is the window's own background, not canvas.
value=$(pixel $((x + 400)) $((y + bar + 972)))
[ "$value" != "255,255,255" ] || fail "the margin below the canvas is white: canvas too large"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "smoke: window $window at ($x, $y) ${width}x${height}, white canvas"

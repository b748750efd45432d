#!/usr/bin/env bash
# Makes the documentation's pictures again from the repository's own programs: the keyframe
# curves and a 3DS light's fall-off, three frames of the bundled production and the setup dialog
# (on a private Xvfb).
#   ./scripts/doc_pictures.sh        (after a build into build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tools="$root/build/tools"
images="$root/docs/images"
mkdir -p "$images"
work="$(mktemp -d)"
cleanup() {
  [ -n "${player:-}" ] && kill "$player" 2>/dev/null || true
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$tools/nuppeliko-plotcurves" "$images"

# The title, the scene with its flares, the title again at the end.
"$tools/nuppeliko-render" --quiet --no-sound --at 5,15,27 -o "$work/frames" "$root/production"
for i in 0 1 2; do
  cp "$work/frames/frame-00000$i.png" "$images/production-$((i + 1)).png"
done

# The setup dialog as the player shows it, captured from its own window.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
sleep 1
(cd "$root/production" && DISPLAY="$display" exec "$root/build/nuppeliko") >/dev/null 2>&1 &
player=$!
window="$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name 'Quillotra KAPLO' | head -1)"
sleep 1
eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "${WIDTH}x${HEIGHT}" -i "$display+$X,$Y" \
  -frames:v 1 "$root/docs/setup_dialog.png"
echo "pictures written in $images and docs/setup_dialog.png"

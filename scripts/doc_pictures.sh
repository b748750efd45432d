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

# The preview with its timeline, paused at 4 s with the key there selected (a copy of the
# production: the preview writes into nothing, but it is the author's folder it watches).
cp -r "$root/production" "$work/preview"
(cd "$work/preview" && DISPLAY="$display" SDL_AUDIODRIVER=dummy \
  exec "$root/build/tools/nuppeliko-preview" --no-sound --at 3.9) >/dev/null 2>&1 &
preview=$!
window="$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name 'Quillotra KAPLO' | tail -1)"
sleep 2
DISPLAY="$display" xdotool windowfocus --sync "$window"
DISPLAY="$display" xdotool key --window "$window" space
sleep 0.3
DISPLAY="$display" xdotool key --window "$window" Down
sleep 1
eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "${WIDTH}x${HEIGHT}" -i "$display+$X,$Y" \
  -frames:v 1 "$images/preview-timeline.png"
kill "$preview" 2>/dev/null || true
echo "pictures written in $images and docs/setup_dialog.png"

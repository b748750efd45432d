#!/usr/bin/env bash
# The pictures of docs/blender.md: the scene of tools/blender/make_scene.py exported from Debian's
# Blender as glTF, played by the engine (nuppeliko-render), beside Blender's own renders of the
# same seconds (Workbench for shapes and colours, Cycles for the scene's lights). Installs Blender
# and numpy, which its glTF exporter needs, when they are missing.
#   ./scripts/blender_pictures.sh        (after a build into build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" blender
images="$root/docs/images"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seconds=(0 2)

for engine in workbench cycles; do
  option=""
  [ "$engine" = cycles ] && option=cycles
  blender -b --factory-startup --python "$root/tools/blender/make_scene.py" -- \
    "$work/$engine" $option "${seconds[@]}" >"$work/$engine.log" 2>&1 ||
    { cat "$work/$engine.log" >&2; exit 1; }
done

production="$work/production"
mkdir -p "$production/tavara"
cp "$work/cycles/blender.glb" "$production/tavara/"
cat >"$production/script.txt" <<'SCRIPT'
.global
@defaultmode ( width 640 height 480 bpp 32 )
@viewport ( left 0 up 0 width 100 height 100 )
@bgcolor ( color 0 0 0 )
@start ( time 0 )
@end ( time 4 )

.track
0 1 scene ( name blender.glb camera Camera )
SCRIPT
at=$(IFS=,; echo "${seconds[*]}")
"$root/build/tools/nuppeliko-render" --quiet --no-sound --at "$at" -o "$work/frames" "$production"

i=0
for t in "${seconds[@]}"; do
  frame="$work/frames/frame-$(printf %06d $i).png"
  for engine in workbench cycles; do
    ffmpeg -v error -y -i "$frame" -i "$work/$engine/blender-$t.png" -filter_complex hstack \
      "$images/blender-$engine-$t.png"
  done
  i=$((i + 1))
done
echo "pictures written in $images (blender-workbench-*.png, blender-cycles-*.png)"

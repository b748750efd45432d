#!/usr/bin/env bash
# Renders an hour of timeline headless, the bundled production's scene layer playing throughout,
# and prints the resident memory after every minute of it: memory must stay flat.
#   ./scripts/long_run.sh [FPS]     (default 30 frames a second: 108 000 frames)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fps="${1:-30}"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target nuppeliko-render -j"$(nproc)" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ln -s "$root/production/tavara" "$work/tavara"
# The bundled script with an end at 3600 s and its scene layer from 0 to the end.
sed -e 's/^@end ( time 30 )/@end ( time 3600 )/' -e 's/^10 2 scene/0 2 scene/' \
  -e 's/^28 2 end/3600 2 end/' "$root/production/script.txt" >"$work/script.txt"
"$root/build/tools/nuppeliko-render" --memory --fps "$fps" "$work"

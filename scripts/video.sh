#!/usr/bin/env bash
# Installs what is missing, builds the renderer, and makes a video of the bundled production
# with its music: ./scripts/video.sh [demo.mp4]   (.mp4, .mov, .mkv or .webm)
set -euo pipefail
out="$(realpath -m "${1:-demo.mp4}")"
cd "$(dirname "$0")/.."
./scripts/setup.sh video
./scripts/build.sh nuppeliko-render
exec build/tools/nuppeliko-render -o "$out" production

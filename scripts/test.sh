#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests that need a display start their
# own Xvfb; picture tests render headless on Mesa's software rasterizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)"

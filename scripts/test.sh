#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same tests built with the
# sanitizers (scripts/sanitize.sh) and each fuzz target for a minute (scripts/fuzz.sh). Tests
# that need a display start their own Xvfb; picture tests render headless on Mesa's software
# rasterizer. Each stage's time is printed at its end.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() {
  local name=$1 began=$SECONDS
  shift
  echo "=== $name"
  "$@"
  echo "=== $name: $((SECONDS - began)) s"
}

tests() {
  (cd build && ctest --output-on-failure -j "$(nproc)")
}

stage setup ./scripts/setup.sh
stage build ./scripts/build.sh
stage tests tests
stage sanitizers ./scripts/sanitize.sh
stage fuzzing ./scripts/fuzz.sh 60

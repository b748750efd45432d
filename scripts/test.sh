#!/usr/bin/env bash
# Installs what is missing, builds, builds the web build's decoders (scripts/web_deps.sh: the
# first time only, cached outside the repository), and runs every test, the browser tests
# included; then the same tests built with the sanitizers (scripts/sanitize.sh) and each fuzz
# target for a minute (scripts/fuzz.sh). Tests that need a display start their own Xvfb;
# picture tests render headless on Mesa's software rasterizer, the browser tests in headless
# chromium on its SwiftShader. Each stage's time is printed at its end.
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

stage setup ./scripts/setup.sh test
stage build env NUPPELIKO_TESTS=ON ./scripts/build.sh
stage web-decoders ./scripts/web_deps.sh
stage tests tests
stage sanitizers ./scripts/sanitize.sh
stage fuzzing ./scripts/fuzz.sh 60

#!/usr/bin/env bash
# Configures and builds into build/ (release with debug information): everything, or only the
# targets given (e.g. nuppeliko). The tests are built where their libraries are installed, or as
# NUPPELIKO_TESTS (ON or OFF) says.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${NUPPELIKO_TESTS:+-DNUPPELIKO_TESTS="$NUPPELIKO_TESTS"} >/dev/null
if [ $# -eq 0 ]; then
  cmake --build build -j "$(nproc)"
else
  cmake --build build -j "$(nproc)" --target "$@"
fi

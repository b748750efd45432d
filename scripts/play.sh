#!/usr/bin/env bash
# Installs what is missing, builds, and plays the bundled production.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh nuppeliko
cd production
exec ../build/nuppeliko

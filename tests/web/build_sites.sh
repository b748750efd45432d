#!/usr/bin/env bash
# The browser tests' fixture: builds, with scripts/nuppeliko-web, one site per production the
# tests drive, into SITES_DIR/NAME (the wasm tree is built once, in NUPPELIKO_WEB_BUILD); the
# productions stay in SITES_DIR/productions/NAME for the native renderer to play:
#   bundled   the bundled production
#   short     the same, ending at second 2 of its timeline
#   missing   the same without tavara/flare.png, which its script draws
#   gltf      the same with a glTF scene of nuppeliko-makegltf over its layers, through both
#             its cameras
#
#   tests/web/build_sites.sh SITES_DIR MAKEGLTF
#
# Where emscripten is missing: exit status 77 after a line that says why, and the reason in
# SITES_DIR/why.txt for the cases to show; under CI (CI=true) status 1 instead.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
sites="$1"
makegltf="$2"
rm -rf "$sites"
mkdir -p "$sites"

missing() {
  echo "$1" >"$sites/why.txt"
  if [ "${CI:-}" = true ]; then
    echo "build_sites.sh: failed: $1, and CI must run the browser tests" >&2
    exit 1
  fi
  echo "build_sites.sh: skipped: $1" >&2
  exit 77
}
command -v emcc >/dev/null || missing "emscripten is missing (./scripts/setup.sh test)"
[ -x "$root/scripts/nuppeliko-web" ] || missing "scripts/nuppeliko-web is missing"

work="$sites/productions"
mkdir -p "$work"
cp -r "$root/production" "$work/bundled"
cp -r "$root/production" "$work/short"
sed -i 's/^@end ( time [0-9.]* )$/@end ( time 2 )/' "$work/short/script.txt"
grep -q '^@end ( time 2 )$' "$work/short/script.txt" ||
  { echo "build_sites.sh: the bundled script has no @end line to shorten" >&2; exit 1; }
cp -r "$root/production" "$work/missing"
rm "$work/missing/tavara/flare.png"
cp -r "$root/production" "$work/gltf"
"$makegltf" "$work/gltf/tavara" >/dev/null
cat >>"$work/gltf/script.txt" <<'LINES'
2 90 scene ( name cameras.gltf camera Camera clearzbuffer ambient 20 20 20 )
12 91 scene ( name cameras.gltf camera Flat clearzbuffer )
LINES

for name in bundled short missing gltf; do
  began=$SECONDS
  if ! "$root/scripts/nuppeliko-web" "$work/$name" "$sites/$name" >"$sites/$name.log" 2>&1; then
    tail -n 40 "$sites/$name.log" >&2
    rm -rf "${sites:?}/$name"
    echo "build_sites.sh: the site '$name' did not build" | tee "$sites/why.txt" >&2
    exit 1
  fi
  echo "build_sites.sh: $name in $((SECONDS - began)) s: $(du -sh "$sites/$name" | cut -f1)"
done

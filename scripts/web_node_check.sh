#!/usr/bin/env bash
# Builds nuppeliko-render for wasm (emcmake, against the decoders of scripts/web_deps.sh), runs
# it under node on the null device over a production, and compares its soundtrack and its frame
# count with the native renderer's. The two mixes may differ by a step or two per sample: the
# native libopenmpt and libvorbis take SIMD paths that the wasm builds do not.
#
#   scripts/web_node_check.sh [NATIVE_RENDER [PRODUCTION_DIR [MUSIC_FORMAT]]]
#     NATIVE_RENDER   default build/tools/nuppeliko-render
#     PRODUCTION_DIR  default production (the bundled one)
#     MUSIC_FORMAT    flac, mp3, ogg or wav: a copy of the production plays its soundtrack, first
#                     written in that format by the native renderer, as its music, so that the
#                     wasm build's decoder of that format is compared as well; or gltf: a copy
#                     plays a glTF scene of nuppeliko-makegltf (beside NATIVE_RENDER) through
#                     both its cameras over its own layers, so that the wasm build reads and
#                     plays glTF as well
#   NUPPELIKO_WEB_BUILD  the wasm build tree (default build-web), NUPPELIKO_WEB_JOBS (default 4)
#
# When emscripten or the cached decoders are missing: exit status 77 after a line that says why
# (the test suite counts that as skipped), but 1 under CI (CI=true), where they must be there.
# 1 when the check fails.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(realpath "${1:-$root/build/tools/nuppeliko-render}")"
production="$(realpath "${2:-$root/production}")"
format="${3:-}"
case "$format" in
  "" | flac | mp3 | ogg | wav | gltf) ;;
  *) echo "web_node_check.sh: unknown music format '$format' (flac, mp3, ogg, wav or gltf)" >&2
     exit 2 ;;
esac
build="${NUPPELIKO_WEB_BUILD:-$root/build-web}"
jobs="${NUPPELIKO_WEB_JOBS:-4}"
# Each sample of the two mixes within this many steps of the other.
bound=4

skip() {
  if [ "${CI:-}" = true ]; then
    echo "web_node_check.sh: failed: $1, and CI must run this check" >&2
    exit 1
  fi
  echo "web_node_check.sh: skipped: $1" >&2
  exit 77
}
command -v emcmake >/dev/null || skip "emscripten is missing (./scripts/setup.sh test)"
command -v node >/dev/null || skip "node is missing (./scripts/setup.sh test)"
prefix="$("$root/scripts/web_deps.sh" --prefix 2>/dev/null)" ||
  skip "the wasm decoders are not built (scripts/web_deps.sh)"
[ -x "$native" ] || { echo "web_node_check.sh: no native renderer at $native" >&2; exit 1; }

# Debian's emscripten needs these; its emulator setting asks node for an option it refuses.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export NODE_OPTIONS="${NODE_OPTIONS:---no-experimental-fetch}"
echo "web_node_check.sh: building nuppeliko-render for wasm in $build"
mkdir -p "$build"
log="$build/web_node_check.log"
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DNUPPELIKO_WEB_PREFIX="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >"$log" 2>&1 ||
  { cat "$log" >&2; exit 1; }
cmake --build "$build" --target nuppeliko-render -j "$jobs" >>"$log" 2>&1 ||
  { tail -n 40 "$log" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The progress's last count: "(N of M frames" a line per 10 % off a terminal, "N/M frames" on
# the bar that emscripten draws anyway, as it takes standard error for a terminal.
frames() { grep -oE '[0-9]+( of |/)[0-9]+ frames' "$1" | tail -n 1 | sed 's#/# of #' || true; }

if [ "$format" = gltf ]; then
  echo "web_node_check.sh: $production with glTF scenes over its layers"
  cp -r "$production" "$work/production"
  "$(dirname "$native")/nuppeliko-makegltf" "$work/production/tavara" >/dev/null || exit 1
  cat >>"$work/production/script.txt" <<'LINES'
2 90 scene ( name cameras.gltf camera Camera clearzbuffer ambient 20 20 20 )
12 91 scene ( name cameras.gltf camera Flat clearzbuffer )
LINES
  production="$work/production"
elif [ -n "$format" ]; then
  echo "web_node_check.sh: the soundtrack of $production as the music of a copy, in $format"
  cp -r "$production" "$work/production"
  "$native" --quiet --audio "$work/production/tavara/soundtrack.$format" "$production" ||
    exit 1
  sed -i "s/^@music ( name [^ ]* )/@music ( name soundtrack.$format )/" "$work/production/script.txt"
  grep -q "^@music ( name soundtrack.$format )" "$work/production/script.txt" ||
    { echo "web_node_check.sh: $production/script.txt has no @music line to change" >&2; exit 1; }
  production="$work/production"
fi

echo "web_node_check.sh: rendering $production natively and under node"
"$native" --audio "$work/native.wav" "$production" 2>"$work/native.log" ||
  { cat "$work/native.log" >&2; exit 1; }
node "$build/tools/nuppeliko-render.js" --device null --audio "$work/web.wav" "$production" \
  2>"$work/web.log" || { cat "$work/web.log" >&2; exit 1; }
native_frames="$(frames "$work/native.log")"
web_frames="$(frames "$work/web.log")"
echo "web_node_check.sh: frames native ${native_frames:-none}, wasm ${web_frames:-none}"
if [ -z "$web_frames" ] || [ "$native_frames" != "$web_frames" ]; then
  echo "web_node_check.sh: the wasm renderer drew another number of frames" >&2
  exit 1
fi

python3 - "$work/native.wav" "$work/web.wav" "$bound" <<'EOF'
import array, sys, wave

def samples(path):
    with wave.open(path) as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (2, 2, 44100):
            sys.exit(f"web_node_check.sh: {path} is not 16-bit stereo at 44100 Hz")
        data = array.array("h", w.readframes(w.getnframes()))
    return data

native, web, bound = samples(sys.argv[1]), samples(sys.argv[2]), int(sys.argv[3])
if len(native) != len(web):
    sys.exit(f"web_node_check.sh: the soundtracks differ in length: native {len(native) // 2} "
             f"frames, wasm {len(web) // 2}")
worst = max((abs(a - b) for a, b in zip(native, web)), default=0)
differing = sum(a != b for a, b in zip(native, web))
loud = max((abs(a) for a in native), default=0)
print(f"web_node_check.sh: {len(native) // 2} sound frames each, {differing} of {len(native)} "
      f"samples differ, by at most {worst} (bound {bound}); the loudest native sample is {loud}")
if loud == 0:
    sys.exit("web_node_check.sh: the native soundtrack is silent: nothing was compared")
if worst > bound:
    sys.exit("web_node_check.sh: the wasm soundtrack is not the native one")
EOF
echo "web_node_check.sh: the wasm renderer plays the production as the native one does"

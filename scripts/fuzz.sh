#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for a while on its seeds, as many at once as there are cores.
# Seeds are gathered at run time into build-fuzz/seeds/: the shared corpus beside the clone
# (small files whole, the start of larger ones) and the bundled production's files. New inputs
# stay in build-fuzz/; a crash, leak, timeout or out-of-memory input is shown and fails the run.
#   ./scripts/fuzz.sh [SECONDS_EACH] [TARGET...]     (default: 60 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script scene3ds gltf png jpeg bmp tga music)
corpus=../shared/corpus
out=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUPPELIKO_FUZZ=ON \
  -DNUPPELIKO_TESTS=OFF >/dev/null
cmake --build "$out" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

# seed TARGET FILE...: files up to 64 KB whole, the first 64 KB of larger ones.
seed() {
  local folder="$out/seeds/$1"
  shift
  mkdir -p "$folder"
  local file
  for file in "$@"; do
    [ -f "$file" ] || continue
    head -c 65536 "$file" >"$folder/$(basename "$(dirname "$file")")-$(basename "$file")"
  done
}

rm -rf "$out/seeds" "$out/artifacts"
mkdir -p "$out/artifacts" "$out/logs"
[ -d "$corpus" ] || echo "fuzz: no shared corpus at $corpus; seeding from the production only"
shopt -s nullglob globstar
seed script fuzz/corpus/script/* production/script.txt
seed scene3ds "$corpus"/3ds/**/*.3ds "$corpus"/3ds/**/*.3DS production/tavara/*.3ds
seed gltf fuzz/corpus/gltf/* "$corpus"/gltf/**/*.gltf "$corpus"/gltf/**/*.glb
seed png "$corpus"/png/**/*.png production/tavara/*.png
seed jpeg "$corpus"/jpeg/**/*.jpg "$corpus"/jpeg/**/*.jpeg
seed bmp "$corpus"/other-images/**/*.bmp
seed tga "$corpus"/other-images/**/*.tga
seed music fuzz/corpus/music/* "$corpus"/music/**/*.* production/tavara/*.mod

# run TARGET: one target for $seconds; prints its executions, or the report of what it found.
run() {
  local target=$1 binary="$out/fuzz/fuzz_$1" log="$out/logs/$1.log"
  local new="$out/corpus/$1"
  local options=(-close_fd_mask=2 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
                 -artifact_prefix="$out/artifacts/$1-" -print_final_stats=1)
  [ -f "fuzz/$1.dict" ] && options+=(-dict="fuzz/$1.dict")
  mkdir -p "$new"
  if "$binary" "${options[@]}" "$new" "$out/seeds/$1" >"$log" 2>&1; then
    echo "fuzz_$1: $(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 |
      sed 's/Done \([0-9]*\) runs in \([0-9]*\) second/\1 runs in \2 s/')"
  else
    echo "fuzz_$1 FAILED:"
    tail -n 20 "$log"
    local found
    for found in "$out/artifacts/$1-"*; do
      echo "--- $found, run again with its report:"
      "$binary" "$found" 2>&1 | tail -n 60 || true
    done
    return 1
  fi
}
export -f run
export out seconds
# The same sanitizer options and leak suppressions as the sanitizer build of the tests.
export ASAN_OPTIONS="intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer

printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run {}'

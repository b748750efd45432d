#!/usr/bin/env bash
# Installs what is missing (with the benchmark-only peers lib3ds and assimp), builds the
# benchmarks into build-bench/ and prints one Markdown table: each of our figures beside its
# peer's, measured in the same run on the same files, with the ratio and the target. Takes a few
# minutes; extra arguments go to every benchmark program (e.g. --benchmark_filter=load).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUPPELIKO_BENCH=ON \
  -DNUPPELIKO_TESTS=OFF >/dev/null
programs=(load gltf_load evaluation tracks frame startup textures)
# The renderer's frame output joins the table where its benchmark exists.
if [ -f bench/frame_output.cpp ]; then
  programs+=(frame_output)
fi
# The web page's rows measure the bundled production's site, made here (a minute once the wasm
# decoders are cached, which the first run builds); without emscripten they say so.
programs+=(web_page)
if command -v emcc >/dev/null; then
  scripts/nuppeliko-web production build-bench/web-site >build-bench/web-site.log 2>&1 ||
    echo "bench.sh: the web site was not made (build-bench/web-site.log)" >&2
fi
# Whole exports against ffmpeg alone (a few minutes: WebM at 1280 x 1024 is the longest).
if [ -f bench/export.cpp ]; then
  programs+=(export)
fi
cmake --build build-bench -j "$(nproc)" --target "${programs[@]/#/bench_}" >/dev/null

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
memory=$(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
system=$(. /etc/os-release && echo "$PRETTY_NAME")
commit=$(git rev-parse --short HEAD 2>/dev/null || echo '?')
git diff --quiet HEAD 2>/dev/null || commit+=" with uncommitted changes"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
echo "on ${cpu:-an unknown CPU}, $(nproc) cores, $memory, $system, $(c++ --version | head -1)"
echo
build-bench/bench/bench_load --table-header
for program in "${programs[@]}"; do
  "build-bench/bench/bench_$program" --table --benchmark_repetitions=3 "$@"
done

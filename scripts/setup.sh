#!/usr/bin/env bash
# Installs the Debian packages a job needs; the one package list of the project, a no-op when
# everything is present:
#   setup.sh          building and playing (the player, the preview, the render tool, inspect)
#   setup.sh video    also ffmpeg, which the render tool runs for video export
#   setup.sh web      also emscripten, for the web build (scripts/nuppeliko-web)
#   setup.sh test     everything the test command needs: the above, the test and benchmark
#                     libraries, the peers the tests compare with, sanitizer runtimes, Xvfb and
#                     a window manager, headless chromium for the browser tests
#   setup.sh bench    the test packages and the benchmark-only peers
#   setup.sh blender  the documentation's Blender pictures
set -euo pipefail

play_packages=(
  # build
  cmake g++ pkg-config make
  # platform: window, audio output, GL and GL ES 3 through Mesa (llvmpipe without a GPU)
  libsdl2-dev libx11-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # images, fonts
  libpng-dev libjpeg62-turbo-dev libstb-dev libfreetype-dev libfontconfig-dev fonts-liberation2
  # music
  libopenmpt-dev libsndfile1-dev libvorbis-dev
  # setup dialog; recommended packages are skipped below, so what GTK needs to draw its own
  # controls is named here: the SVG image loader for the theme's check marks and arrows (the icon
  # theme and the MIME database come with GTK itself)
  libgtk-3-dev librsvg2-common
)
# Video export (nuppeliko-render -o FILE.mp4).
video_packages=(ffmpeg)
# The web build (scripts/web_deps.sh, scripts/nuppeliko-web): the compiler, which brings clang,
# lld, binaryen and node itself, dpkg-source to unpack the decoders' source packages, and brotli
# for the site's pre-compressed files.
web_packages=(emscripten dpkg-dev brotli)
test_packages=(
  "${video_packages[@]}" "${web_packages[@]}"
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang
  # independent glTF 2.0 readers: tinygltf, linked by the glTF writer's tests alone, and assimp,
  # whose animation keys the scene tests compare the evaluation with
  libtinygltf-dev libassimp-dev
  # sanitizer and fuzz builds: clang's runtimes, llvm-symbolizer for the reports
  libclang-rt-14-dev llvm
  xvfb xauth xdotool openbox x11-utils
  # the locale sources localedef compiles, for the test of reading numbers under a comma locale
  locales
  # browser tests (tests/web): headless chromium and its WebDriver; WebGL runs on the
  # SwiftShader chromium ships, the page's text on fonts-liberation2 above
  chromium chromium-driver
)
# Benchmark-only: the 3DS reader the benchmarks measure against (scripts/bench.sh asks for it;
# the glTF readers they measure are test packages). The engine never links them.
bench_packages=("${test_packages[@]}" lib3ds-dev)
# The documentation's Blender pictures (scripts/blender_pictures.sh): Debian's Blender, and numpy,
# which its glTF exporter needs but the blender package only recommends.
blender_packages=(blender python3-numpy)
packages=("${play_packages[@]}")
case "${1:-}" in
  "") ;;
  video) packages+=("${video_packages[@]}") ;;
  web) packages+=("${web_packages[@]}") ;;
  test) packages+=("${test_packages[@]}") ;;
  bench) packages+=("${bench_packages[@]}") ;;
  blender) packages+=("${blender_packages[@]}") ;;
  *) echo "setup.sh: unknown part '$1' (video, web, test, bench or blender)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Compiles every source that a web build shares with the desktop one (the engine's folders and
# the platform's portable pieces) with emscripten, against the decoders of scripts/web_deps.sh,
# with the warnings of the native build. Nothing of the engine is linked: the platform's window,
# GL, audio device and dialog backends below are the desktop's, which a web build replaces.
# Then it links the cached decoders into a small program (scripts/web/decoders_check.cpp), runs
# it under node and compares what it decodes with what Debian's own libraries decode.
#
#   scripts/web_check.sh        (NUPPELIKO_WEB_JOBS compilers at a time, default 4)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${NUPPELIKO_WEB_JOBS:-4}"

command -v em++ >/dev/null ||
  { echo "web_check.sh: emscripten is missing (em++ not found): ./scripts/setup.sh web" >&2; exit 1; }
prefix="$("$root/scripts/web_deps.sh" --prefix)"

# The desktop's backends: SDL, GL, GTK, X11 and fontconfig.
desktop_only='^src/platform/(os/(platform|sdl_window|x11_window|sdl_message_box|sdl_display_mode)|gfx/(gl_[a-z_]*|image_sdl_bmp|fontconfig_face)|audio/sdl_output|dialog/gtk_[a-z_]*)\.cpp$'

# Each folder seen as "<folder>/..." as in the native build, here all in one view.
view="$(mktemp -d)"
trap 'rm -rf "$view"' EXIT
for folder in "$root"/src/*/; do
  ln -s "$folder" "$view/$(basename "$folder")"
done
ln -s "$root/res" "$view/res"

cd "$root"
sources=$(printf '%s\n' src/*/*.cpp src/platform/*/*.cpp | grep -Ev "$desktop_only")
echo "web_check.sh: compiling $(echo "$sources" | wc -l) sources for wasm"
echo "$sources" | xargs -P "$jobs" -I{} em++ -std=c++20 -fsyntax-only -Wall -Wextra -Wshadow \
  -Wno-unused-parameter -Werror -I"$view" -I"$prefix/include" -I"$prefix/include/freetype2" \
  -I/usr/include/stb {}
echo "web_check.sh: every shared source compiles for wasm"

# The cached decoders at work: each decodes a file as Debian's own libraries do.
echo "web_check.sh: decoding with the wasm decoders and with the desktop's"
work="$view/decoders"
mkdir -p "$work/out"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export NODE_OPTIONS="${NODE_OPTIONS:---no-experimental-fetch}"
ffmpeg -v error -i production/tavara/backdrop.png -q:v 3 "$work/backdrop.jpg"
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=3" -ac 2 -ar 44100 "$work/tone.wav"
ffmpeg -v error -f lavfi -i "sine=frequency=660:duration=3" -ac 2 -c:a libvorbis "$work/tone.ogg"
ffmpeg -v error -f lavfi -i "sine=frequency=550:duration=3" -ac 2 -ar 44100 "$work/tone.flac"
ffmpeg -v error -f lavfi -i "sine=frequency=770:duration=3" -ac 2 -ar 44100 -c:a libmp3lame \
  "$work/tone.mp3"
files=(production/tavara/backdrop.png "$work/backdrop.jpg" "$work/tone.ogg"
  production/tavara/tune.mod "$work/tone.wav" "$work/tone.flac" "$work/tone.mp3"
  /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf)
libraries=(libpng16 libjpeg vorbisfile libopenmpt sndfile zlib freetype2)
# shellcheck disable=SC2046  # pkg-config's flags are words
g++ -std=c++20 -O2 scripts/web/decoders_check.cpp -o "$work/native" \
  $(pkg-config --cflags --libs "${libraries[@]}")
em++ -std=c++20 -O2 scripts/web/decoders_check.cpp -o "$work/wasm.js" -sNODERAWFS=1 \
  -sALLOW_MEMORY_GROWTH=1 -I"$prefix/include" -I"$prefix/include/freetype2" -L"$prefix/lib" \
  -lpng16 -ljpeg -lopenmpt -lsndfile -lFLAC -lopus -lmp3lame -lmpg123 -lvorbisenc -lvorbisfile \
  -lvorbis -logg -lfreetype -lz
"$work/native" write "$work/out" "${files[@]}"
node "$work/wasm.js" compare "$work/out" "${files[@]}"
echo "web_check.sh: the wasm decoders read as the desktop's"

#!/usr/bin/env bash
# Compiles every source that a web build shares with the desktop one (the engine's folders and
# the platform's portable pieces) with emscripten, against the decoders of scripts/web_deps.sh,
# with the warnings of the native build. Nothing is linked: the platform's window, GL, audio
# device and dialog backends below are the desktop's, which a web build replaces.
#
#   scripts/web_check.sh        (NUPPELIKO_WEB_JOBS compilers at a time, default 4)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${NUPPELIKO_WEB_JOBS:-4}"

command -v em++ >/dev/null ||
  { echo "web_check.sh: emscripten is missing (em++ not found): ./scripts/setup.sh web" >&2; exit 1; }
prefix="$("$root/scripts/web_deps.sh" --prefix)"

# The desktop's backends: SDL, GL, GTK, X11 and fontconfig.
desktop_only='^src/platform/(os/(platform|window|x11_window|message_box|display_mode)|gfx/(gl_[a-z_]*|image_sdl_bmp|fontconfig_face)|audio/sdl_output|dialog/gtk_[a-z_]*)\.cpp$'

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

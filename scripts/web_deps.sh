#!/usr/bin/env bash
# Builds the libraries the engine's decoders link (zlib, libpng, libjpeg-turbo, libogg, libvorbis,
# libFLAC, Opus, LAME, mpg123, libopenmpt, libsndfile, FreeType) for WebAssembly with emscripten,
# from Debian's source packages of the very versions installed here, so that the web build
# decodes as the native one does.
#
#   scripts/web_deps.sh            build what is not cached yet, then print the prefix
#   scripts/web_deps.sh --prefix   print the prefix only (fails while something is missing)
#
# Everything lives outside the repository, in NUPPELIKO_WEB_CACHE (default
# ${XDG_CACHE_HOME:-~/.cache}/nuppeliko-web): the source packages, the build logs, and one
# install prefix per emscripten version and recipe (wasm-emscripten-VERSION-DIGEST, DIGEST that of
# the libraries' table and their build steps below) with include/, lib/ and lib/pkgconfig/. A
# library already built for the same source version is not built again, and a run with
# everything cached needs no network. Everything is built for size (-Oz): a page downloads it. The sources come from the archive this machine installs from, through a source list
# of our own handed to apt on its command line; the system's apt configuration is not touched.
# A version the archive no longer serves is replaced by the newest it serves of the same upstream
# release (a later Debian revision), and the run says so.
#
# libsndfile gets the external codecs Debian's links (FLAC, Ogg Vorbis and Opus, MP3 through
# mpg123 and LAME): its build takes FLAC only together with Vorbis and Opus, and MP3 only with
# LAME, which it uses for writing MP3 alone. The page, which only reads, links stand-ins for the
# encoders instead (src/platform/audio/page_without_encoders.cpp); the renderer under node links
# them. Not built yet, so missing where the desktop has them: MP3 samples inside modules, and
# FreeType's PNG, bzip2 and Brotli support.
#
# NUPPELIKO_WEB_JOBS (default 4) sets the build parallelism; NUPPELIKO_WEB_SOURCES names a
# deb-src list to use instead of the one made from the system's Debian entries.
set -euo pipefail

die() {
  echo "web_deps.sh: $*" >&2
  exit 1
}

cache="${NUPPELIKO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nuppeliko-web}"
jobs="${NUPPELIKO_WEB_JOBS:-4}"

for tool in emcc emcmake emconfigure emmake; do
  command -v "$tool" >/dev/null ||
    die "emscripten is missing ($tool not found): install it with ./scripts/setup.sh web"
done
for tool in cmake make pkg-config apt-get dpkg-source; do
  command -v "$tool" >/dev/null ||
    die "$tool is missing: install it with ./scripts/setup.sh web"
done

# Debian's emscripten needs its node modules found for -O1 and up, and node's own fetch off for
# the programs that configure scripts build and run.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export NODE_OPTIONS="${NODE_OPTIONS:---no-experimental-fetch}"

emscripten_version="$(emcc -dumpversion)"
# The prefix is named after the recipe too (the libraries' table and how each is built, below), so
# that a changed recipe builds into a prefix of its own and never takes libraries built another
# way; trees with another recipe keep theirs.
recipe="$(sed -n '/^# name | Debian source package/,/^# --- The run/p' "$0" | sha256sum | cut -c1-10)"
prefix="$cache/wasm-emscripten-$emscripten_version-$recipe"

# name | Debian source package | installed package whose version is built | how to build it
# [| the recipe's revision, raised when a changed recipe must build a cached version again]
libraries=(
  "zlib|zlib|zlib1g-dev|build_zlib"
  "libpng|libpng1.6|libpng-dev|build_libpng"
  "libjpeg-turbo|libjpeg-turbo|libjpeg62-turbo-dev|build_libjpeg_turbo"
  "libogg|libogg|libogg-dev|build_libogg"
  "libvorbis|libvorbis|libvorbis-dev|build_libvorbis"
  "flac|flac|libflac12|build_flac"
  "opus|opus|libopus0|build_opus"
  "lame|lame|libmp3lame0|build_lame"
  "mpg123|mpg123|libmpg123-0|build_mpg123"
  "libopenmpt|libopenmpt|libopenmpt-dev|build_libopenmpt|2"
  "libsndfile|libsndfile|libsndfile1-dev|build_libsndfile|2"
  "freetype|freetype|libfreetype-dev|build_freetype"
)

installed_version() {
  dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null |
    sed -n 's/^install ok installed //p'
}

stamp_of() { # name version
  echo "$prefix/stamps/$1_${2//:/%}"
}

# --- The source packages -----------------------------------------------------------------------

apt_dir="$cache/apt"
apt_options=()
apt_ready=0

# A deb-src entry for every Debian entry the system installs from: same archive, same suites,
# same components, same keys.
write_source_list() {
  local list="$apt_dir/sources.list.d/debian-src.sources"
  mkdir -p "$apt_dir/sources.list.d"
  : >"$list"
  if [ -n "${NUPPELIKO_WEB_SOURCES:-}" ]; then
    cp "$NUPPELIKO_WEB_SOURCES" "$apt_dir/sources.list.d/given.${NUPPELIKO_WEB_SOURCES##*.}"
    return
  fi
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        deb = 0; debian = 0; enabled = 1; out = ""
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^#/) continue
          if (line ~ /^Types:/) {
            if (line ~ /[ \t]deb([ \t]|$)/) deb = 1
            line = "Types: deb-src"
          }
          if (line ~ /^URIs:/ && line ~ /debian/) debian = 1
          if (line ~ /^Enabled:[ \t]*[Nn]o/) enabled = 0
          out = out line "\n"
        }
        if (deb && debian && enabled) printf "%s\n", out
      }' "$file" >>"$list"
  done
  local one_line=()
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && one_line+=("$file")
  done
  if [ ${#one_line[@]} -gt 0 ]; then
    sed -n 's/^[ \t]*deb[ \t]\+\(.*debian.*\)$/deb-src \1/p' "${one_line[@]}" \
      >"$apt_dir/sources.list.d/debian-src.list"
  fi
}

prepare_apt() {
  [ "$apt_ready" -eq 1 ] && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/state"
  write_source_list
  [ -n "$(cat "$apt_dir"/sources.list.d/* 2>/dev/null)" ] ||
    die "no Debian archive found in /etc/apt to take the source packages from (set NUPPELIKO_WEB_SOURCES)"
  : >"$apt_dir/sources.list"
  apt_options=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State="$apt_dir/state"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=true
  )
  # As root apt would hand the downloads to its sandbox user, who cannot write to our cache.
  [ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
  echo "== apt-get update (source indexes, into $apt_dir)" >&2
  apt-get "${apt_options[@]}" update -qq >&2 ||
    die "apt-get update of the source indexes failed (is the archive reachable?)"
  apt_ready=1
}

# The versions of source package $1 to try for installed version $2, best first: that one, then
# the others of the same upstream release (later Debian revisions only add fixes), newest first.
candidate_versions() {
  local package="$1" wanted="$2" version others=()
  local upstream="${wanted%-*}"
  while read -r version; do
    if [ "$version" = "$wanted" ]; then
      echo "$version"
    elif [ "${version%-*}" = "$upstream" ]; then
      others+=("$version")
    fi
  done < <(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -u)
  [ ${#others[@]} -eq 0 ] || printf '%s\n' "${others[@]}" | sort -r -V
}

# Whether directory $1 holds every file of source package $2 but upstream's signatures (.asc),
# which some mirrors do not serve; the unpacking does not check them anyway. apt has checked the
# hashes of the files it wrote.
only_signatures_missing() {
  local into="$1" wanted="$2" file missing=0
  while read -r file; do
    case "$file" in
    *.asc) ;;
    *) [ -f "$into/$file" ] || missing=1 ;;
    esac
  done < <(apt-get "${apt_options[@]}" source --print-uris -qq "$wanted" 2>/dev/null |
    sed -n "s/^'[^']*' \([^ ]*\) .*/\1/p")
  [ "$missing" -eq 0 ] && [ -n "$(find "$into" -maxdepth 1 -name '*.dsc')" ] &&
    echo "== $wanted: the archive does not serve upstream's signature; going on without it" >&2
}

# Unpacks source package $1 for installed version $2 into $3, downloading it once into the
# cache; sets unpacked_version. (Not run in a subshell, so that apt is set up once per run.)
unpack_source() {
  local package="$1" installed="$2" into="$3" version="" candidate
  local downloads="" found
  for found in "$cache/sources/${package}_${installed//:/%}"=*; do
    [ -d "$found" ] && [ "${found%.partial}" = "$found" ] && downloads="$found"
  done
  if [ -z "$downloads" ]; then
    prepare_apt
    local candidates
    candidates="$(candidate_versions "$package" "$installed")"
    [ -n "$candidates" ] ||
      die "the archive lists no source package $package of release ${installed%-*} (installed: $installed)"
    for candidate in $candidates; do
      downloads="$cache/sources/${package}_${installed//:/%}=${candidate//:/%}"
      rm -rf "$downloads.partial"
      mkdir -p "$downloads.partial"
      echo "== apt-get source $package=$candidate" >&2
      if (cd "$downloads.partial" &&
        apt-get "${apt_options[@]}" source --download-only -qq "$package=$candidate" >&2) ||
        only_signatures_missing "$downloads.partial" "$package=$candidate"; then
        version="$candidate"
        break
      fi
      rm -rf "$downloads.partial"
    done
    [ -n "$version" ] ||
      die "no source package $package of release ${installed%-*} could be fetched (tried: ${candidates//$'\n'/ })"
    [ "$version" = "$installed" ] ||
      echo "== $package $installed is not served; $version is built, the same release" >&2
    mv "$downloads.partial" "$downloads"
  fi
  version="${downloads##*=}"
  version="${version//%/:}"
  local dsc
  dsc="$(find "$downloads" -maxdepth 1 -name '*.dsc' | head -n 1)"
  [ -n "$dsc" ] || die "no .dsc file in $downloads"
  rm -rf "$into"
  mkdir -p "$(dirname "$into")"
  dpkg-source --no-check -x "$dsc" "$into" >/dev/null ||
    die "the source package $package $version could not be unpacked ($dsc)"
  unpacked_version="$version"
}

# --- Building ----------------------------------------------------------------------------------
# Each step is chained with &&: these run as the condition of an if, where set -e does not hold.
# Everything is optimised for size: the page downloads these libraries, and decoding a production's
# files and mixing its music take a small part of a frame either way.
size="-Oz"

cmake_build() { # source build [cmake options...]
  local source="$1" build="$2"
  shift 2
  # emcmake would run the configure checks' programs with --experimental-wasm-threads, which
  # newer node refuses: every check that runs a program then fails (size_t of 9 bytes).
  emcmake cmake -S "$source" -B "$build" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS_MINSIZEREL="$size -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_MINSIZEREL="$size -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$build" -j"$jobs" &&
    cmake --install "$build"
}

build_zlib() { # source build
  (cd "$1" && CFLAGS="$size" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j"$jobs" libz.a && emmake make install)
}

build_libpng() {
  cmake_build "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
}

build_libjpeg_turbo() {
  cmake_build "$1" "$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
}

build_libogg() {
  cmake_build "$1" "$2" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
}

build_libvorbis() {
  cmake_build "$1" "$2"
}

# The codecs libsndfile links: the libraries of the very packages Debian's libsndfile uses.
build_flac() {
  cmake_build "$1" "$2" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON \
    -DWITH_STACK_PROTECTOR=OFF
}

# emscripten has no stack protector runtime (__stack_chk_guard).
build_opus() {
  (cd "$1" && CFLAGS="$size" emconfigure ./configure --prefix="$prefix" --disable-shared \
    --enable-static --disable-doc --disable-extra-programs --disable-intrinsics \
    --disable-stack-protector &&
    emmake make -j"$jobs" && emmake make install)
}

build_lame() {
  (cd "$1" && CFLAGS="$size" emconfigure ./configure --prefix="$prefix" --disable-shared \
    --enable-static --disable-frontend --disable-gtktest --disable-analyzer-hooks &&
    emmake make -j"$jobs" && emmake make install)
}

# The libraries only, not the player program.
build_mpg123() {
  (cd "$1" && CFLAGS="$size" emconfigure ./configure --prefix="$prefix" --disable-shared \
    --enable-static --with-cpu=generic_fpu --with-audio=dummy --disable-modules &&
    emmake make -j"$jobs" src/libmpg123/libmpg123.la src/libout123/libout123.la \
      src/libsyn123/libsyn123.la &&
    emmake make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS \
      install-pkgconfigDATA)
}

# libopenmpt tells a file it cannot read by throwing inside and catching in its C API; without
# -fexceptions emscripten turns that throw into the end of the program.
build_libopenmpt() {
  (cd "$1" && CFLAGS="$size" CXXFLAGS="$size -fexceptions" emconfigure ./configure --prefix="$prefix" \
    --disable-shared --enable-static \
    --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
    --with-zlib --with-ogg --with-vorbis --with-vorbisfile --without-mpg123 \
    --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile \
    --without-flac && emmake make -j"$jobs" && emmake make install)
}

build_libsndfile() {
  cmake_build "$1" "$2" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF
}

build_freetype() {
  cmake_build "$1" "$2" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# --- The run -----------------------------------------------------------------------------------

only_prefix=0
[ "${1:-}" = --prefix ] && only_prefix=1

mkdir -p "$prefix/stamps"
# One build at a time per cache: two would unpack and build into the same folders. A second run
# waits for the first, then finds its work cached.
if [ "$only_prefix" -eq 0 ]; then
  exec 9>"$cache/.lock"
  if ! flock -n 9; then
    echo "== waiting for another scripts/web_deps.sh on $cache" >&2
    flock 9
  fi
fi
# Configure scripts look for the libraries built before through pkg-config, in the prefix only.
export EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export CPPFLAGS="-I$prefix/include"
export LDFLAGS="-L$prefix/lib"

report="$prefix/build-times.txt"
for entry in "${libraries[@]}"; do
  IFS='|' read -r name package reference build revision <<<"$entry"
  version="$(installed_version "$reference")"
  [ -n "$version" ] ||
    die "$reference is not installed; its version is the one built for the web (run scripts/setup.sh)"
  stamp="$(stamp_of "$name" "$version")${revision:+.r$revision}"
  if [ -f "$stamp" ]; then
    [ "$only_prefix" -eq 1 ] || echo "== $name $version: cached"
    continue
  fi
  [ "$only_prefix" -eq 0 ] || die "$name $version is not built yet: run scripts/web_deps.sh"
  work="$cache/build/$name"
  log="$cache/build/$name.log"
  unpack_source "$package" "$version" "$work/source"
  built="$unpacked_version"
  rm -rf "$work/build"
  echo "== building $name $built for wasm (log: $log)"
  start=$(date +%s)
  if ! "$build" "$work/source" "$work/build" >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "building $name $built failed; the whole log is $log"
  fi
  seconds=$(($(date +%s) - start))
  echo "$name $built built in ${seconds}s"
  printf '%s\t%s\t%ss\n' "$name" "$built" "$seconds" >>"$report"
  rm -f "$prefix/stamps/${name}_"*
  echo "$built" >"$stamp"
  rm -rf "$work"  # the downloaded source package stays, and the log
done

echo "$prefix"

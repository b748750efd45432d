#!/usr/bin/env bash
# Builds the test suite with clang's AddressSanitizer, UndefinedBehaviorSanitizer (with
# float-cast-overflow; the first report ends the program) and LeakSanitizer into build-asan/,
# and runs every test there but the web checks. Leaks inside the system libraries are suppressed
# by scripts/lsan.supp; a leak through our own code fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
checks="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$checks -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="$checks -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$checks" >/dev/null
cmake --build build-asan -j "$(nproc)"
# intercept_tls_get_addr=0: the runtime of clang 14 mistakes some of glibc's dynamic TLS blocks
# for an old layout, and the leak check at exit then crashes now and then ("Tracer caught
# signal 11") without reporting anything.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer
cd build-asan
# Mesa's llvmpipe frees with free() buffers that LLVM took with operator new, when a program makes
# its GL device a second time; clang 14's AddressSanitizer cannot suppress that by library, so
# the tests that build everything twice run with that one check off.
rebuilt='^Rebuild\.'
# The web checks build and run the wasm player, which these flags do not reach; the plain build's
# test run covers them.
web='^(Web|BrowserDriver\.|SiteCommandUsage)'
ctest --output-on-failure -j "$(nproc)" -E "$rebuilt|$web"
ASAN_OPTIONS="$ASAN_OPTIONS:alloc_dealloc_mismatch=0" ctest --output-on-failure -j "$(nproc)" \
  -R "$rebuilt"

#!/usr/bin/env bash
# scripts/nuppeliko-web's answers before it builds anything: its help, bad usage (status 2) and
# a missing tool or font (status 1), each with the line that says why.
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
command="$root/scripts/nuppeliko-web"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# expect STATUS TEXT -- ARGS...: the command's status and a line of its output containing TEXT.
expect() {
  local status="$1" text="$2"
  shift 3
  "$@" >"$work/out" 2>&1
  local got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$text" "$work/out"; then
    echo "FAILED: $* gave status $got (wanted $status) and no line with \"$text\":" >&2
    sed 's/^/  /' "$work/out" >&2
    failed=1
  fi
}

expect 0 "PRODUCTION_DIR OUT_DIR" -- "$command" --help
expect 0 "Exit status" -- "$command" --help
expect 2 "usage: nuppeliko-web" -- "$command"
expect 2 "takes two arguments" -- "$command" "$root/production"
expect 2 "unknown option --fast" -- "$command" --fast "$root/production" "$work/site"
expect 2 "is not a folder" -- "$command" "$work/none" "$work/site"
expect 2 "must not be inside the production" -- "$command" "$root/production" \
  "$root/production/site"

# A PATH with every program of the system but emscripten's.
mkdir "$work/bin"
ln -sf /usr/bin/* /bin/* "$work/bin/" 2>/dev/null
rm -f "$work/bin"/em*
expect 1 "emcc is missing" -- env PATH="$work/bin" "$command" "$root/production" "$work/site"
if command -v emcc >/dev/null; then
  expect 1 "install fonts-liberation2" -- env NUPPELIKO_WEB_FONTS="$work/none" "$command" \
    "$root/production" "$work/site"
fi
[ ! -e "$work/site" ] || { echo "FAILED: a refused run wrote $work/site" >&2; failed=1; }
exit "$failed"

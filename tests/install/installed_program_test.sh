#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the
# program answers --version and --help, and the manual page renders cleanly.
# Usage: installed_program_test.sh CMAKE BUILD_DIR VERSION
set -euo pipefail
cmake_command=$1 build_dir=$2 version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null

program="$prefix/bin/ostravander"
page="$prefix/share/man/man1/ostravander.1"
[ -x "$program" ] || fail "no program at $program"
[ -f "$page" ] || fail "no manual page at $page"

# Run in a session of their own, without a controlling terminal: the answers
# must come before the program reaches for one.
answer=$(setsid -w "$program" --version </dev/null) || fail "--version exited with $?"
[ "$answer" = "Ostravander $version" ] || fail "--version said '$answer'"
help=$(setsid -w "$program" --help </dev/null) || fail "--help exited with $?"
[[ "$help" == "Usage: ostravander "* ]] || fail "--help said '$help'"

# Everything above passed; without man the page check is skipped, not passed.
if ! command -v man >/dev/null; then
  echo "SKIP: man is not installed, so the manual page is not rendered"
  exit 77
fi
rendered=$(mktemp -p "$prefix")
warnings=$(mktemp -p "$prefix")
LC_ALL=C.UTF-8 MANWIDTH=80 MANOPT='' man --warnings -l "$page" >"$rendered" 2>"$warnings" ||
  fail "man -l failed: $(cat "$warnings")"
[ ! -s "$warnings" ] || fail "the manual page has warnings: $(cat "$warnings")"
for heading in NAME SYNOPSIS DESCRIPTION KEYS MOUSE "EXIT STATUS" ENVIRONMENT; do
  grep -q "^$heading\$" "$rendered" || fail "no $heading section in the rendered page"
done
grep -q "Ostravander $version" "$rendered" || fail "the page does not name version $version"
width=$(LC_ALL=C.UTF-8 wc -L <"$rendered")
[ "$width" -le 80 ] || fail "the rendered page is $width columns wide at 80"
echo "installed program and manual page OK"

#!/usr/bin/env bash
# Builds the Debian package with CPack and checks its control fields and its
# contents. Exits 77 (skipped) where the Debian tools are missing.
# Usage: debian_package_test.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack_command=$1 build_dir=$2 version=$3

for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack_command" --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$out/cpack.log")"
package=$(find "$out" -maxdepth 1 -name 'ostravander_*.deb')
[ -n "$package" ] || fail "no package made: $(cat "$out/cpack.log")"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = ostravander ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Maintainer)" = Ombrevaldo ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
# The first line is the short description, the rest the long one.
description=$(field Description)
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "no long description: $description"
# Found by dpkg-shlibdeps from the libraries the program links (a release
# carries the C++ runtime in itself, and reads terminfo's entries itself):
# the C library alone.
depends=$(field Depends)
[[ "$depends" == *"libc6 "* ]] || fail "Depends lacks libc6: $depends"
[[ "$depends" != *libtinfo* ]] || fail "Depends names libtinfo: $depends"
# libsystemd is loaded, not linked: recommended, never a dependency.
[[ "$depends" != *libsystemd* ]] || fail "Depends names libsystemd: $depends"
[ "$(field Recommends)" = "libsystemd0, polkitd" ] || fail "Recommends: $(field Recommends)"

contents=$(dpkg-deb -c "$package")
for path in ./usr/bin/ostravander ./usr/share/man/man1/ostravander.1; do
  grep -q " $path\$" <<<"$contents" || fail "$path is not in the package: $contents"
done
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/ostravander$' <<<"$contents" ||
  fail "the program is not an executable owned by root: $contents"
dpkg-deb -x "$package" "$out/root"
[ "$("$out/root/usr/bin/ostravander" --version </dev/null)" = "Ostravander $version" ] ||
  fail "the packaged program does not run"
echo "Debian package OK: $(basename "$package")"

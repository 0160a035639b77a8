#!/usr/bin/env bash
# Builds the Debian source and binary packages from a clean copy of the tree
# with dpkg-buildpackage, as a distribution would, and holds them to lintian
# (every tag down to the pedantic and experimental ones), hardening-check, the
# shared C++ runtime and the autopkgtest's walk through the screens.
# Exits 77 (skipped) where the Debian tools are missing.
# Usage: debian_source_package_test.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$1 version=$2

for tool in dpkg-buildpackage dh lintian hardening-check tmux; do
  command -v "$tool" >/dev/null ||
    { echo "SKIP: $tool is not installed (scripts/install-deps installs it)"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The upstream tarball holds the tree without debian/ and without any build,
# nor what the tests' runs leave in it (Python's bytecode).
tree="$out/ostravander-$version"
mkdir "$tree"
tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./obj-*' \
  --exclude=__pycache__ -cf - . |
  tar -C "$tree" -xf -
tar -C "$out" --exclude="ostravander-$version/debian" \
  -czf "$out/ostravander_$version.orig.tar.gz" "ostravander-$version"

jobs=$(nproc)
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$((jobs < 4 ? jobs : 4))" \
  dpkg-buildpackage -us -uc >"$out/build.log" 2>&1) ||
  fail "dpkg-buildpackage failed: $(tail -n 30 "$out/build.log")"
changes=$(find "$out" -maxdepth 1 -name "ostravander_$version-*.changes")
package=$(find "$out" -maxdepth 1 -name "ostravander_$version-*.deb")
[ -n "$changes" ] && [ -n "$package" ] || fail "no package made: $(tail -n 30 "$out/build.log")"

# Overridden tags carry their reason in debian/; any other tag fails.
lintian --info --display-experimental --pedantic \
  --fail-on error,warning,info,pedantic,experimental "$changes" ||
  fail "lintian has tags on $(basename "$changes")"

depends=$(dpkg-deb -f "$package" Depends)
[[ "$depends" == *libstdc++6* ]] || fail "Depends lacks the shared C++ runtime: $depends"
# libsystemd is loaded, not linked: recommended, never a dependency.
[[ "$depends" != *libsystemd* ]] || fail "Depends names libsystemd: $depends"
contents=$(dpkg-deb -c "$package")
for path in ./usr/bin/ostravander ./usr/share/man/man1/ostravander.1.gz \
  ./usr/share/doc/ostravander/copyright; do
  grep -q " $path\$" <<<"$contents" || fail "$path is not in the package: $contents"
done

root="$out/root"
dpkg-deb -x "$package" "$root"
program="$root/usr/bin/ostravander"
# Control-flow protection is left out: Debian 12's C start files carry no
# CET note, so no program linked there has one (/usr/bin/ls neither).
hardening-check --nocfprotection "$program" || fail "hardening-check finds protection missing"
[ "$("$program" --version </dev/null)" = "Ostravander $version" ] ||
  fail "the packaged program does not run"
# The walk runs as nobody, who must reach the program.
chmod 0755 "$out"
"$tree/debian/tests/walk-the-screens" "$program" || fail "the walk through the screens failed"
echo "Debian package OK: $(basename "$package")"

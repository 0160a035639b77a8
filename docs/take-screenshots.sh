#!/usr/bin/env bash
# Takes the pictures in docs/screens/ for the README: builds the release
# program, runs it in an 80x25 xterm with the PC's colours under a virtual X
# server, walks it through every screen with the keyboard and saves a PNG of
# each. Run by hand from anywhere in the tree; it installs what it needs from
# Debian's packages.
#
# The walk sets the clock in the Time Control Window. The program runs as an
# unprivileged user with the clock shim of the end-to-end tests preloaded, so
# the new time lives in the program alone and the machine's clock is never
# changed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/release}
out="$root/docs/screens"
# Seconds for the program to draw after a key; the splash grows for 0.2 s.
settle=${SETTLE_SECONDS:-0.8}

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

install_tools() {
  local packages=(xterm xvfb xdotool imagemagick fonts-dejavu-core util-linux)
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

build_program() {
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --parallel --target ostravander >/dev/null
}

# The program and the shim go where the unprivileged user can reach them.
stage_program() {
  stage=$(mktemp -d)
  chmod 755 "$stage"
  install -m 755 "$build/ostravander" "$stage/ostravander"
  cc -shared -fPIC -O2 -o "$stage/clock_shim.so" "$root/tests/e2e/clock_shim.c" -ldl
  chmod 755 "$stage/clock_shim.so"
}

# Only root can drop to another user; anyone else cannot set the clock anyway.
unprivileged_prefix() {
  if [ "$(id -u)" -eq 0 ]; then
    echo setpriv --reuid=65534 --regid=65534 --clear-groups --no-new-privs --
  fi
}

start_x_server() {
  local display_file="$stage/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$stage/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { cat "$stage/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(cat "$display_file")"
  export DISPLAY
}

# The sixteen colours of a PC's text mode, in the terminal's order (black,
# red, green, brown, blue, magenta, cyan, light grey, then the bright ones).
pc_palette() {
  local colours=(000000 AA0000 00AA00 AA5500 0000AA AA00AA 00AAAA AAAAAA
                 555555 FF5555 55FF55 FFFF55 5555FF FF55FF 55FFFF FFFFFF)
  for i in "${!colours[@]}"; do
    printf -- "-xrm\nXTerm*color%d: #%s\n" "$i" "${colours[$i]}"
  done
}

start_program() {
  local palette=()
  mapfile -t palette < <(pc_palette)
  # shellcheck disable=SC2046 # the prefix is words on purpose
  LANG=C.UTF-8 xterm -geometry 80x25+0+0 -fa 'DejaVu Sans Mono' -fs "${FONT_SIZE:-12}" -u8 -b 0 +sb \
    -bg black -fg '#AAAAAA' -title ostravander "${palette[@]}" \
    -xrm 'XTerm*boldMode: false' -xrm 'XTerm*allowBoldFonts: false' \
    -xrm 'XTerm*forceBoxChars: true' \
    -e env -u COLORTERM TERM=xterm LD_PRELOAD="$stage/clock_shim.so" \
    $(unprivileged_prefix) "$stage/ostravander" 2>"$stage/xterm.log" &
  xterm_pid=$!
  for _ in $(seq 50); do
    window=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$stage/xterm.log" >&2; exit 1; }
  # No window manager: the keyboard goes where the pointer is.
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
  sleep 1.5
}

stop_all() {
  for pid in ${xterm_pid:-} ${xvfb_pid:-}; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -z "${stage:-}" ] || rm -rf "$stage"
}

press() {
  xdotool key --delay 120 "$@"
  sleep "$settle"
}

shoot() {
  import -window "$window" "png:$out/$1.png"
  echo "docs/screens/$1.png"
}

walk_through_screens() {
  shoot splash
  press space
  sleep 1  # a whole second, so the title-bar clock has shown
  shoot main-menu

  press Return
  shoot about-box
  press Escape

  press Down Return
  shoot story
  press Escape

  press Down Return
  shoot catalog
  press space

  press Down Return
  shoot master-of-time-prompt
  press Tab Return

  # 13:45 fails the hour check.
  xdotool type --delay 120 1345
  press F10
  shoot time-control-error
  press Return
  # Overtyping from the start makes it 11:45; then PM, and accept.
  press Home
  xdotool type --delay 120 11
  press Tab Down space F10
  shoot confirmation
  press Return

  press End Return
  shoot exit-confirmation
  press Return
}

install_tools
build_program
mkdir -p "$out"
trap stop_all EXIT
stage_program
start_x_server
start_program
walk_through_screens

#!/usr/bin/env bash
# Every way around the layers, tried on a copy of the source: each must stop
# the configure or the build with a message that names the rule it breaks,
# and the untouched copy must configure.
# Usage: layer_rules_test.sh CMAKE SOURCE_DIR WORK_DIR
set -euo pipefail
cmake_command=$1 source_dir=$2 work_dir=$3
rm -rf "$work_dir"
mkdir -p "$work_dir"
failures=0

fresh_copy() {
  rm -rf "$work_dir/tree" "$work_dir/build"
  mkdir -p "$work_dir/tree"
  cp -r "$source_dir/CMakeLists.txt" "$source_dir/cmake" "$source_dir/src" "$source_dir/man" \
    "$source_dir/fuzz" "$source_dir/tests" "$work_dir/tree/"
}

configure() {
  "$cmake_command" -S "$work_dir/tree" -B "$work_dir/build" "$@" >"$work_dir/log" 2>&1
}

# expect_refused NAME MESSAGE STAGE: STAGE is configure, configure_tests (with
# the tests) or build (the platform layer alone; build:LAYER, that layer).
expect_refused() {
  local name=$1 message=$2 stage=$3 refused=0
  if [ "$stage" = configure ]; then
    configure || refused=1
  elif [ "$stage" = configure_tests ]; then
    configure -DOSTRAVANDER_TESTS=ON || refused=1
  else
    local layer=platform
    [ "$stage" = build ] || layer=${stage#build:}
    configure && { "$cmake_command" --build "$work_dir/build" --target "ostravander_$layer" \
                     >>"$work_dir/log" 2>&1 || refused=1; }
  fi
  if [ $refused = 0 ]; then
    echo "FAIL: $name was not refused" >&2
    failures=$((failures + 1))
  elif ! tr -s ' \n' ' ' <"$work_dir/log" | grep -qF -- "$message"; then
    cat "$work_dir/log"
    echo "FAIL: $name was refused without naming the rule \"$message\"" >&2
    failures=$((failures + 1))
  else
    echo "refused: $name"
  fi
}

prepend() { sed -i "1i $2" "$work_dir/tree/$1"; }

fresh_copy
configure || { cat "$work_dir/log"; echo "FAIL: the untouched copy does not configure" >&2; exit 1; }

fresh_copy
prepend src/toolkit/window.cpp '#include "../shell/program_flags.h"'
expect_refused "a quoted include relative to its file" "a quoted include names its directory" configure

fresh_copy
prepend src/toolkit/window.cpp '#include <../shell/shell/program_flags.h>'
expect_refused "an angle-bracket include that climbs" "the project's headers are included with quotes" configure

fresh_copy
prepend src/screens/about_box.cpp '#include <toolkit/window.h>'
expect_refused "an angle-bracket include of a project header" "the project's headers are included with quotes" configure

fresh_copy
mkdir -p "$work_dir/tree/src/platform/terminal"
cp "$work_dir/tree/src/terminal/cp437.h" "$work_dir/tree/src/platform/terminal/"
prepend src/platform/code_page_437.cpp '#include "terminal/cp437.h"'
expect_refused "a directory inside a layer's directory" "a layer's directory holds no directories" configure

fresh_copy
prepend src/platform/code_page_437.cpp '#include "terminal/cp437.h"'
expect_refused "an include of a layer above" "terminal/cp437.h: No such file" build

fresh_copy
echo 'target_link_libraries(ostravander_toolkit PUBLIC ostravander_shell)' >>"$work_dir/tree/CMakeLists.txt"
expect_refused "a link upward" "layer toolkit links shell, which is not a layer below it" configure

fresh_copy
echo 'target_link_libraries(ostravander_system PUBLIC ostravander_terminal)' >>"$work_dir/tree/CMakeLists.txt"
expect_refused "a link sideways, between layers on one level" \
  "layer system links terminal, which is not a layer below it" configure

fresh_copy
prepend src/system/host_clock.cpp '#include "terminal/cp437.h"'
expect_refused "an include of a layer beside" "terminal/cp437.h: No such file" build:system

fresh_copy
sed -i 's/^namespace ostravander::terminal {/namespace ostravander::platform {/' \
  "$work_dir/tree/src/terminal/cp437.h"
expect_refused "a file in the namespace of another directory" \
  "every file of src/terminal/ is in namespace ostravander::terminal" configure

fresh_copy
echo 'namespace ostravander { int stray; }' >>"$work_dir/tree/src/toolkit/text.cpp"
expect_refused "a file that opens the program's namespace itself" \
  "every file of src/toolkit/ is in namespace ostravander::toolkit" configure

fresh_copy
echo 'target_include_directories(ostravander_toolkit PRIVATE ${PROJECT_SOURCE_DIR}/src)' \
  >>"$work_dir/tree/CMakeLists.txt"
expect_refused "an include directory in the source tree" \
  "a layer sees headers only through the include roots" configure

fresh_copy
sed -i 's/^unit_test_group(toolkit LAYERS toolkit /unit_test_group(toolkit LAYERS toolkit shell /' \
  "$work_dir/tree/tests/CMakeLists.txt"
expect_refused "a layer's tests that see a layer above" \
  "the tests of toolkit name shell, which is not toolkit or a layer below it" configure_tests

fresh_copy
sed -i 's/^unit_test_group(system LAYERS platform loop system /unit_test_group(system LAYERS platform loop system terminal /' \
  "$work_dir/tree/tests/CMakeLists.txt"
expect_refused "a layer's tests that see a layer beside" \
  "the tests of system name terminal, which is not system or a layer below it" configure_tests

fresh_copy
prepend fuzz/program_fuzz.cpp '#include "../src/shell/program_flags.h"'
expect_refused "a fuzzer's include that climbs into the layers" \
  "a quoted include names its directory" configure

rm -rf "$work_dir"
[ $failures = 0 ] || exit 1
echo "layer rules: every way around refused"

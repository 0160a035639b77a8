#!/usr/bin/env bash
# A build with one compiler, in a tree of its own beside the test build,
# warnings as errors:
#   release  the program as the README builds it, which must print not one
#            warning;
#   tests    the tests, with the standard library's checks on (the
#            sanitizers stay with the main test build): the unit tests must
#            pass and the end-to-end tests must compile.
# Usage: compiler_build_test.sh release|tests CMAKE SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
kind=$1 cmake_command=$2 source_dir=$3 build_dir=$4 c_compiler=$5 cxx_compiler=$6
case $kind in
  release) options=(-DCMAKE_BUILD_TYPE=Release -DOSTRAVANDER_WERROR=ON) targets=(ostravander) ;;
  tests) options=(-DCMAKE_BUILD_TYPE=Debug -DOSTRAVANDER_TESTS=ON) targets=(unit_tests e2e_tests real_stack_tests) ;;
  *) echo "usage: $0 release|tests CMAKE SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER" >&2; exit 2 ;;
esac
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "$cmake_command" -S "$source_dir" -B "$build_dir" "${options[@]}" \
         -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" \
       && "$cmake_command" --build "$build_dir" --target "${targets[@]}" --parallel "$(nproc)"; } \
     >"$log" 2>&1; then
  cat "$log"
  echo "FAIL: the $kind build with $cxx_compiler failed" >&2
  exit 1
fi
case $kind in
  release)
    if grep -i "warning" "$log"; then
      echo "FAIL: the release build with $cxx_compiler printed warnings" >&2
      exit 1
    fi
    echo "release build with $cxx_compiler: no warnings" ;;
  tests)
    "$build_dir/tests/unit_tests" --gtest_brief=1
    echo "unit tests with $cxx_compiler: passed" ;;
esac

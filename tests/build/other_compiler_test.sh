#!/usr/bin/env bash
# The tests built with the other compiler, in a tree of their own, warnings
# as errors and with the standard library's checks on: the unit tests must
# pass and the end-to-end tests must compile. The sanitizers stay with the
# main test build.
# Usage: other_compiler_test.sh CMAKE SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
cmake_command=$1 source_dir=$2 build_dir=$3 c_compiler=$4 cxx_compiler=$5
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "$cmake_command" -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
         -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" \
         -DOSTRAVANDER_TESTS=ON \
       && "$cmake_command" --build "$build_dir" --target unit_tests e2e_tests \
            --parallel "$(nproc)"; } >"$log" 2>&1; then
  cat "$log"
  echo "FAIL: the tests do not build with $cxx_compiler" >&2
  exit 1
fi
"$build_dir/tests/unit_tests" --gtest_brief=1
echo "unit tests with $cxx_compiler: passed"

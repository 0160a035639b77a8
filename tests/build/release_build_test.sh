#!/usr/bin/env bash
# The release build as the README makes it, with one compiler, warnings as
# errors: it must build and print not one warning.
# Usage: release_build_test.sh CMAKE SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
cmake_command=$1 source_dir=$2 build_dir=$3 c_compiler=$4 cxx_compiler=$5
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "$cmake_command" -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" \
         -DOSTRAVANDER_WERROR=ON \
       && "$cmake_command" --build "$build_dir" --target ostravander --parallel "$(nproc)"; } \
     >"$log" 2>&1; then
  cat "$log"
  echo "FAIL: the release build with $cxx_compiler failed" >&2
  exit 1
fi
if grep -i "warning" "$log"; then
  echo "FAIL: the release build with $cxx_compiler printed warnings" >&2
  exit 1
fi
echo "release build with $cxx_compiler: no warnings"

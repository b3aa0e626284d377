#!/usr/bin/env bash
# Configures and builds one or more of the builds: linux, win64, win32 (default: those three), and
# clang: the native tree built by clang with the address, leak and undefined-behaviour sanitizers,
# and the fuzz targets.
#   scripts/build.sh [linux|win64|win32|clang ...]
# Build folders: build/<name>. Warnings in vorta's own code are errors.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-$(nproc)}

configure_and_build() {
  local name=$1
  shift
  cmake -S "$ROOT" -B "$ROOT/build/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTA_WERROR=ON "$@" >/dev/null
  cmake --build "$ROOT/build/$name" -j "$JOBS"
}

targets=("$@")
((${#targets[@]})) || targets=(linux win64 win32)
for t in "${targets[@]}"; do
  case $t in
    linux) configure_and_build linux ;;
    win64) configure_and_build win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" ;;
    win32) configure_and_build win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" ;;
    clang) configure_and_build clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORTA_SANITIZE=ON -DVORTA_FUZZ=ON ;;
    *) echo "build: unknown build '$t'" >&2; exit 2 ;;
  esac
done

#!/usr/bin/env bash
# Configures and builds Sorvane. BUILD_DIR (default build/) and BUILD_TYPE
# (default RelWithDebInfo) choose where and how; extra arguments go to CMake,
# e.g. scripts/build.sh -DSANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build_dir" -- -j"$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The tests that need several processes on one database use a local server;
# without one they are skipped and say why.
scripts/firebird-server.sh start || echo "test: no Firebird server, its tests will be skipped"
scripts/build.sh "$@"
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)"

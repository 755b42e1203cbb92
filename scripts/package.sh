#!/usr/bin/env bash
# Makes the Debian package: a clean release build in build-package/
# (BUILD_DIR) of the programs alone (no tests, no benchmarks) for /usr, with
# the compiler flags the test suite's build uses, so that the package holds
# the code the tests ran; links hardened as Debian's are (dpkg-buildflags).
# CPack writes sorvane_<version>_<arch>.deb into the build folder; the last
# line printed is its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=${BUILD_DIR:-build-package}
rm -rf "$build_dir"
ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DSORVANE_TESTS=OFF -DSORVANE_BENCH=OFF \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build_dir" -- -j"$(nproc)"
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/sorvane_*.deb)
echo "package: $deb"
echo "$deb"

#!/usr/bin/env bash
# Starts the station. Installs what is missing and builds first; when the
# installation folder holds no installation yet, creates the demo one there.
# The folder is SORVANE_HOME, or demo/ in this checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
scripts/setup.sh
scripts/build.sh
home=${SORVANE_HOME:-$repo/demo}
build=${BUILD_DIR:-build}
if [ ! -f "$home/Parametros.ini" ]; then
    "$build/app/sorvane-demo" "$home"
else
    echo "run: using the installation in $home"
fi
export SORVANE_HOME=$home
exec "$build/app/sorvane" "$@"

#!/usr/bin/env bash
# Installs every Debian package Sorvane needs to build, test and run.
# Idempotent: silent when everything is already there; refreshes the package
# lists once, and only when something has to be installed.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config clang-format
    # fuzz targets: clang with libFuzzer and the sanitizer runtimes
    clang libclang-rt-14-dev
    # Qt 5: widgets, network, print support, multimedia, xml, qml, test
    qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtmultimedia5-dev
    libqt5multimedia5-plugins qtdeclarative5-dev libqt5xmlpatterns5-dev
    # reports
    libkreport3-dev libkreport3-plugin-barcode
    # reading exported PDFs back in the report tests
    poppler-utils
    # Firebird: client library, headers, embedded engine, isql-fb / gbak
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    # mail, compression, tests
    libcurl4-openssl-dev zlib1g-dev googletest libgtest-dev libgmock-dev
    # the SMTP server the e-mail tests send to
    python3-aiosmtpd
    # the HTTPS stand-ins' certificates, made by the tests
    openssl
    # the issue tracker the ticket tests talk to (tests/peers/redmine.py),
    # on sqlite; preseeded below so it installs without questions
    redmine redmine-sqlite
    # offscreen widget tests need fonts to measure text; the station's
    # "Times New Roman" and "Courier New" (and "Arial") get fonts of the same
    # metrics through fontconfig's aliases
    fonts-dejavu-core fonts-liberation
    # the icon set the button images of resources/icons were copied from
    famfamfam-silk
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if printf '%s\n' "${missing[@]}" | grep -qx 'redmine'; then
    printf '%s\n' \
        "redmine redmine/instances/default/database-type select sqlite3" \
        "redmine redmine/instances/default/dbconfig-install boolean true" |
        $sudo debconf-set-selections
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"

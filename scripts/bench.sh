#!/usr/bin/env bash
# Builds a release build in build-release/ and runs the benchmarks, one after
# the other: scan latency (scan_bench, and with several stations on a local
# Firebird server when one can be started), then sorvane-scan's start-up and
# memory (startup_bench), then the reprocessing of the orders' net prices
# (reprocess_bench), then a report of 2 500 to 10 000 rows to PDF
# (report_bench). SCAN_BENCH_ARGS, STARTUP_BENCH_ARGS, REPROCESS_BENCH_ARGS
# and REPORT_BENCH_ARGS replace the default arguments.
# The site capacity (site_capacity_bench, on the local server) takes
# SITE_CAPACITY_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export BUILD_DIR=build-release BUILD_TYPE=Release
scripts/build.sh -DSORVANE_BENCH=ON -DSORVANE_TESTS=OFF
bench=$PWD/$BUILD_DIR/bench

header() { printf '\n=== %s\n' "$*"; }

# run NAME ARGS...: one benchmark under its header; one not built is skipped,
# one that fails does not keep the others from running.
failed=()
run() {
    local name=$1 program=$bench/$1
    header "$@"
    shift
    if [ ! -x "$program" ]; then
        echo "skipped: $program was not built"
        return
    fi
    "$program" "$@" || { echo "$name failed (exit status $?)"; failed+=("$name"); }
}

# shellcheck disable=SC2086 # the *_ARGS are word lists
run scan_bench ${SCAN_BENCH_ARGS:---boxes 10000 --boxes 1000000}
if [ -x "$bench/scan_bench" ]; then
    scripts/firebird-server.sh start >/dev/null || true
    if scripts/firebird-server.sh status >/dev/null; then
        run scan_bench --server
    else
        header scan_bench --server
        echo "skipped: no Firebird server on 127.0.0.1 (scripts/firebird-server.sh start failed)"
    fi
fi
# Site capacity: stations at a conveyor's pace on the local server, N = 10, 25,
# 50, 100, ... until the 99th percentile reaches 100 ms.
if scripts/firebird-server.sh status >/dev/null 2>&1; then
    # shellcheck disable=SC2086
    run site_capacity_bench ${SITE_CAPACITY_ARGS:---seconds 60}
else
    header site_capacity_bench
    echo "skipped: no Firebird server on 127.0.0.1 (scripts/firebird-server.sh start failed)"
fi
# shellcheck disable=SC2086
run startup_bench ${STARTUP_BENCH_ARGS:-}
# shellcheck disable=SC2086
run reprocess_bench ${REPROCESS_BENCH_ARGS:-}
# shellcheck disable=SC2086
run report_bench ${REPORT_BENCH_ARGS:-}
if [ ${#failed[@]} -gt 0 ]; then
    echo
    echo "failed: ${failed[*]}"
    exit 1
fi

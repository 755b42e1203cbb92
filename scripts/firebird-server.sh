#!/usr/bin/env bash
# A Firebird server on 127.0.0.1 for tests, benchmarks and several stations on
# one machine. Package installs here never start services and there is no
# systemd, so this script starts the guardian itself.
#
#   scripts/firebird-server.sh start    install when missing, start, print the password file
#   scripts/firebird-server.sh stop
#   scripts/firebird-server.sh status   exit 0 when running
#
# The SYSDBA password is read from /etc/firebird/3.0/SYSDBA.password, which
# the package writes; SORVANE_FB_PASSWORD preseeds it on a first install.
# Database files must lie in a folder the firebird user can write, for
# example the one `start` prints (SORVANE_FB_DATA, default /var/tmp/sorvane-fb).
set -euo pipefail

run_dir=/run/firebird3.0
pid_file=$run_dir/firebird.pid
data_dir=${SORVANE_FB_DATA:-/var/tmp/sorvane-fb}
password_file=/etc/firebird/3.0/SYSDBA.password
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

install_server() {
    dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q 'ok installed' && return
    if [ -n "${SORVANE_FB_PASSWORD:-}" ]; then
        echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $SORVANE_FB_PASSWORD" |
            $sudo debconf-set-selections
    fi
    echo "firebird-server: installing firebird3.0-server"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        firebird3.0-server firebird3.0-utils >/dev/null
}

guardian_pid() {
    [ -f "$pid_file" ] && pid=$(cat "$pid_file" 2>/dev/null) && kill -0 "$pid" 2>/dev/null && echo "$pid"
}

listening() {
    (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null
}

start() {
    install_server
    $sudo install -d -o firebird -g firebird "$data_dir"
    if guardian_pid >/dev/null && listening; then
        echo "firebird-server: running; data in $data_dir; password in $password_file"
        return
    fi
    $sudo install -d -o firebird -g firebird -m 0775 "$run_dir"
    $sudo start-stop-daemon --start --quiet --chuid firebird --exec /usr/sbin/fbguard -- \
        -daemon -forever -pidfile "$pid_file"
    for _ in $(seq 1 100); do
        listening && break
        sleep 0.05
    done
    listening || { echo "firebird-server: did not start listening on 127.0.0.1:3050" >&2; exit 1; }
    echo "firebird-server: started; data in $data_dir; password in $password_file"
}

stop() {
    if pid=$(guardian_pid); then
        $sudo kill "$pid" 2>/dev/null || true
    fi
    # the guardian gone, its server process follows it out
    $sudo pkill -u firebird -x firebird 2>/dev/null || true
    rm -f "$pid_file" 2>/dev/null || $sudo rm -f "$pid_file"
    for _ in $(seq 1 100); do
        listening || return 0
        sleep 0.05
    done
}

case "${1:-}" in
start) start ;;
stop) stop ;;
status)
    if guardian_pid >/dev/null && listening; then
        echo "firebird-server: running"
    else
        echo "firebird-server: stopped"
        exit 1
    fi
    ;;
*)
    echo "usage: $0 start|stop|status" >&2
    exit 2
    ;;
esac

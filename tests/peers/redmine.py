#!/usr/bin/env python3
"""The real issue tracker for the test suite: Debian's redmine on 127.0.0.1.

Each run works on its own copy of the package's sqlite database and its own
file folder, in a fresh temporary folder, so runs never see each other's
tickets. The server is started without Apache, as www-data, with WEBrick;
redmine.ru loads the fixed data of redmine_setup.rb before the first answer.

Like the stand-ins of peer.py it prints "PORT <n>" once the tracker answers
and stops (with its server) when its standard input closes. When the
packages are missing (scripts/setup.sh installs them) it says why it cannot
start on standard error and exits with status 2.

  --api-key KEY        the administrator's API key (40 hex digits)
  --password PW        the password of the administrator and the users
  --max-kb N           the tracker's upload limit in KiB (default 64)
"""

import argparse
import ctypes
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

REDMINE = "/usr/share/redmine"
DATABASE = "/var/lib/dbconfig-common/sqlite3/redmine/instances/default/redmine_default"
HERE = os.path.dirname(os.path.abspath(__file__))


def fail(reason):
    print(reason, file=sys.stderr, flush=True)
    sys.exit(2)


def installed():
    """The tracker comes from scripts/setup.sh (Debian's redmine with sqlite, preseeded)."""
    if not (os.path.isfile(DATABASE) and os.path.isdir(REDMINE)):
        fail("redmine is not installed: scripts/setup.sh installs it (redmine, redmine-sqlite)")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def answers(port):
    try:
        with urllib.request.urlopen("http://127.0.0.1:%d/projects.json" % port, timeout=5) as reply:
            return reply.status == 200
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--log", help="the server's own output goes here")
    parser.add_argument("--api-key", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--max-kb", type=int, default=64)
    args = parser.parse_args()

    installed()
    if os.geteuid() != 0:
        fail("the tracker runs as www-data: starting it needs root")
    www = pwd.getpwnam("www-data")
    rackup = shutil.which("rackup")
    if not rackup:
        fail("rackup is not installed (ruby-rack)")

    work = tempfile.mkdtemp(prefix="sorvane-redmine-")
    os.chmod(work, 0o700)
    os.makedirs(os.path.join(work, "files"))
    database = os.path.join(work, "redmine.sqlite3")
    shutil.copyfile(DATABASE, database)
    for path in (work, os.path.join(work, "files"), database):
        os.chown(path, www.pw_uid, www.pw_gid)

    port = free_port()
    env = {"PATH": "/usr/bin:/bin", "HOME": work, "LANG": "C.UTF-8",
           "RUBYOPT": "-rwebrick", "RAILS_ENV": "production", "REDMINE_INSTANCE": "default",
           "DATABASE_URL": "sqlite3:" + database, "SORVANE_REDMINE_FILES": os.path.join(work, "files"),
           "SORVANE_REDMINE_SETUP": "1", "SORVANE_REDMINE_KEY": args.api_key,
           "SORVANE_REDMINE_PASSWORD": args.password, "SORVANE_REDMINE_MAX_KB": str(args.max_kb)}
    output = open(args.log + ".server" if args.log else os.devnull, "wb")

    def as_www():
        os.setgid(www.pw_gid)
        os.setgroups([])
        os.setuid(www.pw_uid)
        os.setsid()
        # The server goes with this script, however it ends.
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG

    server = subprocess.Popen([rackup, "-s", "webrick", "-E", "production", "-o", "127.0.0.1",
                               "-p", str(port), os.path.join(HERE, "redmine.ru")],
                              cwd=REDMINE, env=env, stdin=subprocess.DEVNULL, stdout=output,
                              stderr=subprocess.STDOUT, preexec_fn=as_www)

    def stop():
        if server.poll() is None:
            os.killpg(server.pid, signal.SIGTERM)
            try:
                server.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(server.pid, signal.SIGKILL)
                server.wait()
        shutil.rmtree(work, ignore_errors=True)

    deadline = time.monotonic() + 120
    while not answers(port):
        if server.poll() is not None or time.monotonic() > deadline:
            stop()
            fail("the tracker did not start (see %s)" % (args.log + ".server" if args.log else "its output"))
        time.sleep(0.2)

    print("PORT %d" % port, flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.stdin.close())
    threading.Thread(target=server.wait, daemon=True).start()
    try:
        sys.stdin.read()
    except (OSError, ValueError):
        pass
    stop()


if __name__ == "__main__":
    main()

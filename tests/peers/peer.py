"""Stand-ins for the maker's services, for the test suite.

A peer listens on 127.0.0.1 on a free port, prints "PORT <n>" as its first
line on standard output, appends one JSON object per request to the log
file (--log) and serves until it is terminated or its standard input
closes (so it never outlives the test that started it).

Fault modes (--fault), applied before the service's own answer:
  bad-body  the service's reply with a damaged body
  401       401 Unauthorized with a Basic challenge
  500       500 Internal Server Error
  slow      the normal reply after --slow-seconds (a read time-out test)

Only the Python standard library is used.
"""

import argparse
import base64
import json
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FAULTS = ("none", "bad-body", "401", "500", "slow")


class Request:
    def __init__(self, handler, body):
        parts = urllib.parse.urlsplit(handler.path)
        self.method = handler.command
        self.target = handler.path  # as sent, "?" and all
        self.path = parts.path
        self.query = urllib.parse.parse_qs(parts.query, keep_blank_values=True)
        self.headers = handler.headers
        self.body = body
        self.user, self.password = None, None
        auth = handler.headers.get("Authorization", "")
        if auth.startswith("Basic "):
            try:
                user, _, password = base64.b64decode(auth[6:]).decode("latin-1").partition(":")
                self.user, self.password = user, password
            except ValueError:
                pass

    def log_entry(self):
        # The log shows who authenticated, never the password or token.
        headers = {k: v for k, v in self.headers.items() if k.lower() != "authorization"}
        entry = {"method": self.method, "path": self.path, "target": self.target, "query": self.query,
                 "headers": headers, "user": self.user}
        try:
            entry["body"] = self.body.decode("utf-8")
        except UnicodeDecodeError:
            entry["body_base64"] = base64.b64encode(self.body).decode("ascii")
        return entry


class Reply:
    def __init__(self, status, body=b"", content_type="application/json", headers=None):
        self.status = status
        self.body = body if isinstance(body, bytes) else body.encode("utf-8")
        self.content_type = content_type
        self.headers = headers or {}


class Peer:
    def __init__(self, description):
        self.parser = argparse.ArgumentParser(description=description)
        self.parser.add_argument("--log", required=True, help="JSON lines, one per request")
        self.parser.add_argument("--fault", choices=FAULTS, default="none")
        self.parser.add_argument("--slow-seconds", type=float, default=30.0)
        self.parser.add_argument("--tls-cert", help="PEM certificate: serve HTTPS")
        self.parser.add_argument("--tls-key", help="PEM key of --tls-cert")
        self.routes = {}
        self.args = None
        self._log_lock = threading.Lock()

    def route(self, method, path, handler, bad_body=None):
        """handler(request, args) -> Reply; bad_body(reply) -> bytes for the bad-body fault."""
        self.routes[(method, path)] = (handler, bad_body)

    def _log(self, request):
        with self._log_lock, open(self.args.log, "a", encoding="utf-8") as log:
            log.write(json.dumps(request.log_entry(), ensure_ascii=False) + "\n")

    def _answer(self, request):
        route = self.routes.get((request.method, request.path))
        if route is None:
            return Reply(404, '{"error": "not found"}')
        fault = self.args.fault
        if fault == "401":
            return Reply(401, "", headers={"WWW-Authenticate": 'Basic realm="peer"'})
        if fault == "500":
            return Reply(500, '{"error": "falha simulada"}')
        if fault == "slow":
            time.sleep(self.args.slow_seconds)
        handler, bad_body = route
        reply = handler(request, self.args)
        if fault == "bad-body":
            reply.body = bad_body(reply) if bad_body else b"\x00\xffcorpo inv\xe1lido{"
        return reply

    def run(self):
        self.args = self.parser.parse_args()
        peer = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def _handle(self):
                length = int(self.headers.get("Content-Length") or 0)
                request = Request(self, self.rfile.read(length) if length else b"")
                peer._log(request)
                reply = peer._answer(request)
                try:
                    self.send_response(reply.status)
                    self.send_header("Content-Type", reply.content_type)
                    self.send_header("Content-Length", str(len(reply.body)))
                    for name, value in reply.headers.items():
                        self.send_header(name, value)
                    self.end_headers()
                    self.wfile.write(reply.body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the client gave up (its time-out)

            do_GET = do_POST = do_PUT = do_DELETE = _handle

            def log_message(self, *args):
                pass

        server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        server.daemon_threads = True
        if self.args.tls_cert:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(self.args.tls_cert, self.args.tls_key)
            server.socket = context.wrap_socket(server.socket, server_side=True)
        print("PORT %d" % server.server_address[1], flush=True)

        def watch_stdin():
            sys.stdin.read()
            server.shutdown()

        threading.Thread(target=watch_stdin, daemon=True).start()
        server.serve_forever()

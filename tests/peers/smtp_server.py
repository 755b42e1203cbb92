"""A real SMTP server for the e-mail tests, on aiosmtpd.

Listens on 127.0.0.1 on a free port, prints "PORT <n>" first, and serves
until its standard input closes. --mode starttls offers STARTTLS on a plain
connection; --mode implicit speaks TLS from the first byte. AUTH PLAIN and
LOGIN accept only --user/--password (and only over TLS). Recipients whose
address starts with --reject are refused at RCPT.

The log (--log) gets one JSON object per event: {"event": "connect"} for
every connection, and for every message received {"event": "message",
"mail_from", "rcpt_tos", "user", "tls", "data_base64"} with the exact DATA
bytes. Passwords are never logged.
"""

import argparse
import asyncio
import base64
import json
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--log", required=True)
    parser.add_argument("--mode", choices=("starttls", "implicit"), default="starttls")
    parser.add_argument("--tls-cert", required=True)
    parser.add_argument("--tls-key", required=True)
    parser.add_argument("--user", default="remetente")
    parser.add_argument("--password", default="segredo")
    parser.add_argument("--reject", default="recusado")
    args = parser.parse_args()

    lock = threading.Lock()

    def log(entry):
        with lock, open(args.log, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.tls_cert, args.tls_key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower().startswith(args.reject):
                return "550 5.1.1 Mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            user = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
            log({"event": "message", "mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                 "user": user, "tls": session.ssl is not None or args.mode == "implicit",
                 "data_base64": base64.b64encode(envelope.original_content).decode("ascii")})
            return "250 Message accepted"

    handler = Handler()

    def factory():
        log({"event": "connect"})
        return SMTP(handler, hostname="127.0.0.1", authenticator=authenticator,
                    # implicit TLS is TLS from the start: no STARTTLS to wait for
                    auth_require_tls=args.mode == "starttls",
                    tls_context=context if args.mode == "starttls" else None,
                    require_starttls=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", 0, ssl=context if args.mode == "implicit" else None))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=watch_stdin, daemon=True).start()
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()

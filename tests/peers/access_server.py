#!/usr/bin/env python3
"""The access server's stand-in: GET /services/rest/TAccessMethods/ListDatabases.

It answers the list of companies and databases (--companies: a file whose
text is sent as it is, so tests can send broken lists) to the user "oru"
with the system key of Segredos.ini (--secrets), Basic authentication.
The answer is the list's text in Windows-1252, each byte XOR the key
table (TabelaChave) from --start-index on, wrapping after 4095,
compressed with zlib behind an 8-byte header: the start index and the
text length (--count overrides it), both 32-bit little-endian.
"""

import configparser
import struct
import zlib

from peer import Peer, Reply

TABLE_SIZE = 4096


def secrets(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.read(path, encoding="utf-8")
    section = parser["ServidorAcesso"]
    return section["ChaveSistema"], bytes.fromhex(section["TabelaChave"])


def scramble(text, table, start):
    return bytes(b ^ table[(start + i) % TABLE_SIZE] for i, b in enumerate(text))


def list_databases(request, args):
    key, table = secrets(args.secrets)
    if request.user != "oru" or request.password != key:
        return Reply(401, "", headers={"WWW-Authenticate": 'Basic realm="TAccessMethods"'})
    with open(args.companies, encoding="utf-8") as f:
        text = f.read().encode("cp1252")
    count = len(text) if args.count is None else args.count
    body = struct.pack("<ii", args.start_index, count) + zlib.compress(scramble(text, table, args.start_index))
    return Reply(200, body, "application/octet-stream")


def damaged(reply):
    # The header stays whole: the zlib stream is what breaks.
    return reply.body[:8] + b"this is not a zlib stream"


peer = Peer(__doc__)
peer.parser.add_argument("--secrets", required=True, help="Segredos.ini with [ServidorAcesso]")
peer.parser.add_argument("--companies", required=True, help="the list's text (JSON)")
peer.parser.add_argument("--start-index", type=int, default=0)
peer.parser.add_argument("--count", type=int)
peer.route("GET", "/services/rest/TAccessMethods/ListDatabases", list_databases, damaged)
peer.run()

#!/usr/bin/env python3
"""A plain peer for the HTTP client's own tests: /echo answers, for any
method, what it received (query, headers, body, Basic user) as JSON;
every other path is 404 Not Found."""

import json

from peer import Peer, Reply


def echo(request, args):
    return Reply(200, json.dumps(request.log_entry(), ensure_ascii=False))


peer = Peer(__doc__)
for method in ("GET", "POST", "PUT"):
    peer.route(method, "/echo", echo)
peer.run()

#!/usr/bin/env python3
"""The maker's version service stand-in: POST /index.php/aplicativolog/listar.

The request is a URL-encoded form with "programa" (the product, "ORU") and
"form" (the screen's name in upper case). The answer is a JSON object
{"success", "message", "result"}: the versions of --versions (a JSON file
{"<FORM>": [{"versao", "data", "descricao", "empresa"}, ...]}, sent as they
are, so tests can send bad dates) for that screen; a screen the file does
not name has none. A request without both fields, or for another product,
gets success false; --failure MESSAGE answers every request so.
"""

import json
import urllib.parse

from peer import Peer, Reply


def answer(success, message="", result=None):
    return Reply(200, json.dumps({"success": success, "message": message, "result": result or []},
                                 ensure_ascii=False), "text/html; charset=UTF-8")


def listar(request, args):
    if args.failure is not None:
        return answer(False, args.failure)
    content_type = request.headers.get("Content-Type", "")
    fields = {}
    if content_type.split(";")[0].strip() == "application/x-www-form-urlencoded":
        fields = urllib.parse.parse_qs(request.body.decode("utf-8", "replace"), keep_blank_values=True)
    programa = fields.get("programa", [""])[0]
    form = fields.get("form", [""])[0]
    if not programa or not form:
        return answer(False, "Informe o programa e o formulário.")
    if programa != "ORU":
        return answer(False, "Programa desconhecido: %s" % programa)
    with open(args.versions, encoding="utf-8") as f:
        versions = json.load(f)
    return answer(True, "", versions.get(form, []))


peer = Peer(__doc__)
peer.parser.add_argument("--versions", required=True, help='JSON file {"<FORM>": [versions]}')
peer.parser.add_argument("--failure", help="answer success false with this message")
peer.route("POST", "/index.php/aplicativolog/listar", listar)
peer.run()

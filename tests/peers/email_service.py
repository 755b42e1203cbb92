#!/usr/bin/env python3
"""The e-mail validation service stand-in (HTTPS with --tls-cert/--tls-key).

  GET /mail/index.php/email/solicitar/codigo ?email=&nome=&token=
      token = MD5 of year, e-mail, month, --signature-word, day (today,
      local time); a good request "sends" the code --code to the address
  GET /mail/index.php/email/validar/codigo ?email=&codigo=
      success when the code was sent to that address and matches
Answers are {"success": bool, "message": text} with status 200, as the real
service answers.
"""

import hashlib
import json
import threading
import time

from peer import Peer, Reply

lock = threading.Lock()
sent = set()  # the addresses a code went to


def answer(success, message):
    return Reply(200, json.dumps({"success": success, "message": message}, ensure_ascii=False))


def signature(text, word):
    today = time.localtime()
    signed = "%04d%s%02d%s%02d" % (today.tm_year, text, today.tm_mon, word, today.tm_mday)
    return hashlib.md5(signed.encode("cp1252")).hexdigest()


def one(request, name):
    values = request.query.get(name, [])
    return values[0] if len(values) == 1 else None


def solicitar(request, args):
    email, nome, token = one(request, "email"), one(request, "nome"), one(request, "token")
    if not email or not nome:
        return answer(False, "Informe o email e o nome.")
    if token != signature(email, args.signature_word):
        return answer(False, "Token inválido.")
    with lock:
        sent.add(email)
    return answer(True, "Código enviado para %s." % email)


def validar(request, args):
    email, codigo = one(request, "email"), one(request, "codigo")
    with lock:
        known = email in sent
    if not known or codigo != args.code:
        return answer(False, "Código de validação inválido.")
    return answer(True, "Email validado.")


peer = Peer(__doc__)
peer.parser.add_argument("--signature-word", required=True)
peer.parser.add_argument("--code", default="483920")
peer.route("GET", "/mail/index.php/email/solicitar/codigo", solicitar)
peer.route("GET", "/mail/index.php/email/validar/codigo", validar)
peer.run()

#!/usr/bin/env python3
"""The maker's web API stand-in (HTTPS with --tls-cert/--tls-key).

Tokens (OAuth 2 client credentials, form fields grant_type, client_id and
client_secret in this order):
  POST /v1/index.php/auth/token   the first pair (--v1 ID SECRET)
  POST /v2/index.php/auth/token   the second pair (--v2 ID SECRET)
A wrong pair gets {"error", "error_description"} with status 200, as the
real service answers; --token-error error|message|both answers every token
request with that kind of refusal.

Company operations, with "Authorization: Bearer" a version-2 token and the
header "company-key": Base64 of {"chave":..,"usuario":..,"token":..} in this
member order without blanks, token = MD5 of --salt, chave, --date
(dd/mm/yyyy) and usuario in Windows-1252:
  GET /v2/index.php/empresa/saldo      the credits left (--saldo), as text;
                                       refused when the address has a "?"
  GET /v2/index.php/empresa/consulta   ?cnpj=N, one credit: the file
                                       <--fixtures>/<N>.json as it is;
                                       --consulta-delay SECONDS first
Tracker users, with a version-1 token:
  GET /v2/index.php/redmine/usuario/listar   {"users": [...]} of --users,
                                             those whose name, login or
                                             mail holds ?name=
  POST /v2/index.php/redmine/usuario         registers a user (header Token:
                                             the daily signature with
                                             --signature-word), added to --users
Every request is logged (peer.py), so tests count them.
"""

import base64
import hashlib
import json
import os
import secrets
import threading
import time
import urllib.parse

from peer import Peer, Reply

lock = threading.Lock()
state = {"saldo": None, "tokens": {}}  # the balance starts from --saldo


def error(status, text):
    return Reply(status, json.dumps({"error": text}, ensure_ascii=False))


def token(version):
    def handler(request, args):
        pairs = urllib.parse.parse_qsl(request.body.decode("utf-8", "replace"), keep_blank_values=True)
        names = [name for name, _ in pairs]
        if request.headers.get("Content-Type", "").split(";")[0] != "application/x-www-form-urlencoded" \
                or names != ["grant_type", "client_id", "client_secret"]:
            return error(400, "pedido de token malformado: %s" % names)
        fields = dict(pairs)
        refusal = {}
        if args.token_error in ("error", "both"):
            refusal.update({"error": "invalid_request", "error_description": "Cliente bloqueado"})
        if args.token_error in ("message", "both"):
            refusal["message"] = "Serviço em manutenção"
        if refusal:
            return Reply(200, json.dumps(refusal, ensure_ascii=False))
        expected = args.v1 if version == "v1" else args.v2
        if fields["grant_type"] != "client_credentials" or not expected \
                or [fields["client_id"], fields["client_secret"]] != expected:
            return Reply(200, json.dumps({"error": "invalid_client",
                                          "error_description": "Credenciais inválidas"}, ensure_ascii=False))
        value = "%s-%s" % (version, secrets.token_hex(16))
        with lock:
            state["tokens"][value] = version
        return Reply(200, json.dumps({"access_token": value, "token_type": "Bearer",
                                      "expires_in": args.expires_in}))
    return handler


def bearer(request, version):
    auth = request.headers.get("Authorization", "")
    with lock:
        return auth.startswith("Bearer ") and state["tokens"].get(auth[7:]) == version


def company_key_problem(request, args):
    try:
        raw = base64.b64decode(request.headers.get("company-key", ""), validate=True).decode("cp1252")
        pairs = json.loads(raw, object_pairs_hook=lambda p: p)
    except ValueError as e:
        return "company-key ilegível: %s" % e
    if [name for name, _ in pairs] != ["chave", "usuario", "token"]:
        return "company-key fora de ordem"
    values = dict(pairs)
    if raw != json.dumps(values, separators=(",", ":"), ensure_ascii=False):
        return "company-key não compacta"
    signed = args.salt + values["chave"] + args.date + values["usuario"]
    if values["token"] != hashlib.md5(signed.encode("cp1252")).hexdigest():
        return "company-key inválida"
    return None


def company(handler):
    def checked(request, args):
        if not bearer(request, "v2"):
            return error(401, "token inválido")
        problem = company_key_problem(request, args)
        if problem:
            return error(403, problem)
        return handler(request, args)
    return checked


def credits(args):
    """The balance left; call with the lock held."""
    if state["saldo"] is None:
        state["saldo"] = args.saldo
    return state["saldo"]


def saldo(request, args):
    if "?" in request.target:
        return error(400, "o saldo não tem parâmetros")
    with lock:
        credits(args)
        return Reply(200, str(state["saldo"]), "text/plain; charset=UTF-8")


def consulta(request, args):
    cnpj = request.query.get("cnpj", [""])
    if len(request.query) != 1 or len(cnpj) != 1 or not cnpj[0].isdigit():
        return error(400, "informe um cnpj")
    with lock:
        if credits(args) <= 0:
            return error(402, "Saldo insuficiente")
        state["saldo"] -= 1
    if args.consulta_delay:
        time.sleep(args.consulta_delay)
    path = os.path.join(args.fixtures or "", cnpj[0] + ".json")
    if not args.fixtures or not os.path.isfile(path):
        return error(404, "CNPJ não encontrado")
    with open(path, "rb") as f:
        return Reply(200, f.read(), "application/json; charset=UTF-8")


def usuarios(request, args):
    if not bearer(request, "v1"):
        return error(401, "token inválido")
    users = []
    if args.users:
        with open(args.users, encoding="utf-8") as f:
            users = json.load(f)
    name = request.query.get("name", [""])[0].lower()
    if name:
        users = [u for u in users if name in ("%s %s %s %s" % (u.get("firstname", ""), u.get("lastname", ""),
                                                              u.get("login", ""), u.get("mail", ""))).lower()]
    return Reply(200, json.dumps({"users": users}, ensure_ascii=False))


def daily_signature(text, word):
    today = time.localtime()
    signed = "%04d%s%02d%s%02d" % (today.tm_year, text, today.tm_mon, word, today.tm_mday)
    return hashlib.md5(signed.encode("cp1252")).hexdigest()


def cadastrar_usuario(request, args):
    """A new tracker user: header Token = the daily signature of "integracao";
    form fields nome, sobrenome, email, usuario, senha in this order. The user
    is added to --users, so the next list holds it."""
    if not args.signature_word or request.headers.get("Token", "") != daily_signature("integracao", args.signature_word):
        return error(401, "assinatura inválida")
    pairs = urllib.parse.parse_qsl(request.body.decode("utf-8", "replace"), keep_blank_values=True)
    if [name for name, _ in pairs] != ["nome", "sobrenome", "email", "usuario", "senha"]:
        return error(400, "cadastro malformado")
    fields = dict(pairs)
    if fields["senha"] != args.registration_password:
        return error(403, "senha de cadastro inválida")
    with lock:
        users = []
        if args.users and os.path.isfile(args.users):
            with open(args.users, encoding="utf-8") as f:
                users = json.load(f)
        user = {"id": max([u["id"] for u in users] + [1000]) + 1, "login": fields["usuario"], "mail": fields["email"],
                "firstname": fields["nome"], "lastname": fields["sobrenome"]}
        users.append(user)
        if args.users:
            with open(args.users, "w", encoding="utf-8") as f:
                json.dump(users, f, ensure_ascii=False)
    return Reply(201, json.dumps({"user": user}, ensure_ascii=False))


peer = Peer(__doc__)
peer.parser.add_argument("--v1", nargs=2, metavar=("ID", "SECRET"), help="the first credential pair")
peer.parser.add_argument("--v2", nargs=2, metavar=("ID", "SECRET"), help="the second credential pair")
peer.parser.add_argument("--salt", default="", help="the salt of the company key")
peer.parser.add_argument("--date", default=time.strftime("%d/%m/%Y"), help="the day of the company key")
peer.parser.add_argument("--saldo", type=int, default=10, help="the company's credits")
peer.parser.add_argument("--expires-in", type=int, default=3600)
peer.parser.add_argument("--token-error", choices=("none", "error", "message", "both"), default="none")
peer.parser.add_argument("--fixtures", help="folder of consultation answers, <cnpj>.json")
peer.parser.add_argument("--consulta-delay", type=float, default=0.0)
peer.parser.add_argument("--users", help="JSON file: the tracker users")
peer.parser.add_argument("--signature-word", default="", help="the secret word of the daily signature")
peer.parser.add_argument("--registration-password", default="", help="the password new tracker users get")
peer.route("POST", "/v1/index.php/auth/token", token("v1"))
peer.route("POST", "/v2/index.php/auth/token", token("v2"))
peer.route("GET", "/v2/index.php/empresa/saldo", company(saldo))
peer.route("GET", "/v2/index.php/empresa/consulta", company(consulta))
peer.route("GET", "/v2/index.php/redmine/usuario/listar", usuarios)
peer.route("POST", "/v2/index.php/redmine/usuario", cadastrar_usuario)

peer.run()

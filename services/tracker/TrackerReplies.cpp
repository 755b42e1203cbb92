/*
 * Turns the tracker's and the e-mail service's JSON bodies into the plain structs of the header,
 * with no network use. Each public reader starts from objeto, which raises on any text that is not
 * a JSON object. It then pulls members through membro, lista, id and nomeId: the first three raise
 * when a required member is missing or mistyped, while nomeId treats an absent reference as {0,
 * ""}. Dates arrive as UTC text and leave as local time. GravarTicket merges into an existing
 * ticket rather than replacing its notes and attachments.
 */
#include "services/tracker/TrackerReplies.h"

#include "db/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

// Must match the file name inside the three picture lines that semImagemTela strips, so the
// attachment and its description line are dropped together.
const QString kNomeImagemTela = QStringLiteral("ImgForm.jpg");

namespace {

// Rejects both unparseable text and valid JSON whose top level is not an object, such as "[1,2]".
QJsonObject objeto(const QByteArray& body) {
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw Exception(
            QStringLiteral("Resposta inválida do rastreador de tarefas: %1").arg(erro.errorString()));
    return doc.object();
}

// A member that is present but of another type, such as null or a string, raises just like a
// missing one.
QJsonObject membro(const QJsonObject& o, const QString& nome) {
    const QJsonValue v = o.value(nome);
    if (!v.isObject())
        throw Exception(QStringLiteral("Resposta do rastreador de tarefas sem \"%1\".").arg(nome));
    return v.toObject();
}

QJsonArray lista(const QJsonObject& o, const QString& nome) {
    const QJsonValue v = o.value(nome);
    if (!v.isArray())
        throw Exception(QStringLiteral("Resposta do rastreador de tarefas sem a lista \"%1\".").arg(nome));
    return v.toArray();
}

qint64 id(const QJsonObject& o) {
    const QJsonValue v = o.value(QStringLiteral("id"));
    // A whole number a double holds exactly; anything else is no id.
    const double n = v.toDouble(-1);
    if (!v.isDouble() || n < 0 || n > 9007199254740992.0 || n != std::floor(n))
        throw Exception(QStringLiteral("Resposta do rastreador de tarefas sem \"id\"."));
    return static_cast<qint64>(n);
}

// An absent or non-object reference yields id 0 and an empty name, which callers read as "none".
// An object that is present but lacks a valid id still raises through id.
TNomeId nomeId(const QJsonObject& o, const QString& nome) {
    const QJsonValue v = o.value(nome);
    if (!v.isObject())
        return {};
    const QJsonObject item = v.toObject();
    return {id(item), item.value(QStringLiteral("name")).toString()};
}

// Numbers become their shortest text (3 gives "3", 1.5 gives "1.5"). Strings pass through, and any
// other JSON type becomes empty.
QString texto(const QJsonValue& v) {
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

// The picture line the ticket form writes, with either line break.
QString semImagemTela(QString descricao) {
    // Only the first variant found is removed, and only once. The remaining text is then trimmed,
    // so blank lines left around the removal disappear too.
    for (const QString& linha : {QStringLiteral("Imagem da Tela:\r\n![](ImgForm.jpg)"),
                                 QStringLiteral("Imagem da Tela:\n![](ImgForm.jpg)"),
                                 QStringLiteral("Imagem da Tela:\r![](ImgForm.jpg)")}) {
        const int at = descricao.indexOf(linha);
        if (at >= 0) {
            descricao.remove(at, linha.size());
            break;
        }
    }
    return descricao.trimmed();
}

} // namespace

// An empty text is also what a JSON null or a missing member gives through toString, and it means
// "no date". A trailing Z makes Qt read the value as UTC before toLocalTime converts it.
QDateTime DataHoraTracker(const QString& text) {
    if (text.isEmpty())
        return {};
    QDateTime utc = QDateTime::fromString(text, Qt::ISODate);
    if (!utc.isValid())
        throw Exception(QStringLiteral("'%1' não é uma data e hora válida.").arg(text));
    return utc.toLocalTime();
}

QDate DataTracker(const QString& text) {
    if (text.isEmpty())
        return {};
    // The whole text must fit yyyy-MM-dd; a value carrying a time part raises.
    const QDate data = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!data.isValid())
        throw Exception(QStringLiteral("'%1' não é uma data válida.").arg(text));
    return data;
}

TIssueCriada LerIssueCriada(const QByteArray& body) {
    const QJsonObject issue = membro(objeto(body), QStringLiteral("issue"));
    return {id(issue), nomeId(issue, QStringLiteral("tracker")).nome};
}

// Every listed issue must carry a valid id, or the whole page raises. When total_count is absent,
// the page's own size is used: three issues and no count give a total of 3.
TPaginaTickets LerPaginaTickets(const QByteArray& body) {
    const QJsonObject o = objeto(body);
    TPaginaTickets pagina;
    for (const QJsonValue& v : lista(o, QStringLiteral("issues")))
        pagina.ids << id(v.toObject());
    pagina.total = o.value(QStringLiteral("total_count")).toInt(pagina.ids.size());
    return pagina;
}

// Scalar members are overwritten on each call, while notes and attachments accumulate. Reading the
// same reply twice leaves them unchanged, and a newer reply only adds its new entries.
void GravarTicket(TTicket& t, const QByteArray& body) {
    const QJsonObject issue = membro(objeto(body), QStringLiteral("issue"));
    t.id = id(issue);
    t.projeto = nomeId(issue, QStringLiteral("project"));
    t.tipo = nomeId(issue, QStringLiteral("tracker"));
    t.status = nomeId(issue, QStringLiteral("status"));
    t.prioridade = nomeId(issue, QStringLiteral("priority"));
    t.autor = nomeId(issue, QStringLiteral("author"));
    t.atribuido = nomeId(issue, QStringLiteral("assigned_to"));
    t.titulo = issue.value(QStringLiteral("subject")).toString();
    t.descricao = semImagemTela(issue.value(QStringLiteral("description")).toString());
    t.inicio = DataTracker(issue.value(QStringLiteral("start_date")).toString());
    t.criacao = DataHoraTracker(issue.value(QStringLiteral("created_on")).toString());
    t.atualizacao = DataHoraTracker(issue.value(QStringLiteral("updated_on")).toString());
    // Fields are matched by numeric id. Ids other than 4 to 7 are ignored, and a field that is
    // absent leaves its member as it was.
    for (const QJsonValue& v : issue.value(QStringLiteral("custom_fields")).toArray()) {
        const QJsonObject cf = v.toObject();
        const QString valor = texto(cf.value(QStringLiteral("value")));
        switch (cf.value(QStringLiteral("id")).toInt()) {
        case 4:
            t.cfChave = valor;
            break;
        case 5:
            t.cfUsuario = valor;
            break;
        case 6:
            t.cfEmail = valor;
            break;
        case 7:
            t.cfSistema = valor;
            break;
        default:
            break;
        }
    }
    for (const QJsonValue& v : issue.value(QStringLiteral("journals")).toArray()) {
        const QJsonObject j = v.toObject();
        const QString notas = j.value(QStringLiteral("notes")).toString();
        // The id is read before the blank-text check, so a journal without a valid id raises even
        // when its notes are blank.
        const qint64 jid = id(j);
        if (notas.trimmed().isEmpty() ||
            std::any_of(t.notas.begin(), t.notas.end(), [&](const TNotaTicket& n) { return n.id == jid; }))
            continue;
        const TNomeId usuario = nomeId(j, QStringLiteral("user"));
        t.notas.append({jid, usuario.id, usuario.nome, notas,
                        DataHoraTracker(j.value(QStringLiteral("created_on")).toString())});
    }
    for (const QJsonValue& v : issue.value(QStringLiteral("attachments")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString nome = a.value(QStringLiteral("filename")).toString();
        const qint64 aid = id(a);
        // The screen picture is left out by its file name, in step with the description line that
        // semImagemTela removes.
        if (nome == kNomeImagemTela ||
            std::any_of(t.anexos.begin(), t.anexos.end(), [&](const TAnexoTicket& x) { return x.id == aid; }))
            continue;
        t.anexos.append({aid, nome, a.value(QStringLiteral("content_url")).toString()});
    }
}

QVector<TProjetoTracker> LerProjetos(const QByteArray& body) {
    QVector<TProjetoTracker> out;
    for (const QJsonValue& v : lista(objeto(body), QStringLiteral("projects"))) {
        const QJsonObject p = v.toObject();
        // A project without a parent object gets parent 0, the top-level marker.
        out.append(
            {id(p), p.value(QStringLiteral("name")).toString(), nomeId(p, QStringLiteral("parent")).id});
    }
    return out;
}

TUsuarioAtual LerUsuarioAtual(const QByteArray& body) {
    const QJsonObject user = membro(objeto(body), QStringLiteral("user"));
    TUsuarioAtual u;
    u.id = id(user);
    u.apiKey = user.value(QStringLiteral("api_key")).toString();
    for (const QJsonValue& v : user.value(QStringLiteral("memberships")).toArray()) {
        const qint64 projeto = nomeId(v.toObject(), QStringLiteral("project")).id;
        // Memberships without a project reference give id 0 and are skipped. A project repeated
        // across memberships is kept once, at its first position.
        if (projeto > 0 && !u.projetos.contains(projeto))
            u.projetos << projeto;
    }
    return u;
}

QVector<TNomeId> LerMembros(const QByteArray& body) {
    QVector<TNomeId> out;
    for (const QJsonValue& v : lista(objeto(body), QStringLiteral("memberships"))) {
        // A group's membership has no "user" object, so nomeId yields id 0 and the entry is
        // dropped.
        const TNomeId user = nomeId(v.toObject(), QStringLiteral("user"));
        if (user.id > 0)
            out << user;
    }
    return out;
}

QVector<TNomeId> LerPrioridades(const QByteArray& body) {
    QVector<TNomeId> out;
    for (const QJsonValue& v : lista(objeto(body), QStringLiteral("issue_priorities"))) {
        const QJsonObject p = v.toObject();
        out.append({id(p), p.value(QStringLiteral("name")).toString()});
    }
    return out;
}

QString LerTokenUpload(const QByteArray& body) {
    const QString token =
        membro(objeto(body), QStringLiteral("upload")).value(QStringLiteral("token")).toString();
    // An upload object that is present but has an empty or missing token raises here instead of
    // returning an empty token.
    if (token.isEmpty())
        throw Exception(QStringLiteral("Resposta do rastreador de tarefas sem \"token\"."));
    return token;
}

// Unlike the other readers, this one does not raise: unparseable text or a body without an
// "errors" array yields an empty string. Numeric entries are turned to text through texto.
QString LerErros(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    QStringList textos;
    for (const QJsonValue& v : doc.object().value(QStringLiteral("errors")).toArray())
        textos << texto(v);
    return textos.join(QLatin1Char('\n'));
}

TRespostaEmail LerRespostaEmail(const QByteArray& body) {
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw Exception(QStringLiteral("Resposta inválida do serviço de e-mail: %1").arg(erro.errorString()));
    const QJsonObject o = doc.object();
    // A missing or non-boolean "success" reads as false, so an unexpected object counts as a
    // failed request.
    return {o.value(QStringLiteral("success")).toBool(), o.value(QStringLiteral("message")).toString()};
}

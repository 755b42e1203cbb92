/*
 * Turns the version service's JSON reply into TVersaoAplic records and holds the viewer's rules
 * over them. LerResposta checks the reply's outer object, then reads each item through versaoDe,
 * dataDe and textoDe. Those readers share one failure path that throws Exception with a fixed
 * text, except that a bad date throws EConvertError. Visiveis filters a parsed list through
 * Visivel, NaoVale compares a version with the running release, and FiltroDescricao builds the
 * notes filter text; none of them keeps state.
 */
#include "framework/VersionLog.h"

#include "core/TextRoutines.h"
#include "db/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <limits>

namespace {

const QString kRespostaInvalida = QStringLiteral("Resposta inválida do serviço de versões.");
const QString kSemMensagem = QStringLiteral("O serviço de versões não listou as atualizações.");

[[noreturn]] void invalida() {
    throw Exception(kRespostaInvalida);
}

// The service writes the version as a number; a PHP service may also quote it.
int versaoDe(const QJsonValue& value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Only a whole number inside int's range is accepted: 1234.0 gives 1234, while 12.5 or a
        // value past the int limits falls through to the error.
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == int(d))
            return int(d);
    } else if (value.isString()) {
        bool ok = false;
        // Spaces around a quoted number are dropped: " 57 " gives 57, while "57a" leaves ok false
        // and fails.
        const int v = value.toString().trimmed().toInt(&ok);
        if (ok)
            return v;
    }
    invalida();
}

// A text member that may be missing or null (empty), never of another type.
QString textoDe(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        invalida();
    return value.toString();
}

// Dates come as the workstations write them, day first, whatever the locale
// of the machine reading them.
QDate dataDe(const QJsonValue& value) {
    if (!value.isString())
        invalida();
    const QString text = value.toString().trimmed();
    QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(value.toString()));
    return date;
}

} // namespace

namespace VersionLog {

const QString kUsuarioSuporte = QStringLiteral("ZUROVI");

QVector<TVersaoAplic> LerResposta(const QByteArray& reply) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        invalida();
    const QJsonObject object = document.object();
    // Only the JSON boolean true passes: a missing member, the string "true" or the number 1 all
    // fail.
    if (object.value(QLatin1String("success")) != QJsonValue(true)) {
        const QJsonValue message = object.value(QLatin1String("message"));
        const QString text = message.isString() ? message.toString().trimmed() : QString();
        // A message that is missing, not a string or only blank falls back to the fixed text.
        throw Exception(text.isEmpty() ? kSemMensagem : text);
    }
    const QJsonValue result = object.value(QLatin1String("result"));
    if (!result.isArray())
        invalida();

    QVector<TVersaoAplic> versoes;
    const QJsonArray items = result.toArray();
    versoes.reserve(items.size());
    for (const QJsonValue& value : items) {
        // A single item that is not an object fails the whole reply, so no partial list is
        // returned.
        if (!value.isObject())
            invalida();
        const QJsonObject item = value.toObject();
        TVersaoAplic versao;
        versao.versao = versaoDe(item.value(QLatin1String("versao")));
        versao.data = dataDe(item.value(QLatin1String("data")));
        versao.descricao = textoDe(item.value(QLatin1String("descricao")));
        versao.empresa = textoDe(item.value(QLatin1String("empresa")));
        versoes.append(versao);
    }
    return versoes;
}

bool Visivel(const TVersaoAplic& versao, const QString& usuario, const QString& codEmpresa) {
    // The company code must match exactly, case included; a release with an empty company passes
    // for everyone.
    return usuario == kUsuarioSuporte || versao.empresa.isEmpty() || versao.empresa == codEmpresa;
}

QVector<TVersaoAplic> Visiveis(const QVector<TVersaoAplic>& versoes, const QString& usuario,
                               const QString& codEmpresa) {
    QVector<TVersaoAplic> kept;
    for (const TVersaoAplic& versao : versoes)
        if (Visivel(versao, usuario, codEmpresa))
            kept.append(versao);
    return kept;
}

bool NaoVale(int versao, int release) {
    // Equal numbers apply: version 120 against release 120 gives false, 121 gives true.
    return versao > release;
}

QString FiltroDescricao(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return {};
    // The blank test uses the trimmed text, but the pattern wraps the text as typed, surrounding
    // spaces included.
    return QStringLiteral("DESCRICAO like (%1)").arg(QuotedStr(QLatin1Char('%') + texto + QLatin1Char('%')));
}

} // namespace VersionLog

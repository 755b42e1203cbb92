/*
 * Saves screen parameters in three passes inside one transaction scope on the main connection. The
 * first pass reads the stored value of each distinct group and key. The second compares those
 * values with what the screen loaded and collects conflicts, returning before any write unless
 * told to overwrite. The third writes, logs and tracks the value each write leaves. Commit is
 * reached only after the last write, so an early return or an exception leaves the scope
 * uncommitted.
 */
#include "core/GravacaoParametros.h"

#include "core/ParamStore.h"
#include "core/Parametro.h"
#include "core/ParametrosSistema.h"
#include "core/Sistema.h"
#include "core/UDmLog.h"
#include "db/SQLConnection.h"

#include <QHash>

namespace {

using TChave = QPair<QString, QString>;

// Only non-empty values of secret keys are masked, so a password set from nothing logs an empty
// old value and a masked new one.
QString paraLog(const TParametro& parametro, const QString& valor) {
    return TParametrosSistema::Secreto(parametro.Chave()) && !valor.isEmpty() ? QStringLiteral("********")
                                                                              : valor;
}

} // namespace

QVector<TParamConflito> GravarParametros(const QVector<TParametro*>& parametros, bool sobrescrever) {
    TSistema& sistema = GetSistema();
    TSQLConnection& connection = sistema.MainConnection();
    TTransactionScope transacao(connection);

    // A group and key that appears twice in the list is read only once.
    QHash<TChave, QString> lido; // as PARAM held it when the save began
    for (const TParametro* p : parametros) {
        const TChave chave(p->Grupo(), p->Chave());
        if (!lido.contains(chave))
            lido.insert(chave, ParamStore::ReadParam(connection, p->Grupo(), p->Chave()));
    }
    QVector<TParamConflito> conflitos;
    for (const TParametro* p : parametros) {
        const QString atual = lido.value(TChave(p->Grupo(), p->Chave()));
        // Example: the screen loaded A and its user typed B. If PARAM now holds C, the conflict is
        // {A, C, B}. If PARAM still holds A, there is no conflict. An unedited parameter never
        // counts as a conflict.
        if (p->Valor() != p->ValorCarregado() && atual != p->ValorCarregado())
            conflitos << TParamConflito{p->Grupo(), p->Chave(), p->ValorCarregado(), atual, p->Valor()};
    }
    if (!conflitos.isEmpty() && !sobrescrever)
        return conflitos;

    TdmLog log(nullptr, sistema.Usuario(), &connection);
    // Updated after each write, so a later parameter with the same group and key is compared with
    // what this save wrote, not with the first read.
    QHash<TChave, QString> gravado = lido; // as PARAM holds it within this save
    for (TParametro* p : parametros) {
        QString& atual = gravado[TChave(p->Grupo(), p->Chave())];
        const bool editado = p->Valor() != p->ValorCarregado();
        // Example: two entries share a key and both loaded A. The first is edited to B and
        // written. The second is unedited and now sees B instead of A, so it is skipped rather
        // than writing A back.
        if (!editado && atual != p->ValorCarregado())
            continue;
        // A log row is written only when the stored value changes. WriteParam still runs for an
        // equal value, so the row exists afterwards.
        if (p->Valor() != atual)
            log.GravarLog(p->Grupo(), QStringLiteral("PARAM"), p->Chave(), paraLog(*p, atual),
                          paraLog(*p, p->Valor()));
        ParamStore::WriteParam(connection, p->Grupo(), p->Chave(), p->Valor());
        atual = p->Valor();
    }
    transacao.Commit();
    return conflitos;
}

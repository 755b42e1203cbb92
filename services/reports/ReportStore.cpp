/*
 * Reads and writes report layouts in REPORTS and their per-data-set sort rows in
 * REPORTS_ORDENACAO, all through one connection the store holds by reference. Each method builds
 * one TOneShotQuery from an SQL text in the anonymous namespace, binds its parameters by name, and
 * then either opens it to read or executes it to write. Single-layout reads go through readLayout,
 * which turns the first row into a TRelatorioGravado, or into nullopt when no row matches.
 * SalvarNovo is the only method that starts and ends a transaction itself.
 */
#include "services/reports/ReportStore.h"

#include "core/Clock.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"

#include <QFileInfo>

namespace {

// Lists only the columns the selection list needs, leaving out the layout file, and sorts by
// description so the list arrives ordered.
const QString kLista = QStringLiteral("select CODIGO_RP, DESCRICAO_RP, PADRAO_RP from REPORTS where "
                                      "FORMULARIO_RP = :FORMULARIO order by DESCRICAO_RP");
// kPorCodigo and kPorNome select the same five columns under the same names, so readLayout can
// read the result of either.
const QString kPorCodigo = QStringLiteral(
    "select CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, ORDEM_RP, PADRAO_RP from REPORTS where CODIGO_RP = :CODIGO");
const QString kPorNome = QStringLiteral("select CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, ORDEM_RP, PADRAO_RP "
                                        "from REPORTS where NOMEARQUIVO_RP = :NOME");
const QString kOrdenacoes = QStringLiteral("select ID_RO, FRX_USER_NAME_RO, ORDENACAO_RO from "
                                           "REPORTS_ORDENACAO where COD_REPORTS_RO = :CODIGO order by ID_RO");
const QString kInsereOrdenacao =
    QStringLiteral("insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) "
                   "values (0, :CODIGO, :NOME, :ORDEM)");
const QString kAtualizaOrdenacao =
    QStringLiteral("update REPORTS_ORDENACAO set ORDENACAO_RO = :ORDEM where ID_RO = :ID");
// Copies in one statement every sort row of :ORIGEM under the code :NOVO, keeping each data-set
// name and order. An origin with no rows inserts nothing.
const QString kCopiaOrdenacoes = QStringLiteral(
    "insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) "
    "select 0, :NOVO, FRX_USER_NAME_RO, ORDENACAO_RO from REPORTS_ORDENACAO where COD_REPORTS_RO = :ORIGEM");
// Matches by layout code and data-set name rather than by ID_RO, because the caller does not know
// the ids of the rows it has just copied.
const QString kAtualizaOrdenacaoCopiada =
    QStringLiteral("update REPORTS_ORDENACAO set ORDENACAO_RO = :ORDEM where COD_REPORTS_RO = :CODIGO and "
                   "FRX_USER_NAME_RO = :NOME");
// Advances the COD_REPORTS generator by 1 and reads the new value from the one-row RDB$DATABASE
// table. In Firebird a generator step is not undone by a rollback, so a failed SalvarNovo leaves a
// gap in the codes.
const QString kNovoCodigo = QStringLiteral("select gen_id(COD_REPORTS, 1) as COD from RDB$DATABASE");
// PADRAO_RP 0 and SISTEMA_RP 5 are fixed in the SQL text, so every layout saved this way is a user
// layout.
const QString kInsere = QStringLiteral("insert into REPORTS (CODIGO_RP, DESCRICAO_RP, PADRAO_RP, "
                                       "FORMULARIO_RP, DTALTER_RP, SISTEMA_RP, USUARIO_RP, "
                                       "ARQUIVO_RP, ORDEM_RP) values (:CODIGO, :DESCRICAO, 0, :FORMULARIO, "
                                       ":DTALTER, 5, :USUARIO, :ARQUIVO, :ORDEM)");
// Replaces the file, order, date and user, but keeps the description, form and PADRAO_RP of the
// existing row.
const QString kSobrescreve = QStringLiteral("update REPORTS set ARQUIVO_RP = :ARQUIVO, ORDEM_RP = :ORDEM, "
                                            "DTALTER_RP = :DTALTER, USUARIO_RP = :USUARIO "
                                            "where CODIGO_RP = :CODIGO");

// The caller must bind the parameters before calling. Only the first row is read; any later rows,
// such as two layouts sharing a file name in kPorNome, are ignored.
std::optional<TRelatorioGravado> readLayout(TSQLQuery& q) {
    q.Open();
    if (q.Eof())
        return std::nullopt;
    TRelatorioGravado r;
    r.codigo = q.FieldByName(QStringLiteral("CODIGO_RP")).AsInteger();
    r.descricao = q.FieldByName(QStringLiteral("DESCRICAO_RP")).AsString();
    r.arquivo = q.FieldByName(QStringLiteral("ARQUIVO_RP")).AsBytes();
    r.ordem = q.FieldByName(QStringLiteral("ORDEM_RP")).AsString();
    r.padrao = q.FieldByName(QStringLiteral("PADRAO_RP")).AsInteger();
    return r;
}

} // namespace

// Gives an empty vector when the form has no layouts.
QVector<TRelatorioListado> TReportStore::Listar(const QString& formulario) const {
    TOneShotQuery q(&m_connection, kLista);
    q.ParamByName(QStringLiteral("FORMULARIO")).setAsString(formulario);
    QVector<TRelatorioListado> out;
    for (q.Open(); !q.Eof(); q.Next())
        out << TRelatorioListado{q.FieldByName(QStringLiteral("CODIGO_RP")).AsInteger(),
                                 q.FieldByName(QStringLiteral("DESCRICAO_RP")).AsString(),
                                 q.FieldByName(QStringLiteral("PADRAO_RP")).AsInteger()};
    return out;
}

std::optional<TRelatorioGravado> TReportStore::Carregar(int codigo) const {
    TOneShotQuery q(&m_connection, kPorCodigo);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    return readLayout(q);
}

// Only the file name is matched, and any folder is dropped first. For example,
// "modelos/Vendas.frx" is looked up as "Vendas.frx".
std::optional<TRelatorioGravado> TReportStore::CarregarPorNome(const QString& nomeArquivo) const {
    TOneShotQuery q(&m_connection, kPorNome);
    q.ParamByName(QStringLiteral("NOME")).setAsString(QFileInfo(nomeArquivo).fileName());
    return readLayout(q);
}

// Rows come in ID_RO order, and an empty vector means the layout has no sort rows.
QVector<TOrdenacaoConjunto> TReportStore::Ordenacoes(int codigo) const {
    TOneShotQuery q(&m_connection, kOrdenacoes);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    QVector<TOrdenacaoConjunto> out;
    for (q.Open(); !q.Eof(); q.Next())
        out << TOrdenacaoConjunto{q.FieldByName(QStringLiteral("ID_RO")).AsInteger(),
                                  q.FieldByName(QStringLiteral("FRX_USER_NAME_RO")).AsString(),
                                  q.FieldByName(QStringLiteral("ORDENACAO_RO")).AsString()};
    return out;
}

// Adds a new row on every call without looking for an existing row for the same data set. To
// change an existing row, use AtualizarOrdenacao with its id.
void TReportStore::InserirOrdenacao(int codigo, const QString& conjunto, const QString& ordem) const {
    TOneShotQuery q(&m_connection, kInsereOrdenacao);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.ParamByName(QStringLiteral("NOME")).setAsString(conjunto);
    q.ParamByName(QStringLiteral("ORDEM")).setAsString(ordem);
    q.ExecSQL();
}

// An id that does not exist updates no row, and no error is raised.
void TReportStore::AtualizarOrdenacao(int id, const QString& ordem) const {
    TOneShotQuery q(&m_connection, kAtualizaOrdenacao);
    q.ParamByName(QStringLiteral("ORDEM")).setAsString(ordem);
    q.ParamByName(QStringLiteral("ID")).setAsInteger(id);
    q.ExecSQL();
}

// DTALTER is stamped with Clock::Now at the moment of the call.
void TReportStore::Sobrescrever(int codigo, const QByteArray& arquivo, const QString& ordem,
                                const QString& usuario) const {
    TOneShotQuery q(&m_connection, kSobrescreve);
    q.ParamByName(QStringLiteral("ARQUIVO")).setAsBlob(arquivo);
    q.ParamByName(QStringLiteral("ORDEM")).setAsString(ordem);
    q.ParamByName(QStringLiteral("DTALTER")).setAsDateTime(Clock::Now());
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.ExecSQL();
}

int TReportStore::SalvarNovo(const QString& formulario, const QString& descricao, const QByteArray& arquivo,
                             const QString& ordem, const QString& usuario, int copiarDe,
                             const QVector<TOrdenacaoConjunto>& ordens) const {
    // The transaction begins before the generator is read, so the insert, the copy and the order
    // updates either all commit or all roll back together.
    m_connection.StartTransaction();
    try {
        TOneShotQuery gen(&m_connection, kNovoCodigo);
        gen.Open();
        const int codigo = gen.FieldByName(QStringLiteral("COD")).AsInteger();
        TOneShotQuery q(&m_connection, kInsere);
        q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.ParamByName(QStringLiteral("DESCRICAO")).setAsString(descricao);
        q.ParamByName(QStringLiteral("FORMULARIO")).setAsString(formulario);
        q.ParamByName(QStringLiteral("DTALTER")).setAsDateTime(Clock::Now());
        q.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
        q.ParamByName(QStringLiteral("ARQUIVO")).setAsBlob(arquivo);
        q.ParamByName(QStringLiteral("ORDEM")).setAsString(ordem);
        q.ExecSQL();
        TOneShotQuery copy(&m_connection, kCopiaOrdenacoes);
        copy.ParamByName(QStringLiteral("NOVO")).setAsInteger(codigo);
        copy.ParamByName(QStringLiteral("ORIGEM")).setAsInteger(copiarDe);
        // A copiarDe with no sort rows copies nothing, and the updates below then match no row.
        copy.ExecSQL();
        // The orders changed while designing go with the new layout.
        for (const TOrdenacaoConjunto& o : ordens) {
            // This only changes rows copied from copiarDe. A data set listed in ordens that had no
            // row there gets no row, because an update inserts nothing.
            TOneShotQuery update(&m_connection, kAtualizaOrdenacaoCopiada);
            update.ParamByName(QStringLiteral("ORDEM")).setAsString(o.ordem);
            update.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
            update.ParamByName(QStringLiteral("NOME")).setAsString(o.conjunto);
            update.ExecSQL();
        }
        m_connection.Commit();
        return codigo;
    } catch (...) {
        m_connection.Rollback();
        throw;
    }
}

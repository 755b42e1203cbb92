// The common services of the system context.
#include "core/AmountInWords.h"
#include "core/Dialogs.h"
#include "core/DmIbAcesso.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/ParamStore.h"
#include "core/Rounding.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/IConnectable.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

namespace {

// Read by AccountFormat; kInsereParam writes this same row when the query finds none.
const QString kFormatoConta = QStringLiteral("select VALOR_PA from PARAM where GRUPO_PA='CONTA_CONTABIL' and "
                                             "PARAM_PA = 'FORMATO' ");
const QString kInsereParam = QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values "
                                            "(:GRUPO, :PARAM, :VALOR)");
// The 'now' cast is evaluated by the database server, so the time comes from its clock. The query
// yields one row per CONFIG row, and ServerDateTime uses the first one.
const QString kDataServidor = QStringLiteral("select cast('now' as timestamp) as DATA_SERVIDOR from CONFIG");
// EngineVersion returns an empty string when this yields no row.
const QString kVersaoServidor =
    QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') as version "
                   "from rdb$database");
const QString kSiglaRep = QStringLiteral("Select SIGLAREP from CONFIG");
const QString kFornecedorSincronizado =
    QStringLiteral("select count(*) QTDE_REG from SINC_FORNECEDORES where "
                   "FORNECEDOR_SF = :FORNECEDOR");

} // namespace

void TSistema::ShowAlert(const QString& text) const {
    Dialogs::Alert(text);
}

void TSistema::ShowError(const QString& text) const {
    Dialogs::Error(text);
}

QString TSistema::ReadParam(const QString& group, const QString& key) const {
    return ParamStore::ReadParam(MainConnection(), group, key);
}

int TSistema::ReadParamInt(const QString& group, const QString& key) const {
    return ParamStore::ReadParamInt(MainConnection(), group, key);
}

void TSistema::WriteParam(const QString& group, const QString& key, const QString& value) const {
    ParamStore::WriteParam(MainConnection(), group, key, value);
}

// The cache counts as filled only when it is non-empty, so a stored empty format is fetched again
// on every call.
QString TSistema::AccountFormat() {
    if (!m_accountFormat.isEmpty())
        return m_accountFormat;
    TOneShotQuery q(&MainConnection(), kFormatoConta);
    q.Open();
    if (!q.Eof()) {
        m_accountFormat = q.FieldByName(QStringLiteral("VALOR_PA")).AsString();
        return m_accountFormat;
    }
    // This is "ERRO" when the ini key is missing too, and that text is then both stored and
    // returned.
    m_accountFormat = ReadIniValue(QStringLiteral("CODIGO DE CLASSIFICACAO"), QStringLiteral("Formato"));
    TOneShotQuery insert(&MainConnection(), kInsereParam);
    insert.ParamByName(QStringLiteral("GRUPO")).setAsString(QStringLiteral("CONTA_CONTABIL"));
    insert.ParamByName(QStringLiteral("PARAM")).setAsString(QStringLiteral("FORMATO"));
    insert.ParamByName(QStringLiteral("VALOR")).setAsString(m_accountFormat);
    // The insert makes later processes find the row. Even if the ini value is empty, the next call
    // finds the row and does not insert again.
    insert.ExecSQL();
    return m_accountFormat;
}

QString TSistema::FormatAccountCode(const QString& code) {
    return ParamStore::FormatAccountCode(code, AccountFormat());
}

QDateTime TSistema::ServerDateTime() const {
    TOneShotQuery q(&MainConnection(), kDataServidor);
    q.Open();
    // Without the CONFIG row there is no time to give; a made-up one would
    // end up in the rows the caller writes.
    if (q.Eof())
        throw ESistemaError(
            QStringLiteral("A tabela CONFIG está vazia: não foi possível ler a hora do servidor."));
    return q.FieldByName(QStringLiteral("DATA_SERVIDOR")).AsDateTime();
}

QDate TSistema::ServerDate() const {
    return ServerDateTime().date();
}

// The generator is stepped by 1 on each call, so every call uses up a value even if the caller
// never stores it.
qint64 TSistema::NextGeneratorValue(const QString& generator) const {
    return MainConnection().GeneratorValue(generator, 1);
}

QString TSistema::EngineVersion() const {
    TOneShotQuery q(&MainConnection(), kVersaoServidor);
    q.Open();
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("VERSION")).AsString();
}

// The optional tells "not read yet" apart from empty, so an empty or missing SIGLAREP is also read
// only once, unlike AccountFormat.
QString TSistema::RepresentativeAcronym() {
    if (!m_representativeAcronym) {
        TOneShotQuery q(&MainConnection(), kSiglaRep);
        q.Open();
        m_representativeAcronym = q.Eof() ? QString() : q.FieldByName(QStringLiteral("SIGLAREP")).AsString();
    }
    return *m_representativeAcronym;
}

bool TSistema::SupplierSynchronised(int supplier) {
    // Without an acronym the answer is false, and SINC_FORNECEDORES is never queried.
    if (RepresentativeAcronym().isEmpty())
        return false;
    TOneShotQuery q(&MainConnection(), kFornecedorSincronizado);
    q.ParamByName(QStringLiteral("FORNECEDOR")).setAsInteger(supplier);
    q.Open();
    // count(*) always returns exactly one row, so no Eof check is needed.
    return q.FieldByName(QStringLiteral("QTDE_REG")).AsInteger() > 0;
}

int TSistema::GridSizeCount() const {
    const int count = ReadParamInt(QStringLiteral("PRODUTO"), QStringLiteral("QTDE_NUMEROS_GRADE"));
    // Only 0 is replaced by 15, which per the header also covers a missing or non-numeric value; a
    // negative count is passed through.
    return count == 0 ? 15 : count;
}

void TSistema::DigitKeyFilter(QChar& key) const {
    FiltrarTeclaNumerica(key, false);
}

void TSistema::ConnectForm(QObject& form) const {
    AttachConnection(form, &MainConnection());
}

void TSistema::ConnectDataModule(QObject& module) const {
    AttachConnection(module, &MainConnection());
}

QStringList TSistema::UserBranches() const {
    TSQLQuery& branches = *dmIbAcesso().sqlFilialUsu;
    // Reopening the shared query puts its cursor back at the first row. The rows are then filtered
    // here by exact match on the current user, so in the station, where the user is empty, only
    // rows with an empty usuario_fu match.
    Reopen(branches);
    QStringList result;
    for (; !branches.Eof(); branches.Next())
        if (branches.FieldByName(QStringLiteral("usuario_fu")).AsString() == m_usuario)
            result << branches.FieldByName(QStringLiteral("filial_fu")).AsString();
    return result;
}

bool TSistema::UserInGroup(const QString& groupDescription) const {
    TSQLQuery& group = *dmIbAcesso().sqlCodGrupoUsuario;
    group.ParamByName(QStringLiteral("DESC_GRUPO")).setAsString(groupDescription);
    // The parameter must be set before the reopen so the query runs with this description.
    Reopen(group);
    const QString code = group.Eof() ? QString() : group.FieldByName(QStringLiteral("CODIGO_GR")).AsString();
    // Whole codes only: group 1 is not among "10-12".
    return !code.isEmpty() && m_gruposUsuario.split(QLatin1Char('-')).contains(code);
}

void TSistema::DumpQuerySql(TSQLQuery& query, const QString& name) const {
    GravarSQL(query, name);
}

QString TSistema::ReadIniValue(const QString& section, const QString& key) const {
    // The file is read again on every call, so edits made after start-up show here but not in
    // Settings().
    return TIniFile(IniFileName()).ReadString(section, key, QStringLiteral("ERRO"));
}

double TSistema::RoundIfFractional(int decimals, double value) const {
    // The :: qualifier calls the free function of the same name instead of this member, which
    // would otherwise call itself.
    return ::RoundIfFractional(decimals, value);
}

double TSistema::RoundDecimal(int decimals, double value) const {
    return ::RoundDecimal(decimals, value);
}

QString TSistema::AmountInWords(const QString& mode, double value) const {
    return ::AmountInWords(mode, value);
}

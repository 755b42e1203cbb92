/*
 * Data module for the TIPI/NCM tax-code table. It has two query-provider-client chains, one for
 * the sections and one for the items of a section, a download list of four CSV files, and the
 * imports that write those files into TABELA_TIPI. AtualizarTabelaNCM keeps the progress display
 * and starts the downloads; OnDownloadComplete then runs downloadConcluido, which imports the code
 * list, then the units, reopens the sections and emits the summary. Item edits are applied to the
 * database inside a transaction together with a change-log entry. m_gravando stops the after-post
 * handler from applying changes while InserirNCM writes a row itself.
 */
#include "services/taxcodes/DmTabelaTIPI.h"

#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/GlobalChangeLog.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"
#include "services/taxcodes/ImportacaoTIPI.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// Sections are rows with TIPO_TT 'S'. Items are rows with TIPO_TT 'I' whose code starts with :COD,
// which AbrirSecao binds as the section followed by "%".
const QString kSecao = QStringLiteral("select * from TABELA_TIPI\n"
                                      "where TIPO_TT = 'S'\n"
                                      "order by CODIGO_TT");
const QString kTabTipi = QStringLiteral("select * from TABELA_TIPI\n"
                                        "where CODIGO_TT like :COD\n"
                                        "and TIPO_TT='I'\n"
                                        "order by CODIGO_TT");
const QString kCodigos = QStringLiteral("select CODIGO_TT from TABELA_TIPI");
// Uses Firebird's "update or insert ... matching", so a code already in the table is updated
// instead of duplicated.
const QString kInsereCodigo =
    QStringLiteral("update or insert into TABELA_TIPI (CODIGO_TT, DESC_COMPLETA_TT, DESC_TT, TIPO_TT)\n"
                   "values (:CODIGO, :DESC_COMPLETA, :DESC, :TIPO)\n"
                   "matching (CODIGO_TT)");
// Only updates existing codes, so a unit line for an NCM that is not in the table changes no row.
const QString kUnidade = QStringLiteral("update TABELA_TIPI\n"
                                        "set UN_TRIB_TT = :UN_TRIB,\n"
                                        "DESC_UN_TRIB_TT = :DESC_UN\n"
                                        "where CODIGO_TT = :NCM");

const QString kListaNCM = QStringLiteral("LISTA_NCM.csv");
const QString kUnidades = QStringLiteral("ncm_un_trib.csv");

// Every write of this module uses the system's transaction id with read-committed isolation.
TTransactionDesc transacao() {
    return TTransactionDesc{GetSistema().TransactionId(), TTransIsolationLevel::ReadCommitted};
}

// The lines of a file of the folder; nothing when it is not there.
std::optional<QStringList> linhasDe(const QString& nome) {
    // A missing file gives nullopt, and its import returns 0. A file that exists but cannot be
    // opened throws, and downloadConcluido turns that into resumo.erro.
    QFile f(QDir(TdmTabelaTIPI::Pasta()).filePath(nome));
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly))
        throw ESistemaError(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(f.fileName(), f.errorString()));
    return TabelaTIPI::Linhas(f.readAll());
}

} // namespace

TdmTabelaTIPI::TdmTabelaTIPI(QObject* owner)
    : QObject(owner)
    , sqlSecao(NewQuery(*this, "sqlSecao", kSecao))
    , dspSecao(NewProvider(*this, "dspSecao", *sqlSecao))
    , cdsSecao(NewClientDataSet(*this, "cdsSecao", *dspSecao))
    , sqlTabTipi(NewQuery(*this, "sqlTabTipi", kTabTipi))
    , dspTabTipi(NewProvider(*this, "dspTabTipi", *sqlTabTipi))
    , cdsTabTipi(NewClientDataSet(*this, "cdsTabTipi", *dspTabTipi))
    , dwTabelaTipi(new TKxDownloadList(this))
    , m_log(new TGlobalChangeLog(this)) {
    setObjectName(QStringLiteral("dmTabelaTIPI"));
    dwTabelaTipi->setObjectName(QStringLiteral("dwTabelaTipi"));
    // All four files are always downloaded into %APP%\tabela_tipi\, which CaminhoDestino resolves
    // to the folder Pasta returns. Of these files, this module imports LISTA_NCM.csv and
    // ncm_un_trib.csv.
    for (const char* arquivo : {"ncm_un_trib.csv", "GRUPO_TIPI.CSV", "TIPI.CSV", "LISTA_NCM.csv"})
        dwTabelaTipi->Arquivos << TKxDownloadItem{QLatin1String(arquivo),
                                                  QStringLiteral("%APP%\\tabela_tipi\\"),
                                                  TTipoDownload::tdSempreBaixar, true};
    GetSistema().ConnectDataModule(*this);
    // An edited rate is logged and written at once.
    cdsTabTipi->SetAfterPost([this](TClientDataSet&) {
        if (!m_gravando)
            aplicarItens();
    });
    // m_contagem goes up by one on each OnProgress signal and is reset in AtualizarTabelaNCM. The
    // null check covers downloads started without a display.
    connect(dwTabelaTipi, &TKxDownloadList::OnProgress, this, [this] {
        if (m_progresso)
            m_progresso->Contagem(++m_contagem);
    });
    connect(dwTabelaTipi, &TKxDownloadList::OnDownloadComplete, this, &TdmTabelaTIPI::downloadConcluido);
}

TdmTabelaTIPI::~TdmTabelaTIPI() = default;

QString TdmTabelaTIPI::Pasta() {
    return QDir(AppFolder::Path()).filePath(QStringLiteral("tabela_tipi"));
}

// Uppercases the text and doubles single quotes so it stays inside the literal. For example,
// "d'agua" gives upper(DESC_TT) like '%D''AGUA%'. Any % or _ the user types still acts as a
// wildcard.
QString TdmTabelaTIPI::FiltroDescricao(const QString& texto) {
    QString quoted = texto.toUpper();
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("upper(DESC_TT) like '%") + quoted + QStringLiteral("%'");
}

void TdmTabelaTIPI::AbrirSecoes() {
    Reopen(*cdsSecao);
}

// The data set is closed first so that Open fetches again with the new prefix; for example, "8471"
// is bound as "8471%". Key fields are set again after each open.
void TdmTabelaTIPI::AbrirSecao(const QString& secao) {
    cdsTabTipi->Close();
    cdsTabTipi->Params().ParamByName(QStringLiteral("COD")).setAsString(secao + QLatin1Char('%'));
    cdsTabTipi->Open();
    GetSistema().SetKeyFields(*cdsTabTipi, QStringLiteral("CODIGO_TT"));
}

// The change log is written before ApplyUpdates, inside the same transaction. On any failure all
// pending changes in cdsTabTipi are cancelled and the exception is rethrown.
void TdmTabelaTIPI::aplicarItens() {
    TTransactionScope escopo(GetSistema().MainConnection(), transacao());
    try {
        m_log->GravarLogAlteracoes(QStringLiteral("TABELA_TIPI"), *cdsTabTipi);
        cdsTabTipi->ApplyUpdates(0);
        escopo.Commit();
    } catch (...) {
        cdsTabTipi->CancelUpdates();
        throw;
    }
}

// Returns quietly while an update is already running. The module takes ownership of the display; a
// non-null m_progresso keeps Atualizando true until downloadConcluido resets it.
void TdmTabelaTIPI::AtualizarTabelaNCM(std::unique_ptr<TProgressoTIPI> progresso) {
    if (Atualizando())
        return;
    m_progresso = std::move(progresso);
    m_contagem = 0;
    if (m_progresso)
        m_progresso->Iniciar(QStringLiteral("Baixando Arquivos Tabela TIPI - NCM..."), 3);
    dwTabelaTipi->IniciarDownload();
}

void TdmTabelaTIPI::downloadConcluido() {
    // The imports run whatever the download results were. If a download fails, any file left from
    // an earlier download is imported instead.
    TResumoAtualizacao resumo;
    resumo.downloads = dwTabelaTipi->Resultados();
    try {
        resumo.codigosInseridos = ImportarListaNCM(m_progresso.get());
        resumo.unidadesAtualizadas = ImportarUnidades(m_progresso.get());
        AbrirSecoes();
    } catch (const Exception& e) {
        resumo.erro = e.message();
    }
    // The display is released before the signal, so m_progresso no longer holds Atualizando true
    // while the receivers run.
    m_progresso.reset();
    emit AtualizacaoConcluida(resumo);
}

int TdmTabelaTIPI::ImportarListaNCM(TProgressoTIPI* progresso) {
    const std::optional<QStringList> linhas = linhasDe(kListaNCM);
    if (!linhas)
        return 0;
    TSQLConnection& conexao = GetSistema().MainConnection();
    QSet<QString> conhecidos;
    {
        TOneShotQuery q(&conexao, kCodigos);
        for (q.Open(); !q.Eof(); q.Next())
            conhecidos.insert(q.Fields(0).AsString());
    }
    if (progresso)
        progresso->Iniciar(QStringLiteral("Inserindo Dados Tabela TIPI - NCM..."), linhas->size());
    TOneShotQuery insere(&conexao, kInsereCodigo);
    int inseridos = 0;
    // One transaction covers every insert and is committed only after the last line. An exception
    // on the way leaves it uncommitted.
    TTransactionScope escopo(conexao, transacao());
    for (int i = 0; i < linhas->size(); ++i) {
        // The step counts every line, including the header and skipped lines, so the steps add up
        // to the total passed to Iniciar.
        if (progresso)
            progresso->Passo();
        if (i == 0)
            continue; // the header
        const std::optional<TabelaTIPI::TRegNCM> reg = TabelaTIPI::LinhaNCM(linhas->at(i));
        if (!reg || conhecidos.contains(reg->codigo))
            continue;
        insere.ParamByName(QStringLiteral("CODIGO")).setAsString(reg->codigo);
        insere.ParamByName(QStringLiteral("DESC_COMPLETA")).setAsString(reg->descCompleta);
        insere.ParamByName(QStringLiteral("DESC")).setAsString(reg->desc);
        insere.ParamByName(QStringLiteral("TIPO")).setAsString(reg->tipo);
        insere.ExecSQL();
        conhecidos.insert(reg->codigo);
        ++inseridos;
    }
    escopo.Commit();
    return inseridos;
}

int TdmTabelaTIPI::ImportarUnidades(TProgressoTIPI* progresso) {
    const std::optional<QStringList> linhas = linhasDe(kUnidades);
    if (!linhas)
        return 0;
    if (progresso)
        progresso->Iniciar(QStringLiteral("Atualizando Unidade Tributária..."), linhas->size());
    TSQLConnection& conexao = GetSistema().MainConnection();
    TOneShotQuery atualiza(&conexao, kUnidade);
    int atualizadas = 0;
    TTransactionScope escopo(conexao, transacao());
    // Every line, the first one included, goes to LinhaUnidade, and lines it rejects are skipped.
    for (const QString& linha : *linhas) {
        if (progresso)
            progresso->Passo();
        const std::optional<TabelaTIPI::TUnidadeTrib> u = TabelaTIPI::LinhaUnidade(linha);
        if (!u)
            continue;
        atualiza.ParamByName(QStringLiteral("UN_TRIB")).setAsString(u->unidade);
        atualiza.ParamByName(QStringLiteral("DESC_UN")).setAsString(u->descricao);
        atualiza.ParamByName(QStringLiteral("NCM")).setAsString(u->ncm);
        // ExecSQL's result is added, so lines whose NCM matched no row add nothing.
        atualizadas += atualiza.ExecSQL();
    }
    escopo.Commit();
    return atualizadas;
}

// Checks are made in this order: exactly eight characters '0' to '9' (for example, "84713012"
// passes and "8471.30.12" fails), then no duplicate, then a non-blank description.
bool TdmTabelaTIPI::InserirNCM(const QString& codigo, const QString& descricao, const QString& unTrib) {
    TSistema& s = GetSistema();
    bool digitos = codigo.size() == 8;
    for (const QChar c : codigo)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitos) {
        s.ShowAlert(QStringLiteral("Código NCM inválido."));
        return false;
    }
    // Locate only searches the rows of the section currently open, so a code stored under another
    // section is not found here.
    if (cdsTabTipi->Active() && cdsTabTipi->Locate(QStringLiteral("CODIGO_TT"), codigo)) {
        s.ShowAlert(QStringLiteral("O NCM informado já está cadastrado."));
        return false;
    }
    if (descricao.trimmed().isEmpty()) {
        s.ShowAlert(QStringLiteral("Informe a Descrição do NCM."));
        return false;
    }
    // The section is the first four digits of the code; for example, "84713012" gives "8471".
    const QString secao = codigo.left(4);
    if (!cdsTabTipi->Active())
        AbrirSecao(secao);
    // The screen shows these columns read-only; the new row is written here.
    struct TLiberaCampos {
        TClientDataSet* cds;
        QVector<QPair<TClientField*, bool>> antes;
        ~TLiberaCampos() {
            for (const auto& a : antes)
                a.first->SetReadOnly(a.second);
        }
    } libera{cdsTabTipi, {}};
    for (int i = 0; i < cdsTabTipi->FieldCount(); ++i) {
        libera.antes.append({&cdsTabTipi->Fields(i), cdsTabTipi->Fields(i).ReadOnly()});
        cdsTabTipi->Fields(i).SetReadOnly(false);
    }
    // Set before Append and Post so the after-post handler does not call aplicarItens. This insert
    // applies itself and logs "INSERIDO" instead of the logged field changes.
    m_gravando = true;
    TTransactionScope escopo(s.MainConnection(), transacao());
    try {
        cdsTabTipi->Append();
        cdsTabTipi->FieldByName(QStringLiteral("CODIGO_TT")).setAsString(codigo);
        // DESC_TT is cut to 100 characters and UN_TRIB_TT to 10, while DESC_COMPLETA_TT keeps the
        // whole trimmed description.
        cdsTabTipi->FieldByName(QStringLiteral("DESC_TT")).setAsString(descricao.trimmed().left(100));
        cdsTabTipi->FieldByName(QStringLiteral("DESC_COMPLETA_TT")).setAsString(descricao.trimmed());
        cdsTabTipi->FieldByName(QStringLiteral("TIPO_TT")).setAsString(QStringLiteral("I"));
        cdsTabTipi->FieldByName(QStringLiteral("UN_TRIB_TT")).setAsString(unTrib.trimmed().left(10));
        cdsTabTipi->Post();
        cdsTabTipi->ApplyUpdates(0);
        m_log->GravarLog(codigo, QStringLiteral("TABELA_TIPI"), QStringLiteral("INSERIDO"), QString(),
                         QString());
        escopo.Commit();
    } catch (...) {
        // Cleared here because the exception skips the reset after the try block.
        m_gravando = false;
        cdsTabTipi->CancelUpdates();
        throw;
    }
    m_gravando = false;
    // Reopens the section so the data set shows the new row as the database stored it.
    AbrirSecao(secao);
    return true;
}

void TdmTabelaTIPI::ExcluirNCM() {
    if (!cdsTabTipi->Active() || cdsTabTipi->IsEmpty())
        return;
    // Deletion is refused only when both unit fields are filled; an item with just one of them
    // filled can still be deleted.
    if (!cdsTabTipi->FieldByName(QStringLiteral("UN_TRIB_TT")).AsString().trimmed().isEmpty() &&
        !cdsTabTipi->FieldByName(QStringLiteral("DESC_UN_TRIB_TT")).AsString().trimmed().isEmpty()) {
        Dialogs::Error(QStringLiteral("Não é permitido a exclusão de NCM com Unidade Tributária."));
        return;
    }
    if (!Dialogs::Confirm(QStringLiteral("Confirma a Exclusão do NCM Selecionado?")))
        return;
    const QString codigo = cdsTabTipi->FieldByName(QStringLiteral("CODIGO_TT")).AsString();
    TTransactionScope escopo(GetSistema().MainConnection(), transacao());
    try {
        // The log entry is written before the delete, in the same transaction, so a failed delete
        // does not commit the log entry either.
        m_log->GravarLog(codigo, QStringLiteral("TABELA_TIPI"), QStringLiteral("EXCLUIDO"), QString(),
                         QString());
        cdsTabTipi->Delete();
        cdsTabTipi->ApplyUpdates(0);
        escopo.Commit();
    } catch (...) {
        cdsTabTipi->CancelUpdates();
        throw;
    }
}

// The scan engine: start-up, the scan procedure and what the station shows.
// The writes of an accepted box are in ScanWrites.cpp.
#include "station/ScanEngine.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/TextRoutines.h"
#include "core/TonePlayer.h"
#include "db/DisplayFormat.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"
#include "station/BarcodeDecoder.h"
#include "station/DayTotals.h"
#include "station/ScanOutput.h"
#include "station/ScanWrites.h"
#include "station/StationRoutines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <utility>

namespace {

// Verdict colours: red for refusals and failures, green for success.
const QColor kVermelho(255, 0, 0);
const QColor kVerde(0, 128, 0);

// The box look-up; dumped at start-up with its joins pruned.
const QString kCaixa = QStringLiteral(
    "select CX.CODIGO_CX, CX.PEDIDO_CX, CX.ITEMPED_CX, CX.VOLUME_CX, CX.DTATUALIZ_CX, IT.PROD_IT, "
    "IT.PADRON_IT, PV.CODCLI_PV,CX.DATA_CANC_CX, IT.SIT_IT, CX.DTGERA_CX,\n"
    "(select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PR, PA.DESC_PP, CX.TALAO_CX, "
    "IT.PROG_IT, IT.FICHA_IT,\n"
    "(select NOME_CL from CLIENTE CL where CL.COD_CL = PV.CODCLI_PV) as NOME_CL, PV.FILIAL_PV,\n"
    "(CX.qtdepar_cx) AS QTPAR, pr.tamanho_pr, cx.numeracao_cx, cx.qtpares_cx, it.prog_it, it.ficha_it, "
    "it.marca_it, it.CODESTOQUE_IT, it.preco_it, PD.FILIAL_EST_PR,\n"
    "PC.CODIGO_PROD_ESTOQUE_MOV_PC, PC.DATA_SAIDA_PC, PC.DATA_ENTRADA_PC\n"
    "from CODCXCOLET CX\n"
    "left join ITENSPV IT on CX.PEDIDO_CX = IT.PEDIDO_IT and CX.ITEMPED_CX = IT.ITEM_IT\n"
    "left join PEDVENDA PV on PV.NUM_PV = IT.PEDIDO_IT\n"
    "left join PRODUTO PR on pr.cod_pr = it.prod_it\n"
    "left join PADRONIZ_PRODUTO PA on PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT\n"
    "left join PRODUCAO PD on PD.PROG_PR = IT.PROG_IT and PD.FICHA_PR = IT.FICHA_IT \n"
    "left join PROD_ESTOQUE_MOV_CXCOL PC on PC.CODIGO_CODCXCOLET_PC = CX.CODIGO_CX and DATA_SAIDA_PC "
    "is null and CODIGO_PROD_ESTOQUE_MOV_SAI_PC is null\n"
    "where CODIGO_CX=:COD");
// Taken first in the scan's transaction: a second station finishing the same
// item waits here until the first commits, then runs its scan again and sees
// the first one's box.
const QString kTravaItem =
    QStringLiteral("select PEDIDO_IT from ITENSPV where PEDIDO_IT = :PEDIDO and ITEM_IT = :ITEM with lock");
// Boxes of an order that have no update yet; zero means the order is complete.
const QString kCaixasPendentesPedido =
    QStringLiteral("select count(*) NumReg from codcxcolet c\n"
                   "where c.pedido_cx = :pedido and c.dtatualiz_cx is null");
// The order type, compared with the ready-delivery setting; tipoPedido reads it at most once per
// scan.
const QString kTipoPedido = QStringLiteral("select p.tipo_pv from pedvenda p where p.num_pv = :pedido");
// The members of a sector group; they turn a required group into a list of sectors.
const QString kSetorAgrup = QStringLiteral("SELECT COD_SE FROM SETOR WHERE SETOR_AGRUP_SE = :SETOR_AGRUP");
// The sectors the product passes that are flagged in the production sequence; they are used to
// drop required sectors the product never visits.
const QString kSetoresProduto = QStringLiteral("SELECT PS.CODIGO_SETOR_PS \n"
                                               "FROM PRODUTO_SETOR PS\n"
                                               "LEFT JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS\n"
                                               "WHERE PS.CODIGO_PRODUTO_PS = :PROD\n"
                                               "AND SE.SEQPROD_SE = 'S'");
// Followed by the list of the required sectors.
const QString kSetorAnterior = QStringLiteral(
    "select count(*) QTDE_REG from PRODUCAO_SETOR P\n"
    "left join SETOR S on S.COD_SE = P.SETOR_PS\n"
    "where P.PROG_PS = :PROG and P.FICHA_PS = :FICHA and ((SUBFICHA_PS=:SUBFICHA) or (SUBFICHA_PS='0000'))\n"
    "and P.SETOR_PS in (");
// Pairs of the ticket's boxes that are not cancelled, one row per status: 'P' for pending, 'B' for
// updated.
const QString kParesFicha = QStringLiteral(
    "SELECT STATUS, SUM(QTDEPAR_CX) AS QTDE\n"
    "FROM (SELECT CASE WHEN (CX.DTATUALIZ_CX IS NULL) THEN 'P' ELSE 'B' END AS STATUS, CX.QTDEPAR_CX FROM "
    "CODCXCOLET CX INNER JOIN ITENSPV IT ON IT.PEDIDO_IT = CX.PEDIDO_CX AND IT.ITEM_IT = CX.ITEMPED_CX WHERE "
    "IT.PROG_IT = :PROG AND IT.FICHA_IT = :FICHA AND CX.DATA_CANC_CX IS NULL)\n"
    "GROUP BY 1");
// The client's history text, shown in a message box for one company code.
const QString kHistCliente = QStringLiteral("select c.hist_cl from cliente c where c.cod_cl = :codigo");

const QString kPedido = QStringLiteral("pedido");

// A station waits this long for a row another station holds; then the scan
// fails with nothing written.
constexpr int kEsperaTravaSegundos = 5;
// Tries of a scan that keeps meeting other stations' changes.
constexpr int kTentativas = 5;

} // namespace

// Object names of the display fields, indexed by field value in the enum's order.
const char* TDisplay::Name(Field field) {
    static const char* const names[FieldCount] = {"edPed", "edVol",       "edProd",  "edPadron",
                                                  "edCli", "edProg",      "edFicha", "edTotParFicha",
                                                  "edPar", "edNumeracao", "edGrade"};
    return names[field];
}

// Queries are built in declaration order; sqlTotal and sqlSetorAnterior get their text later, on
// each call.
TScanEngine::TScanEngine(IScanObserver* observer, std::unique_ptr<IStockPaths> stockPaths, QObject* parent)
    : QObject(parent)
    , m_observer(observer)
    , m_stockPaths(std::move(stockPaths))
    , m_writes(new TScanWrites(*this, this))
    , sqlCaixa(NewQuery(*this, "sqlCaixa", kCaixa))
    , sqlTravaItem(NewQuery(*this, "sqlTravaItem", kTravaItem))
    , sqlTotal(NewQuery(*this, "sqlTotal"))
    , sqlCaixasPendentesPedido(NewQuery(*this, "sqlCaixasPendentesPedido", kCaixasPendentesPedido))
    , sqlTipoPedido(NewQuery(*this, "sqlTipoPedido", kTipoPedido))
    , sqlSetorAgrup(NewQuery(*this, "sqlSetorAgrup", kSetorAgrup))
    , sqlSetoresProduto(NewQuery(*this, "sqlSetoresProduto", kSetoresProduto))
    , sqlSetorAnterior(NewQuery(*this, "sqlSetorAnterior"))
    , sqlParesFicha(NewQuery(*this, "sqlParesFicha", kParesFicha))
    , sqlHistCliente(NewQuery(*this, "sqlHistCliente", kHistCliente)) {}

TScanEngine::~TScanEngine() = default;

// ---------------------------------------------------------------- start-up

bool TScanEngine::Create() {
    const TSistema& sistema = GetSistema();
    // Records why start-up failed and asks the observer to close. It returns false, so every
    // failure path ends the same way.
    const auto falhar = [this](const QString& causa) {
        m_falhaInicio = causa;
        if (m_observer)
            m_observer->CloseRequested();
        return false;
    };
    QString excesso;
    try {
        // Loading or checking the settings may raise; either failure ends start-up before the form
        // is connected.
        CarregarParametros(m_settings);
        excesso = VerificarLimites(m_settings);
    } catch (const Exception& e) {
        sistema.ShowError(QStringLiteral("Ocorreu um erro ao Carregar os Parâmetros."));
        return falhar(e.message());
    }
    // A setting the database cannot hold would fail every scan: the station
    // does not start with it.
    if (!excesso.isEmpty()) {
        sistema.ShowError(excesso);
        return falhar(excesso);
    }
    // Reached only with good settings: connect the form, dump the box look-up, load the sectors,
    // read the totals and show the labels.
    sistema.ConnectForm(*this);
    sistema.DumpQuerySql(*sqlCaixa);
    m_writes->CarregarSetores();
    AtualizarTotais();
    mostrarLabels();
    return true;
}

void TScanEngine::mostrarLabels() {
    // Text labels are filled only for settings that are set; the observer then gets the whole set
    // at once.
    m_labels.injetoraVisible = m_settings.IsInjetora();
    if (!m_settings.Esteira.isEmpty())
        m_labels.esteira = QStringLiteral("Esteira: ") + m_settings.Esteira;
    if (!m_settings.Colecao.isEmpty())
        m_labels.colecao = QStringLiteral("Coleção: ") + m_settings.Colecao;
    m_labels.totParFichaVisible = m_settings.ExibirTotParFicha;
    if (m_observer)
        m_observer->LabelsChanged(m_labels);
}

// ---------------------------------------------------------------- day totals

void TScanEngine::AtualizarTotais() {
    // Read from the database at start-up; each later box adds to these counts in memory.
    m_totalPares = totalDia(TTotalDia::Pares);
    m_totalVolumes = totalDia(TTotalDia::Volumes);
    notificarTotais();
}

// Boxes updated today by the workstation's clock.
qint64 TScanEngine::totalDia(TTotalDia total) {
    // The text depends on the kind of total and the settings; the collection parameter exists only
    // when a collection is set.
    sqlTotal->SQL() = ComporTotalDia(total, m_settings);
    const QDate hoje = Clock::Date();
    sqlTotal->ParamByName(QStringLiteral("DTINI")).setAsDateTime(QDateTime(hoje, QTime(0, 0)));
    // A half-open day, from today's midnight up to tomorrow's.
    sqlTotal->ParamByName(QStringLiteral("DTFIM")).setAsDateTime(QDateTime(hoje.addDays(1), QTime(0, 0)));
    if (!m_settings.Colecao.isEmpty())
        sqlTotal->ParamByName(QStringLiteral("COLEC")).setAsString(m_settings.Colecao);
    Reopen(*sqlTotal);
    return sqlTotal->FieldByName(QStringLiteral("TOTAL")).AsLargeInt();
}

void TScanEngine::notificarTotais() {
    if (m_observer)
        m_observer->TotalsChanged(m_totalVolumes, m_totalPares);
}

// ---------------------------------------------------------------- verdicts

void TScanEngine::MostrarErro(const QString& text) {
    mostrarVeredito(TVerdict::Erro, text, kVermelho);
    // The error tone is four beeps on two alternating pitches, the last one longer; the success
    // tone is two rising beeps.
    if (m_settings.AlertaSonoro) {
        Tones::Beep(1800, 100);
        Tones::Beep(1450, 100);
        Tones::Beep(1800, 100);
        Tones::Beep(1450, 250);
    }
}

void TScanEngine::MostrarSucesso(const QString& text) {
    mostrarVeredito(TVerdict::Sucesso, text, kVerde);
    if (m_settings.AlertaSonoro) {
        Tones::Beep(2450, 120);
        Tones::Beep(2800, 140);
    }
}

void TScanEngine::mostrarVeredito(TVerdict::Kind kind, const QString& text, const QColor& color) {
    // The verdict keeps both the text and an upper-case copy of it.
    m_verdict = {kind, text, color, text.toUpper(), true};
    if (m_observer)
        m_observer->VerdictShown(m_verdict);
}

void TScanEngine::setDisplay(TDisplay::Field field, const QString& text) {
    m_display.fields[size_t(field)] = text;
    if (m_observer)
        m_observer->DisplayChanged(field, text);
}

void TScanEngine::setCodBar(const QString& text) {
    m_codBar = text;
    if (m_observer)
        m_observer->BarcodeChanged(text);
}

// ---------------------------------------------------------------- the scan

void TScanEngine::ProcessarCodigo(const QString& codBar) {
    // A snapshot of what the station shows, restored after any failed try.
    const TShown antes{m_verdict, m_display, m_totalVolumes, m_totalPares, m_codBar};
    // Each try runs the whole scan again from the barcode. Only update conflicts met early are
    // tried again, up to kTentativas tries in all.
    for (int tentativa = 1;; ++tentativa) {
        std::exception_ptr falha;
        QString texto;
        bool conflito = false;
        QElapsedTimer relogio;
        relogio.start();
        {
            // During a try the engine reports to saida, which wraps the real observer. Release is
            // called only when the scan and its commit succeed.
            TScanOutput saida(m_observer);
            IScanObserver* const observador = std::exchange(m_observer, &saida);
            // The guard puts the real observer back on every way out, exceptions included.
            const auto devolver = qScopeGuard([&] { m_observer = observador; });
            try {
                processar(codBar);
                // The transaction exists only if the scan reached iniciarGravacao, and it commits
                // only after processar returns. A scan that returns early after that point still
                // commits the open transaction.
                if (m_gravacao) {
                    m_gravacao->Commit();
                    m_gravacao.reset();
                }
                m_observer = observador;
                saida.Release();
                return;
            } catch (const EDatabaseError& e) {
                // Example: with the 5-second wait, a conflict raised after 1 second is tried
                // again; one raised after 4 seconds is not.
                falha = std::current_exception();
                texto = e.message();
                // The database reports a wait that ran out like a deadlock;
                // a real deadlock is found at once. A peer that held the row
                // for the whole wait (its end is not exact) would hold it
                // again: no new try.
                conflito = e.IsUpdateConflict() && relogio.elapsed() < kEsperaTravaSegundos * 1000 / 2;
            } catch (const Exception& e) {
                falha = std::current_exception();
                texto = e.message();
            } catch (...) {
                // Any other exception restores the display and passes on without a red verdict or
                // another try.
                voltar(antes);
                throw;
            }
        }
        // Every failed try is undone before either a new try or the final error.
        voltar(antes);
        if (conflito && tentativa < kTentativas)
            continue;
        // Nothing of the scan was kept: red, with the error's text, and the
        // error goes on to the caller.
        MostrarErro(texto);
        // Rethrowing the saved exception keeps its type for the caller.
        std::rethrow_exception(falha);
    }
}

// A failed try leaves nothing behind: its transaction rolls back and the
// station shows what it showed before.
void TScanEngine::voltar(const TShown& antes) {
    m_gravacao.reset();
    // Only the engine's copies are restored; the observer is not told again.
    m_verdict = antes.verdict;
    m_display = antes.display;
    m_totalVolumes = antes.totalVolumes;
    m_totalPares = antes.totalPares;
    m_codBar = antes.codBar;
}

void TScanEngine::processar(const QString& codBar) {
    // Barcodes longer than the maximum are cut to it.
    m_codBar = codBar.left(kMaxBarcodeLength);
    // Every display field is emptied, and the observer told, before decoding.
    for (int field = 0; field < TDisplay::FieldCount; ++field)
        setDisplay(TDisplay::Field(field), QString());
    // The per-scan state and the cached order type start fresh on each try.
    m_scan = TScanState();
    m_tipoPedido.reset();

    TBarcode barcode;
    if (!decodificar(m_codBar, barcode))
        return;
    // Refusals show their reason and return before any transaction is opened.
    if (!localizarCaixa(barcode.Numero) || !validarCaixa())
        return;
    aceitar();
    // Checked after the acceptance stamps and before the transaction: when a branch is required, a
    // ticket without one ends the scan.
    if (m_settings.ForcarFilialEstPr && m_scan.FilialEstPr < 1) {
        MostrarErro(QStringLiteral("FILIAL não configurada na ficha de produção."));
        return;
    }
    // From here on the writes run in the scan's transaction, with the order item locked.
    iniciarGravacao();
    // The sector booking runs only for a station that has a sector; a refusal ends the scan before
    // the box is touched.
    if (!m_settings.SetorAtuProducaoSetor.isEmpty() && !m_writes->AtualizarProducaoSetor())
        return;
    exibirCaixa();
    if (m_settings.ExibirTotParFicha)
        exibirParesFicha();
    if (GetSistema().CodEmpresa() == QLatin1String("PARVIK"))
        exibirHistoricoCliente();
    // Only a box not yet updated gets the box, order and item writes. A box that re-enters tracked
    // stock skips them and goes straight to the stock.
    if (Caixa(QStringLiteral("DTATUALIZ_CX")).IsNull()) {
        m_writes->AtualizarCaixa();
        contarCaixa();
        m_writes->ConcluirPedido();
        const QString empresa = GetSistema().CodEmpresa();
        if (empresa == QLatin1String("QUILA") || empresa == QLatin1String("QUILA_SOLADO"))
            m_writes->LiberarItemPedido();
        if (m_settings.AtuEtiqCxUnitPend)
            m_writes->BaixarCaixasUnitarias();
    }
    despacharEstoque(barcode.Numero);
}

void TScanEngine::iniciarGravacao() {
    TTransactionDesc desc;
    // The lock query waits up to kEsperaTravaSegundos on an item row that another station holds.
    desc.LockTimeout = kEsperaTravaSegundos;
    m_gravacao.emplace(GetSistema().MainConnection(), desc);
    sqlTravaItem->ParamByName(QStringLiteral("PEDIDO")).setAsString(Campo(QStringLiteral("PEDIDO_CX")));
    sqlTravaItem->ParamByName(QStringLiteral("ITEM")).setAsString(Campo(QStringLiteral("ITEMPED_CX")));
    Reopen(*sqlTravaItem);
    // The box as the writes will find it: another station may have taken it
    // since the verdict was decided, and the scan must then decide again.
    const QVariant atualizadaEm = Caixa(QStringLiteral("DTATUALIZ_CX")).Value();
    Reopen(*sqlCaixa);
    // Compares the update stamp read before and after the lock. A changed stamp, or a box that is
    // gone, raises an update conflict that ProcessarCodigo may try again.
    if (sqlCaixa->Eof() || Caixa(QStringLiteral("DTATUALIZ_CX")).Value() != atualizadaEm)
        throw EDatabaseError::UpdateConflict(QStringLiteral("A caixa foi atualizada por outra estação."));
}

// The barcode's length and number; the edit is emptied once the label is
// long enough to be read.
bool TScanEngine::decodificar(const QString& codBar, TBarcode& barcode) {
    if (codBar.isEmpty()) {
        MostrarErro(QStringLiteral("Informe o código."));
        return false;
    }
    // A code shorter than the minimum is refused before decoding.
    if (codBar.size() < kMinBarcodeLength) {
        MostrarErro(QStringLiteral("Código de barras deve ter pelo menos 10 digitos."));
        return false;
    }
    barcode = DecodificarCodigoBarras(codBar, m_settings.CodBarra12DigComSetor);
    m_scan.DezDigitos = barcode.DezDigitos;
    // The first label that carries a sector gives a station without one its
    // sector for good.
    if (m_settings.SetorAtuProducaoSetor.isEmpty() && !barcode.Setor.isEmpty() &&
        barcode.Setor != QLatin1String("00"))
        m_settings.SetorAtuProducaoSetor = barcode.Setor;
    // The edit is cleared only after the length checks pass.
    setCodBar(QString());
    // A number of 0 means decoding found no box number.
    if (barcode.Numero == 0) {
        MostrarErro(QStringLiteral("Código inválido."));
        return false;
    }
    return true;
}

// The number goes as an exact integer: long labels carry more digits than a
// floating-point value holds, and a rounded number would find another box.
bool TScanEngine::localizarCaixa(qint64 numero) {
    sqlCaixa->ParamByName(QStringLiteral("COD")).setAsLargeInt(numero);
    Reopen(*sqlCaixa);
    if (sqlCaixa->Eof()) {
        MostrarErro(QStringLiteral("Código não encontrado."));
        return false;
    }
    return true;
}

// The acceptance rules after the look-up, in their order: label age,
// invoiced item, already updated, cancelled, required sectors.
bool TScanEngine::validarCaixa() {
    const int dias = m_settings.NaoBaixarEtiqGerNDias;
    // Example: with a 30-day limit, a label generated 31 days before server time is refused. A
    // label with no generation date is refused too.
    if (dias >= 1) {
        const QDateTime geracao = Caixa(QStringLiteral("DTGERA_CX")).AsDateTime();
        if (!geracao.isValid() || GetSistema().ServerDateTime().addDays(-dias) > geracao) {
            MostrarErro(QStringLiteral("Etiqueta excedeu o limite de %1 dias.").arg(dias));
            return false;
        }
    }
    // 'F' marks an invoiced item, which is accepted only when the setting allows it.
    if (Campo(QStringLiteral("SIT_IT")) == QLatin1String("F") && !m_settings.AtuItemPedFaturado) {
        MostrarErro(QStringLiteral("Item de Pedido Faturado."));
        return false;
    }
    // The ticket's branch is kept for the branch check in processar and for the production stock.
    m_scan.FilialEstPr = Caixa(QStringLiteral("FILIAL_EST_PR")).AsInteger();
    if (caixaJaAtualizada())
        return false;
    // A box with no order is reported as cancelled.
    if (Campo(QStringLiteral("PEDIDO_CX")).trimmed().isEmpty()) {
        MostrarErro(QStringLiteral("Código CANCELADO em ") +
                    FormatarDataCancelamento(Caixa(QStringLiteral("DATA_CANC_CX")).AsDateTime()) +
                    QLatin1Char('.'));
        return false;
    }
    return ValidarSetorObrigatorio(Campo(QStringLiteral("PROD_IT")));
}

// An updated box ends the scan, unless boxes are tracked in stock one by
// one and the box may enter the stock again (any order without a
// ready-delivery type set, or an order of that type).
bool TScanEngine::caixaJaAtualizada() {
    const bool atualizada = !Caixa(QStringLiteral("DTATUALIZ_CX")).IsNull();
    // Example with tracking on and ready-delivery type A: an updated box of an order of type A
    // goes on, while one of type B ends here. With tracking on and no type set, the scan never
    // ends here.
    bool encerra = atualizada;
    if (m_settings.ProdEstoqueMovCxColet)
        encerra = !m_settings.TipoPedEstProntaEntrega.isEmpty() &&
                  tipoPedido() != m_settings.TipoPedEstProntaEntrega && atualizada;
    if (!encerra)
        return false;
    // Ending the scan: green when no box of the order is left pending, otherwise red.
    sqlCaixasPendentesPedido->ParamByName(kPedido).setAsString(Campo(QStringLiteral("PEDIDO_CX")));
    Reopen(*sqlCaixasPendentesPedido);
    if (sqlCaixasPendentesPedido->FieldByName(QStringLiteral("NumReg")).AsLargeInt() == 0)
        MostrarSucesso(QStringLiteral("Pedido Concluído!"));
    else
        MostrarErro(QStringLiteral("Código já atualizado."));
    return true;
}

QString TScanEngine::tipoPedido() {
    // Cached for the scan; an order that is not found gives an empty type, which is cached too.
    if (!m_tipoPedido) {
        sqlTipoPedido->ParamByName(kPedido).setAsString(Campo(QStringLiteral("PEDIDO_CX")));
        Reopen(*sqlTipoPedido);
        m_tipoPedido = sqlTipoPedido->Eof() ? QString() : sqlTipoPedido->Fields(0).AsString();
    }
    return *m_tipoPedido;
}

// At least one of the required sectors (or of the required group) must
// already be booked for the box's ticket or sub-ticket.
bool TScanEngine::ValidarSetorObrigatorio(const QString& produto) {
    const QString& grupo = m_settings.ObrigUltSetorAgrupAtu;
    // With no required sector and no required group, nothing is checked.
    if (grupo.isEmpty() && m_settings.ObrigUltimoSetorAtualizado.isEmpty())
        return true;
    QString lista = m_settings.ObrigUltimoSetorAtualizado;
    // A group replaces the sector list with its members; a group with no members leaves the list
    // empty, and the box passes.
    if (!grupo.isEmpty()) {
        sqlSetorAgrup->ParamByName(QStringLiteral("SETOR_AGRUP")).setAsString(grupo);
        lista = LerCodigos(*sqlSetorAgrup).join(QLatin1Char(','));
    }
    if (!lista.isEmpty()) {
        sqlSetoresProduto->ParamByName(QStringLiteral("PROD")).setAsString(produto);
        const QStringList doProduto = LerCodigos(*sqlSetoresProduto);
        // The list is narrowed to the product's sectors only when the product lists any. Example:
        // required '10,20', product passes 20 and 30, giving '20'. When none match, the list is
        // empty and the box passes.
        if (!doProduto.isEmpty()) {
            QStringList filtrada;
            for (const QString& setor : SepararSetores(lista))
                if (doProduto.contains(setor))
                    filtrada << setor;
            lista = filtrada.join(QLatin1Char(','));
        }
    }
    if (lista.isEmpty())
        return true;

    QStringList entreAspas;
    // One leading comma is dropped; then each code is trimmed and quoted into the IN list.
    const QString semVirgulaInicial = lista.startsWith(QLatin1Char(',')) ? lista.mid(1) : lista;
    for (const QString& setor : semVirgulaInicial.split(QLatin1Char(',')))
        entreAspas << QuotedStr(setor.trimmed());
    sqlSetorAnterior->SetSQL(kSetorAnterior + entreAspas.join(QLatin1Char(',')) + QLatin1Char(')'));
    sqlSetorAnterior->ParamByName(QStringLiteral("PROG")).setAsString(Campo(QStringLiteral("PROG_IT")));
    sqlSetorAnterior->ParamByName(QStringLiteral("FICHA")).setAsString(Campo(QStringLiteral("FICHA_IT")));
    // The sub-ticket comes from the box's ticket number; the count also accepts bookings of the
    // whole ticket.
    sqlSetorAnterior->ParamByName(QStringLiteral("SUBFICHA"))
        .setAsString(FormatarSubficha(Caixa(QStringLiteral("TALAO_CX")).AsLargeInt()));
    Reopen(*sqlSetorAnterior);
    if (sqlSetorAnterior->FieldByName(QStringLiteral("QTDE_REG")).AsLargeInt() > 0)
        return true;
    // The message names the group when one is set, otherwise the filtered list of sectors.
    if (!grupo.isEmpty())
        MostrarErro(QStringLiteral("Obrig. atualiz. de um setor agrup. no Setor ") + grupo +
                    QLatin1Char('.'));
    else
        MostrarErro(QStringLiteral("Obrigatório a atualização no Setor ") + lista + QLatin1Char('.'));
    return false;
}

// The acceptance stamps: server time, the workstation's hours and minutes,
// the box's pairs.
void TScanEngine::aceitar() {
    m_scan.DataHoraAceite = GetSistema().ServerDateTime();
    // Hours and minutes only: 'hh:mm:ss' is cut to 5 characters, so 14:07:33 becomes 14:07.
    m_scan.HoraAceite = Clock::Now().toString(QStringLiteral("hh:mm:ss")).left(5);
    m_scan.QtPar = Caixa(QStringLiteral("QTPAR")).AsLargeInt();
}

// The updated box counts in the day totals.
void TScanEngine::contarCaixa() {
    // Adds one volume and the box's pairs, then shows success and clears the edit.
    m_totalVolumes += 1;
    m_totalPares += m_scan.QtPar;
    notificarTotais();
    MostrarSucesso(QStringLiteral("Etiqueta Atualizada."));
    setCodBar(QString());
}

void TScanEngine::exibirCaixa() {
    const QString separador = QStringLiteral(" - ");
    setDisplay(TDisplay::edPed,
               Campo(QStringLiteral("PEDIDO_CX")) + QLatin1Char('-') + Campo(QStringLiteral("ITEMPED_CX")));
    setDisplay(TDisplay::edVol, Campo(QStringLiteral("VOLUME_CX")));
    setDisplay(TDisplay::edProd,
               Campo(QStringLiteral("PROD_IT")) + separador + Campo(QStringLiteral("DESC_PR")));
    setDisplay(TDisplay::edPadron,
               Campo(QStringLiteral("PADRON_IT")) + separador + Campo(QStringLiteral("DESC_PP")));
    // The client code is padded to six digits, so 42 shows as 000042.
    setDisplay(TDisplay::edCli, DisplayFormat::FormatFloat(QStringLiteral("000000"),
                                                           Caixa(QStringLiteral("CODCLI_PV")).AsFloat()) +
                                    separador + Campo(QStringLiteral("NOME_CL")));
    // Pairs are shown with thousands grouping.
    setDisplay(TDisplay::edPar, DisplayFormat::FormatFloat(QStringLiteral("###,##0"), double(m_scan.QtPar)));
    setDisplay(TDisplay::edNumeracao, Campo(QStringLiteral("NUMERACAO_CX")));
    setDisplay(TDisplay::edGrade, Campo(QStringLiteral("QTPARES_CX")));
    setDisplay(TDisplay::edProg, Campo(QStringLiteral("PROG_IT")));
    setDisplay(TDisplay::edFicha, Campo(QStringLiteral("FICHA_IT")));
}

// The ticket's pairs read, counting this box, over all its live pairs.
void TScanEngine::exibirParesFicha() {
    sqlParesFicha->ParamByName(QStringLiteral("PROG")).setAsString(Campo(QStringLiteral("PROG_IT")));
    sqlParesFicha->ParamByName(QStringLiteral("FICHA")).setAsString(Campo(QStringLiteral("FICHA_IT")));
    Reopen(*sqlParesFicha);
    qint64 pendentes = 0;
    qint64 lidos = 0;
    for (; !sqlParesFicha->Eof(); sqlParesFicha->Next()) {
        const qint64 qtde = sqlParesFicha->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
        if (sqlParesFicha->FieldByName(QStringLiteral("STATUS")).AsString() == QLatin1String("P"))
            pendentes += qtde;
        else
            lidos += qtde;
    }
    // Example: 100 pending and 50 read pairs with a box of 12 shows '62 / 150'. A ticket with no
    // live boxes leaves the field empty.
    if (pendentes + lidos > 0)
        setDisplay(TDisplay::edTotParFicha,
                   QStringLiteral("%1 / %2").arg(lidos + m_scan.QtPar).arg(pendentes + lidos));
}

void TScanEngine::exibirHistoricoCliente() {
    sqlHistCliente->ParamByName(QStringLiteral("codigo"))
        .setAsInteger(Caixa(QStringLiteral("CODCLI_PV")).AsInteger());
    Reopen(*sqlHistCliente);
    const QString historico = sqlHistCliente->Eof() ? QString() : sqlHistCliente->Fields(0).AsString();
    // Shown only when the client has a history text.
    if (!historico.isEmpty())
        Dialogs::MessageBox(historico, QCoreApplication::applicationName(), TMsgIcon::None, mbOK);
}

// Which way the box goes to the stock: invoiced items not at all, reserved
// items and ready-delivery orders (or every order, without a ready-delivery
// type) as a stock movement, the others into the production stock.
void TScanEngine::despacharEstoque(qint64 codigoCaixa) {
    // Both paths do nothing when the engine was given no stock-paths object.
    auto movimentar = [&] {
        if (m_stockPaths)
            m_stockPaths->MovimentarEstoqueCaixa(*this, *m_writes, codigoCaixa);
    };
    auto entrarProducao = [&] {
        if (m_stockPaths)
            m_stockPaths->EntrarEstoqueProducao(*this, codigoCaixa, Campo(QStringLiteral("PEDIDO_CX")));
    };
    const bool atualizarEstoque = m_settings.AtualizarEstoque;
    const bool saidaReservado = m_settings.GerarSaidaEstItemReservado;
    // With neither stock setting on, every box goes to production stock, invoiced or not.
    if (!atualizarEstoque && !saidaReservado) {
        entrarProducao();
        return;
    }
    const QString situacao = Campo(QStringLiteral("SIT_IT"));
    const QString& prontaEntrega = m_settings.TipoPedEstProntaEntrega;
    // The first match wins: invoiced, then reserved with reserved exits on, then stock updates
    // with no ready-delivery type, then an order of the ready-delivery type; anything else goes to
    // production stock.
    if (situacao == QLatin1String("F"))
        MostrarErro(QStringLiteral("Pedido Faturado não será baixado no estoque!"));
    else if (saidaReservado && situacao == QLatin1String("R"))
        movimentar();
    else if (atualizarEstoque && prontaEntrega.isEmpty())
        movimentar();
    else if (!prontaEntrega.isEmpty() && tipoPedido() == prontaEntrega)
        movimentar();
    else
        entrarProducao();
}

// ---------------------------------------------------------------- the open box

const TField& TScanEngine::Caixa(const QString& fieldName) {
    // Fields of the current look-up row; they hold the scanned box only while sqlCaixa stays on
    // it.
    return sqlCaixa->FieldByName(fieldName);
}

QString IScanContext::Campo(const QString& fieldName) {
    return SemNulo(Caixa(fieldName).AsString());
}

QString TScanEngine::UsuarioEstacao() const {
    const QString& usuario = GetSistema().Usuario();
    // Falls back to a fixed user name when the system has none.
    return usuario.isEmpty() ? QStringLiteral("SORVANE") : usuario;
}

/*
 * Runs the report layouts stored for a form: lists them, lets the user choose through m_ui, loads
 * a layout (merged with a base layout when it inherits one), sorts the data sets it uses, then
 * generates and shows it or opens it for design. Settings are read from CONFIG_RELATORIOS at
 * construction. Imprimir repeats choose-then-Mostrar until the choice is 0; Mostrar and Modificar
 * both go Carregar, preparar, then the UI, with a scope guard calling restaurar afterwards. Salvar
 * writes the layout over the stored one or as a new one and re-reads it, and the last two methods
 * write PDF and HTML and hand them to the mail program.
 */
#include "services/reports/DmFastReport.h"

#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "services/mail/EnvioEmail.h"
#include "services/reports/SortOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>

namespace {

Q_LOGGING_CATEGORY(lcReports, "sorvane.reports")

const QString kGrupo = QStringLiteral("CONFIG_RELATORIOS");
// User name that may change layouts and orders without the setting or any group.
const QString kSuporte = QStringLiteral("ZUROVI");

} // namespace

// Name by which layouts refer to the main data set; conjunto maps it to m_dataSet.
const QString TdmFastReport::kConjuntoPrincipal = QStringLiteral("frxDBDataset1");

TdmFastReport::TdmFastReport(QObject* owner) : QObject(owner), m_store(GetSistema().MainConnection()) {
    setObjectName(QStringLiteral("dmFastReport"));
    const TSistema& s = GetSistema();
    m_nomeEmpresa = s.ReadParam(kGrupo, QStringLiteral("NOME_EMPRESA"));
    m_relatorioBase = s.ReadParam(kGrupo, QStringLiteral("RELATORIO_BASE"));
    // An empty parameter falls back to the default base layout name.
    if (m_relatorioBase.isEmpty())
        m_relatorioBase = QStringLiteral("RelatorioBase2.fr3");
    // These flags are true only for the exact value "S".
    m_emailPadrao = s.ReadParam(kGrupo, QStringLiteral("EMAIL_PADRAO")) == QLatin1String("S");
    m_embutirFontes = s.ReadParam(kGrupo, QStringLiteral("EMBUTIR_FONTES_PDF")) == QLatin1String("S");
    m_autorizAlteracao =
        s.ReadParam(kGrupo, QStringLiteral("AUTORIZ_ALTERACAO_USUARIO")) == QLatin1String("S");
}

TdmFastReport::~TdmFastReport() = default;

// The support user, or, with the authorization setting on, a member of FAST_REPORT or a user whose
// groups text is exactly MASTER.
bool TdmFastReport::PodeAlterarLeiaute() const {
    const TSistema& s = GetSistema();
    return s.Usuario() == kSuporte || (m_autorizAlteracao && (s.UserInGroup(QStringLiteral("FAST_REPORT")) ||
                                                              s.GruposUsuario() == QLatin1String("MASTER")));
}

// Only in design mode, with a layout loaded whose ordering type is not SO; unlike
// PodeAlterarLeiaute, MASTER alone is not enough.
bool TdmFastReport::PodeAlterarOrdem() const {
    const TSistema& s = GetSistema();
    return m_desenho && m_leiaute && m_leiaute->TipoOrdenacao() != TTipoOrdenacao::SO &&
           ((m_autorizAlteracao && s.UserInGroup(QStringLiteral("FAST_REPORT"))) || s.Usuario() == kSuporte);
}

// Each pass resets the code and captures the main set's current order, so closing a preview
// returns to a freshly read list; a missing form name, an empty list or a choice of 0 ends the
// loop.
void TdmFastReport::Imprimir() {
    for (;;) {
        m_codigo = 0;
        m_ordemInicial = m_dataSet ? m_dataSet->IndexFieldNames() : QString();
        if (m_formulario.isEmpty()) {
            Dialogs::Warning(QStringLiteral("DMFastReport: Formulário de origem não informado"));
            return;
        }
        m_lista = m_store.Listar(m_formulario);
        if (m_lista.isEmpty()) {
            Dialogs::Warning(
                QStringLiteral(
                    "DMFastReport: Não existe nenhum relatório configurado para o formulário \"%1\".")
                    .arg(m_formulario));
            return;
        }
        const int codigo = m_ui->Escolher(*this, m_lista);
        if (codigo == 0)
            return;
        Mostrar(codigo);
    }
}

void TdmFastReport::Carregar(int codigo) {
    // Reset first, so a failing load leaves no layout rather than the previous one.
    m_leiaute.reset();
    const std::optional<TRelatorioGravado> row = m_store.Carregar(codigo);
    if (!row)
        throw EReportError(QStringLiteral("O relatório %1 não existe.").arg(codigo));
    usarLeiaute(TLeiauteRelatorio::Ler(row->arquivo, QString::number(codigo)));
    m_codigo = codigo;
    m_padrao = row->padrao;
    m_descricao = row->descricao;
    // A stored layout without its own order uses the order captured in Imprimir.
    m_ordemAtual = row->ordem.isEmpty() ? m_ordemInicial : row->ordem;
}

// A layout from XML has no stored row, so code and default mark are 0 and its title serves as
// description.
void TdmFastReport::CarregarXml(const QByteArray& xml, const QString& nome) {
    m_leiaute.reset();
    usarLeiaute(TLeiauteRelatorio::Ler(xml, nome));
    m_codigo = 0;
    m_padrao = 0;
    m_descricao = m_leiaute->Titulo();
    m_ordemAtual = m_ordemInicial;
}

// The base is found by name; when it is missing the throw comes before m_leiaute is set, leaving
// it empty.
void TdmFastReport::usarLeiaute(TLeiauteRelatorio leiaute) {
    if (leiaute.HerdaBase()) {
        const std::optional<TRelatorioGravado> base = m_store.CarregarPorNome(m_relatorioBase);
        if (!base)
            throw EReportError(QStringLiteral("O relatório base %1 não existe.").arg(m_relatorioBase));
        leiaute.AplicarBase(TLeiauteRelatorio::Ler(base->arquivo, m_relatorioBase));
    }
    m_leiaute = std::make_unique<TLeiauteRelatorio>(std::move(leiaute));
}

// Other sets are found by object name among the owner's children; without an owner or a match this
// gives null.
TClientDataSet* TdmFastReport::conjunto(const QString& nome) const {
    if (nome == kConjuntoPrincipal)
        return m_dataSet;
    return parent() ? parent()->findChild<TClientDataSet*>(nome) : nullptr;
}

// Rebuilds m_conjuntos, whose entries keep each set's previous index for restaurar. OP sorts only
// the main set by m_ordemAtual; TD sorts every top-level set named by the layout, using the stored
// order or creating one; any other type sorts nothing.
void TdmFastReport::preparar() {
    m_conjuntos.clear();
    if (!m_leiaute)
        return;
    if (m_leiaute->TipoOrdenacao() == TTipoOrdenacao::OP) {
        if (m_dataSet) {
            m_conjuntos << TConjuntoOrdenado{0, kConjuntoPrincipal, m_ordemAtual,
                                             m_dataSet->IndexFieldNames(), m_dataSet->IndexName()};
            AlterarOrdem(kConjuntoPrincipal, m_ordemAtual);
        }
        return;
    }
    if (m_leiaute->TipoOrdenacao() != TTipoOrdenacao::TD)
        return;
    const QVector<TOrdenacaoConjunto> stored = m_store.Ordenacoes(m_codigo);
    for (const QString& nome : m_leiaute->Conjuntos()) {
        TClientDataSet* ds = conjunto(nome);
        if (!ds || ds->DataSetField()) // a detail follows its master
            continue;
        TConjuntoOrdenado c{0, nome, QString(), ds->IndexFieldNames(), ds->IndexName()};
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&](const TOrdenacaoConjunto& o) { return o.conjunto == nome; });
        // Without a stored row the main set gets m_ordemAtual when it is set, the others their
        // current index fields; the row is inserted and the list re-read to learn its id.
        if (it != stored.end()) {
            c.id = it->id;
            c.ordem = it->ordem;
        } else {
            c.ordem =
                nome == kConjuntoPrincipal && !m_leiaute->Conjuntos().isEmpty() && !m_ordemAtual.isEmpty()
                    ? m_ordemAtual
                    : ds->IndexFieldNames();
            m_store.InserirOrdenacao(m_codigo, nome, c.ordem);
            for (const TOrdenacaoConjunto& o : m_store.Ordenacoes(m_codigo))
                if (o.conjunto == nome)
                    c.id = o.id;
        }
        m_conjuntos << c;
    }
    // Iterates over a copy because AlterarOrdem writes into the entries of m_conjuntos.
    for (const TConjuntoOrdenado& c : QVector<TConjuntoOrdenado>(m_conjuntos))
        AlterarOrdem(c.nome, c.ordem);
}

// Only sets prepared in m_conjuntos are touched; a failed order is shown and cleared, and the main
// set's result goes to m_ordemAtual, which Salvar stores.
void TdmFastReport::AlterarOrdem(const QString& nome, const QString& ordem) {
    TClientDataSet* ds = conjunto(nome);
    auto it = std::find_if(m_conjuntos.begin(), m_conjuntos.end(),
                           [&](const TConjuntoOrdenado& c) { return c.nome == nome; });
    if (!ds || it == m_conjuntos.end())
        return;
    try {
        AplicarOrdem(*ds, ordem, nome);
        it->ordem = ordem;
    } catch (const EReportError& e) {
        Dialogs::Error(e.Message());
        it->ordem.clear(); // the order is dropped
    }
    if (nome == kConjuntoPrincipal)
        m_ordemAtual = it->ordem;
}

// An index name, when there was one, takes precedence over field names; a failure is logged and
// the other sets are still restored.
void TdmFastReport::restaurar() {
    for (const TConjuntoOrdenado& c : m_conjuntos) {
        TClientDataSet* ds = conjunto(c.nome);
        if (!ds)
            continue;
        try {
            if (!c.indiceNome.isEmpty())
                ds->SetIndexName(c.indiceNome);
            else
                ds->SetIndexFieldNames(c.indiceCampos);
        } catch (const std::exception& e) {
            qCWarning(lcReports) << "order of" << c.nome << "not given back:" << e.what();
        }
    }
}

std::unique_ptr<TRelatorioGerado> TdmFastReport::Gerar() const {
    // Without a data set the report gets an empty table.
    return Gerar(m_dataSet ? TReportTable::FromClientDataSet(*m_dataSet) : std::make_shared<TReportTable>());
}

// Throws when nothing is loaded; the report receives title, company name, company code and report
// code as variables.
std::unique_ptr<TRelatorioGerado> TdmFastReport::Gerar(std::shared_ptr<const TReportTable> tabela) const {
    if (!m_leiaute)
        throw EReportError(QStringLiteral("Nenhum relatório foi carregado."));
    const TSistema& s = GetSistema();
    const TVariaveisRelatorio variaveis{m_titulo, m_nomeEmpresa, s.CodEmpresa(), m_codigo};
    return std::make_unique<TRelatorioGerado>(*m_leiaute, std::move(tabela), variaveis,
                                              QString::number(m_codigo));
}

void TdmFastReport::Mostrar(int codigo) {
    // Preview mode, so PodeAlterarOrdem is false while the report is shown.
    m_desenho = false;
    Carregar(codigo);
    // The screen's grids stay where they are while the report re-sorts
    // their data; the scope gives back order and grids whatever happens.
    QVector<QPointer<TClientDataSet>> held;
    if (m_dataSet)
        held << m_dataSet;
    for (const QString& nome : m_leiaute->Conjuntos())
        if (TClientDataSet* ds = conjunto(nome); ds && !held.contains(ds))
            held << ds;
    // Data sets are collected once without duplicates, so each DisableControls is paired with a
    // single EnableControls in the guard; the QPointer skips a set deleted meanwhile.
    for (auto& ds : held)
        ds->DisableControls();
    // Declared after disabling, so an exception in preparar, Gerar or Visualizar still restores
    // the order and re-enables the grids; a failing Carregar throws before anything is disabled.
    const auto back = qScopeGuard([&] {
        restaurar();
        for (auto& ds : held)
            if (ds)
                ds->EnableControls();
    });
    preparar();
    std::unique_ptr<TRelatorioGerado> relatorio = Gerar();
    m_ui->Visualizar(*this, *relatorio);
}

void TdmFastReport::Modificar(int codigo) {
    Carregar(codigo);
    // Set after Carregar, so a failing load leaves design mode off; the guard turns it off again
    // when the designer returns.
    m_desenho = true;
    const auto back = qScopeGuard([&] {
        restaurar();
        m_desenho = false;
    });
    preparar();
    m_ui->Projetar(*this);
}

QStringList TdmFastReport::ConjuntosOrdenaveis() const {
    // Names of the sets preparar set up, in that order.
    QStringList out;
    for (const TConjuntoOrdenado& c : m_conjuntos)
        out << c.nome;
    return out;
}

QStringList TdmFastReport::Campos(const QString& nome) const {
    QStringList out;
    if (const TClientDataSet* ds = conjunto(nome))
        for (int f = 0; f < ds->FieldCount(); ++f)
            out << ds->Fields(f).FieldName();
    return out;
}

QString TdmFastReport::Ordem(const QString& nome) const {
    for (const TConjuntoOrdenado& c : m_conjuntos)
        if (c.nome == nome)
            return c.ordem;
    return {};
}

bool TdmFastReport::Salvar(const QDomElement& conteudoDoDesigner) {
    // Choice 2 cancels; 0 on a layout whose default mark is 0 overwrites it together with its sort
    // rows, and anything else saves a new layout under a description the user enters, with the
    // existing descriptions passed along.
    const int escolha = m_ui->EscolherSalvar();
    if (escolha == 2)
        return false;
    const QByteArray arquivo = m_leiaute->SalvarXml(conteudoDoDesigner);
    const TSistema& s = GetSistema();
    // An empty user name is recorded as SORVANE.
    const QString usuario = s.Usuario().isEmpty() ? QStringLiteral("SORVANE") : s.Usuario();
    if (escolha == 0 && m_padrao == 0) {
        m_store.Sobrescrever(m_codigo, arquivo, m_ordemAtual, usuario);
        for (const TConjuntoOrdenado& c : m_conjuntos)
            if (c.id != 0)
                m_store.AtualizarOrdenacao(c.id, c.ordem);
    } else {
        QStringList existentes;
        for (const TRelatorioListado& r : m_lista)
            existentes << r.descricao;
        const std::optional<QString> descricao = m_ui->Descrever(m_descricao, existentes);
        // A cancelled or blank description saves nothing.
        if (!descricao || descricao->trimmed().isEmpty())
            return false;
        QVector<TOrdenacaoConjunto> ordens;
        for (const TConjuntoOrdenado& c : m_conjuntos)
            if (c.id != 0)
                ordens << TOrdenacaoConjunto{c.id, c.nome, c.ordem};
        const int novo =
            m_store.SalvarNovo(m_formulario, *descricao, arquivo, m_ordemAtual, usuario, m_codigo, ordens);
        // From now on the sort rows are the new layout's.
        for (const TOrdenacaoConjunto& o : m_store.Ordenacoes(novo))
            for (TConjuntoOrdenado& c : m_conjuntos)
                if (c.nome == o.conjunto)
                    c.id = o.id;
        // Appended to m_lista so a later save sees its description; a default mark of 0 lets the
        // next save overwrite it.
        m_lista << TRelatorioListado{novo, *descricao, 0};
        m_codigo = novo;
        m_padrao = 0;
        m_descricao = *descricao;
    }
    // Re-read from the saved bytes so the layout in memory matches what was stored.
    m_leiaute =
        std::make_unique<TLeiauteRelatorio>(TLeiauteRelatorio::Ler(arquivo, QString::number(m_codigo)));
    return true;
}

QString TdmFastReport::ExportarEmail(const TRelatorioGerado& relatorio) const {
    // Fixed names in the application's Email folder, so each export overwrites the last; the PDF
    // path is what EntregarAoProgramaDeEmail expects.
    const QDir folder(QDir(AppFolder::Path()).filePath(QStringLiteral("Email")));
    const QString pdf = folder.filePath(QStringLiteral("export.pdf"));
    relatorio.ExportarPdf(pdf, m_embutirFontes);
    relatorio.ExportarHtml(folder.filePath(QStringLiteral("export.html")));
    return pdf;
}

QString TdmFastReport::EntregarAoProgramaDeEmail(const QString& pdf) const {
    // The HTML is looked for beside the PDF; when it cannot be read the error text is returned and
    // nothing is sent.
    QFile html(QFileInfo(pdf).dir().filePath(QStringLiteral("export.html")));
    if (!html.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo %1: %2")
            .arg(html.fileName(), html.errorString());
    Mail::TPedidoEnvio pedido;
    // A draft needs an address; the user changes it in the mail program.
    pedido.destinatarios << Mail::LerConfigSmtp().emailRemetente;
    pedido.html = QString::fromUtf8(html.readAll());
    pedido.anexo = pdf;
    const QVector<Mail::TResultadoEnvio> resultado =
        Mail::EnviarPorClienteEmail(pedido, [](const QString& linha) { qCInfo(lcReports) << linha; });
    // An empty result list gives a default TResultadoEnvio, whose error text is what gets
    // returned.
    return resultado.value(0).erro;
}

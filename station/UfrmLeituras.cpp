/*
 * Shows one day of the scan journal in a table that can be filtered by outcome and by text, with
 * the day's latency figures and a CSV export. The constructor builds the filter row, the grid and
 * two labels, wires the date and Atualizar to Carregar and the two filters to Filtrar, then loads
 * once. Carregar reads the day into m_dia and works out m_repostas. Filtrar rebuilds the grid from
 * m_dia alone, so changing a filter never rereads the journal. Exportar writes exactly the rows
 * the grid holds, so the file follows the filters in force.
 */
#include "station/UfrmLeituras.h"

#include "components/uKxButton.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/URotinas.h"
#include "framework/StandardButton.h"
#include "framework/ToolsMenu.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Leituras");
// Background of refused and error rows; it wins over kPendente, which marks pending readings still
// waiting for the database.
const QColor kRecusada(255, 200, 200);
const QColor kPendente(255, 228, 160);

// The outcome filter's entries, "all" first.
const struct {
    const char* caption;
    // Kept as the combo entry's data and read back in Filtrar, where -1 lets every record through.
    int outcome; // -1: all
} kFiltros[] = {
    {"Todas", -1},
    {"Aceitas", TJournalRecord::Accepted},
    {"Recusadas", TJournalRecord::Refused},
    {"Com erro", TJournalRecord::Error},
    {"Pendentes", TJournalRecord::Pending},
};

const QStringList kColunas{QStringLiteral("Hora"),   QStringLiteral("Esteira"),   QStringLiteral("Código"),
                           QStringLiteral("Caixa"),  QStringLiteral("Resultado"), QStringLiteral("Mensagem"),
                           QStringLiteral("Avisos"), QStringLiteral("ms"),        QStringLiteral("Situação")};

QString resultado(TJournalRecord::Outcome outcome) {
    // The outcome's value indexes these four names directly, so it must be 0 to 3.
    static const char* const nomes[] = {"Aceita", "Recusada", "Erro", "Pendente"};
    return QString::fromUtf8(nomes[outcome]);
}

// One CSV field with a leading formula character defused, so that a
// barcode read as "=..." stays text in a spreadsheet.
QString campoCsv(QString value) {
    // A value starting with =, +, - or @ gets an apostrophe before CampoCsv quotes it, e.g. "=1+2"
    // is written as "'=1+2"; an empty value passes unchanged.
    if (!value.isEmpty() && QStringLiteral("=+-@").contains(value.at(0)))
        value.prepend(QLatin1Char('\''));
    return CampoCsv(value);
}

} // namespace

TfrmLeituras::TfrmLeituras(QWidget* owner, QString journalFolder)
    : TfMdiChild(owner, QStringLiteral("Ferramentas")), m_journal(std::move(journalFolder)) {
    setObjectName(QStringLiteral("frmLeituras"));
    setWindowTitle(kCaption);
    resize(900, 480);

    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Dia"), this));
    // Starts on the application clock's today; changing it reloads through Carregar.
    deData = new QDateEdit(Clock::Date(), this);
    deData->setObjectName(QStringLiteral("deData"));
    deData->setCalendarPopup(true);
    deData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    filtros->addWidget(deData);
    filtros->addWidget(new QLabel(QStringLiteral("Resultado"), this));
    cbResultado = new QComboBox(this);
    cbResultado->setObjectName(QStringLiteral("cbResultado"));
    // Each entry carries its outcome as item data, so Filtrar never depends on the entry's
    // position.
    for (const auto& filtro : kFiltros)
        cbResultado->addItem(QString::fromUtf8(filtro.caption), filtro.outcome);
    filtros->addWidget(cbResultado);
    filtros->addWidget(new QLabel(QStringLiteral("Pesquisa"), this));
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setClearButtonEnabled(true);
    filtros->addWidget(edPesquisa, 1);
    btAtualizar =
        NewStandardButton(this, "btAtualizar", QStringLiteral("Atualizar"), QStringLiteral("ATUALIZAR"));
    btExportar =
        NewStandardButton(this, "btExportar", QStringLiteral("Exportar"), QStringLiteral("EXPORTAR"));
    filtros->addWidget(btAtualizar);
    filtros->addWidget(btExportar);
    layout->addLayout(filtros);

    gdLeituras = new QTableWidget(0, kColunas.size(), this);
    gdLeituras->setObjectName(QStringLiteral("gdLeituras"));
    gdLeituras->setHorizontalHeaderLabels(kColunas);
    gdLeituras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdLeituras->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdLeituras->verticalHeader()->hide();
    gdLeituras->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(gdLeituras, 1);

    lbLatencia = new QLabel(this);
    lbLatencia->setObjectName(QStringLiteral("lbLatencia"));
    layout->addWidget(lbLatencia);
    lbIgnoradas = new QLabel(this);
    lbIgnoradas->setObjectName(QStringLiteral("lbIgnoradas"));
    lbIgnoradas->setWordWrap(true);
    lbIgnoradas->hide();
    layout->addWidget(lbIgnoradas);

    // A new day or Atualizar rereads the journal; the outcome and search filters only redraw from
    // what is already loaded.
    connect(deData, &QDateEdit::dateChanged, this, &TfrmLeituras::Carregar);
    connect(cbResultado, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmLeituras::Filtrar);
    connect(edPesquisa, &QLineEdit::textChanged, this, &TfrmLeituras::Filtrar);
    connect(btAtualizar, &QPushButton::clicked, this, &TfrmLeituras::Carregar);
    connect(btExportar, &QPushButton::clicked, this, &TfrmLeituras::Exportar);
    // Runs after every widget exists, since Carregar fills both labels and calls Filtrar, which
    // reads the combo and the search edit.
    Carregar();
}

void TfrmLeituras::Carregar() {
    m_dia = m_journal.Read(deData->date());
    // Cleared so that a reload or another day keeps no ids from the previous one.
    m_repostas.clear();
    // A record that replays another names it in replayOf, so the replayed pending id counts as
    // done.
    for (const TJournalRecord& r : m_dia.records)
        if (!r.replayOf.isEmpty())
            m_repostas.insert(r.replayOf);
    // A reading of this day may have been replayed on a later one.
    QSet<QString> aguardando;
    // Ids the journal still holds as pending, from any day.
    for (const TJournalRecord& r : m_journal.Pendentes())
        aguardando.insert(r.id);
    // A pending record of this day that is no longer in that queue counts as replayed, even when
    // its replay was written on another day and no record here names it.
    for (const TJournalRecord& r : m_dia.records)
        if (r.outcome == TJournalRecord::Pending && !aguardando.contains(r.id))
            m_repostas.insert(r.id);
    // Figures come from all of the day's records, whatever filter is chosen.
    const TLatencyFigures f = Latencias(m_dia.records);
    lbLatencia->setText(f.count == 0
                            ? QStringLiteral("Nenhuma leitura processada no dia.")
                            : QStringLiteral("Latência do dia: mediana %1 ms, 99%: %2 ms (%3 leituras)")
                                  .arg(f.medianMs)
                                  .arg(f.p99Ms)
                                  .arg(f.count));
    lbIgnoradas->setText(QStringLiteral("Linhas ignoradas do arquivo: ") +
                         m_dia.problems.join(QStringLiteral("; ")));
    // The label only appears when the journal had lines it could not read.
    lbIgnoradas->setVisible(!m_dia.problems.isEmpty());
    Filtrar();
}

// Pending readings are "Reprocessada" or "Aguardando o banco". Refused and error readings are to
// be pulled off the line, with a note when they were a replay. Accepted ones are blank unless they
// were a replay.
QString TfrmLeituras::situacao(const TJournalRecord& r) const {
    if (r.outcome == TJournalRecord::Pending)
        return m_repostas.contains(r.id) ? QStringLiteral("Reprocessada")
                                         : QStringLiteral("Aguardando o banco");
    if (r.outcome != TJournalRecord::Accepted)
        return r.replayOf.isEmpty() ? QStringLiteral("Retirar da esteira")
                                    : QStringLiteral("Retirar da esteira (pendente reprocessada)");
    return r.replayOf.isEmpty() ? QString() : QStringLiteral("Pendente reprocessada");
}

void TfrmLeituras::Filtrar() {
    // No entry chosen (the screen's fields are cleared when it opens): all.
    const int outcome = cbResultado->currentIndex() < 0 ? -1 : cbResultado->currentData().toInt();
    const QString texto = edPesquisa->text().trimmed();
    gdLeituras->setRowCount(0);
    for (const TJournalRecord& r : m_dia.records) {
        // With -1 every outcome passes; otherwise only the exact outcome does.
        if (outcome >= 0 && r.outcome != outcome)
            continue;
        // These strings are both the cells and what the search looks through, so the text matches
        // the hour as shown, the Situação wording and any other column.
        const QStringList valores{r.time.toString(QStringLiteral("HH:mm:ss")),
                                  r.conveyor,
                                  r.barcode,
                                  r.box > 0 ? QString::number(r.box) : QString(),
                                  resultado(r.outcome),
                                  r.verdict,
                                  r.boxes.join(QStringLiteral(" | ")),
                                  QString::number(r.latencyMs),
                                  situacao(r)};
        // A trimmed, case-insensitive substring in any column keeps the row, e.g. "etiq" keeps a
        // verdict "Etiqueta Atualizada."; an empty search keeps all rows.
        if (!texto.isEmpty() && std::none_of(valores.begin(), valores.end(), [&](const QString& v) {
                return v.contains(texto, Qt::CaseInsensitive);
            }))
            continue;
        const int linha = gdLeituras->rowCount();
        gdLeituras->insertRow(linha);
        // A pending reading already replayed gets no colour; a refused or error reading is always
        // red.
        const bool aguardando = r.outcome == TJournalRecord::Pending && !m_repostas.contains(r.id);
        const bool recusada = r.outcome == TJournalRecord::Refused || r.outcome == TJournalRecord::Error;
        for (int coluna = 0; coluna < valores.size(); ++coluna) {
            auto* item = new QTableWidgetItem(valores[coluna]);
            if (recusada)
                item->setBackground(kRecusada);
            else if (aguardando)
                item->setBackground(kPendente);
            gdLeituras->setItem(linha, coluna, item);
        }
    }
    gdLeituras->resizeColumnsToContents();
}

void TfrmLeituras::Exportar() {
    // Proposes a name built from the chosen day in ISO form, e.g. leituras-2024-05-03.csv.
    const QString arquivo =
        Dialogs::SaveFileName(QStringLiteral("Exportar leituras"),
                              QStringLiteral("leituras-%1.csv").arg(deData->date().toString(Qt::ISODate)),
                              QStringLiteral("CSV (*.csv)"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (arquivo.isEmpty())
        return;
    QStringList linhas;
    // The header row takes the column names as they are; only the data cells go through campoCsv.
    linhas << kColunas.join(QLatin1Char(';'));
    for (int linha = 0; linha < gdLeituras->rowCount(); ++linha) {
        QStringList campos;
        for (int coluna = 0; coluna < gdLeituras->columnCount(); ++coluna)
            campos << campoCsv(gdLeituras->item(linha, coluna)->text());
        linhas << campos.join(QLatin1Char(';'));
    }
    QFile file(arquivo);
    // Fields are separated by semicolons and rows by CRLF, with a final CRLF, in UTF-8; a failure
    // to open, write or flush ends in one error message, and a successful export shows nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0 ||
        !file.flush()) {
        Dialogs::Error(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, file.errorString()));
        return;
    }
}

void TfrmLeituras::Abrir(QWidget* mainWindow) {
    // An open screen is reloaded, not opened a second time, so it shows the journal as it is now.
    if (TfrmLeituras* aberta = TrazerAberta<TfrmLeituras>(mainWindow)) {
        aberta->Carregar();
        return;
    }
    (new TfrmLeituras(mainWindow))->show();
}

void TfrmLeituras::Registrar() {
    // Adds the "&Leituras" entry, named mmLeituras, that opens the screen through Abrir.
    ToolsMenu::Register(QStringLiteral("&Leituras"), QStringLiteral("mmLeituras"), &TfrmLeituras::Abrir);
}

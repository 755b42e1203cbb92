#pragma once

#include "framework/UFMdiChild.h"
#include "station/ScanJournal.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class TKxButton;

// "Leituras": one day of the station's scan journal, for a supervisor. Filter
// by outcome and text, the day's median and 99th-percentile latency, CSV
// export. Refused and pending readings stand out: those boxes are to be
// pulled off the line, and a refused replay is marked as such.
class TfrmLeituras : public TfMdiChild {
    Q_OBJECT
public:
    explicit TfrmLeituras(QWidget* owner, QString journalFolder = TScanJournal::DefaultFolder());

    // Adds the screen to the main window's Ferramentas menu; called once at start-up.
    static void Registrar();
    // Brings the screen of the main window to the front, or opens it.
    static void Abrir(QWidget* mainWindow);

    // Reads the chosen day again.
    void Carregar();
    // Shows the records that pass the filters.
    void Filtrar();
    // Writes the rows shown to a CSV file the user chooses.
    void Exportar();

    QDateEdit* deData;
    QComboBox* cbResultado;
    QLineEdit* edPesquisa;
    QTableWidget* gdLeituras;
    QLabel* lbLatencia;
    QLabel* lbIgnoradas; // lines of the file that could not be read
    TKxButton* btAtualizar;
    TKxButton* btExportar;

private:
    QString situacao(const TJournalRecord& record) const;

    TScanJournal m_journal;
    TJournalDay m_dia;
    QSet<QString> m_repostas; // ids of pending readings already replayed
};

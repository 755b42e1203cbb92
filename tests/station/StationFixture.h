#pragma once

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/TonePlayer.h"
#include "station/ScanEngine.h"
#include "tests/fixtures/SistemaHome.h"

#include <QVariant>
#include <QVector>
#include <memory>
#include <ostream>

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// What the station told its window: verdicts in order, the labels, and
// whether it asked to be closed.
class TRecordingObserver : public IScanObserver {
public:
    void VerdictShown(const TVerdict& verdict) override { verdicts.append(verdict); }
    void LabelsChanged(const TStationLabels& value) override { labels = value; }
    void CloseRequested() override { closeRequested = true; }

    QStringList Texts() const;

    QVector<TVerdict> verdicts;
    TStationLabels labels;
    bool closeRequested = false;
};

// A station installation for one test: the demo's ERP database (settings
// in PARAM, sectors, products, orders, boxes), its Sorvane.Ini, a started
// system context, boxes answered as Enter answers them, tones recorded and
// the workstation's clock fixed at the test's start.
class Station {
public:
    // codEmpresa: the company code of Parametros.ini; sorvaneIni: the text
    // of Sorvane.Ini, or a null text for none at all.
    explicit Station(const QString& codEmpresa = {}, const QString& sorvaneIni = DemoIni());
    ~Station();

    static QString DemoIni();

    // On the test's own connection, committed at once.
    void Exec(const QString& sql);
    QVariant Value(const QString& sql);
    // Sets a PARAM value; a null value removes the row. For the settings to
    // count, call before Start.
    void SetParam(const QString& group, const QString& key, const QString& value);

    // Data of a test on top of the demo's: a product that passes no sector
    // ("SEMSETOR"), an order item in production, a pending box labelled today.
    void AddProductWithoutSectors();
    void AddItem(const QString& pedido, const QString& item, const QString& produto, const QString& prog,
                 const QString& ficha);
    void AddBox(qint64 box, const QString& pedido, const QString& item, int talao, int pares = 12);

    // Creates the engine and runs its start-up, which must succeed.
    TScanEngine& Start(std::unique_ptr<IStockPaths> stockPaths = {});
    // The same with the engine the station runs, its own stock paths.
    TScanEngine& StartWithStock();
    TScanEngine& Engine() { return *m_engine; }
    // Scans after forgetting the boxes, tones and verdicts of before.
    void Scan(const QString& barcode);
    // The verdict texts of the last scan, in order.
    QStringList Verdicts() const { return observer.Texts(); }
    QStringList BoxTexts() const;
    QVector<TRecordingTonePlayer::Tone> ScanTones() const;
    // Every statement the main connection ran since the last Scan (or
    // Start), as written.
    const QVector<TTraceEvent>& Statements() const { return m_statements; }
    // The statements whose text contains the fragment.
    QVector<TTraceEvent> StatementsWith(const QString& fragment) const;

    TempDatabase erp;
    TempDatabase access;
    SistemaHome home;
    TScriptedDialogs dialogs{TScriptedDialogs::Mode::Lenient};
    TRecordingTonePlayer tones;
    TFixedClock clock{QDateTime::currentDateTime()};
    TRecordingObserver observer;

private:
    TScanEngine& start(std::unique_ptr<TScanEngine> engine);

    std::unique_ptr<TScanEngine> m_engine;
    QVector<TTraceEvent> m_statements;
    int m_tonesBefore = 0;
};

// A parameter's bound value in a traced statement.
QVariant TracedParam(const TTraceEvent& event, const QString& name);

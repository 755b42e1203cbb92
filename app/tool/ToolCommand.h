#pragma once

#include "app/JsonLines.h"
#include "core/Dialogs.h"
#include "core/TonePlayer.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QVector>

// What a sorvane-tool command is given and how it answers. Each feature
// keeps its commands in a file of its own under app/tool/ and lists them in
// one table function declared in app/tool/Commands.h.

// Where a command writes its lines; boxes come out in between, as they
// are shown.
class TToolOutput : public TDialogResponder, public TTonePlayer {
public:
    TToolOutput();

    void Line(const TJsonObject& object);
    TDialogAnswer Answer(const TDialogRequest& request) override;
    void Beep(int, int) override {}

private:
    QFile m_out;
};

// A usage error: the command line is wrong, not the installation.
struct TUsageError {
    QString message;
};

struct TToolCommand {
    const char* name;
    const char* arguments; // as the usage shows them
    const char* summary;
    void (*run)(TToolOutput&, const QStringList&);
};

// A command's arguments: positional words, options that take a value
// ("--date 2026-12-01", repeatable) and switches ("--v2"). Anything not
// declared is a usage error.
class TToolArguments {
public:
    TToolArguments(const QStringList& arguments, const QStringList& valueOptions,
                   const QStringList& switches = {});

    const QStringList& Positional() const { return m_positional; }
    // The positional word at index, or a usage error saying what is missing.
    QString Required(int index, const char* what) const;
    bool Has(const QString& option) const;
    // The option's last value; fallback when it was not given.
    QString Value(const QString& option, const QString& fallback = {}) const;
    QStringList Values(const QString& option) const;
    // The option's value as a whole number, or a usage error.
    qint64 Number(const QString& option, qint64 fallback) const;
    static TUsageError Error(const QString& message);

private:
    QStringList m_positional;
    QHash<QString, QStringList> m_values;
};

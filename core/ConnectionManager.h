#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// What the system context asks of the access-server client when
// [ORUSERVER] HOST is set: the list of the company's databases and the
// user's choice among them. The client itself (HTTP, decoding, the choice
// dialog) implements this interface; the context only sees the interface.

enum class TDatabaseInfoKind { G, A, O, C, F, X }; // main ERP, access, user, catalogue, two unused

struct TDatabaseInfo {
    int id = 0;
    QString host;     // the full database path given to the driver
    QString password; // never logged or shown
    TDatabaseInfoKind kind = TDatabaseInfoKind::G;
    QString description;
    int parent = 0;
};

// The user's choice among database descriptions, the first preselected:
// the index confirmed, or nothing when the choice was cancelled.
using TDatabaseChooser = std::function<std::optional<int>(const QStringList& descriptions)>;

class IConnectionManager {
public:
    virtual ~IConnectionManager() = default;

    // "host" or "host:port".
    virtual void SetHost(const QString& host) = 0;
    // Reads the list from the server. Never raises: a failure leaves it empty.
    virtual void LoadDatabases() = 0;
    // Why the last LoadDatabases failed, for the administrator (never a
    // secret); empty when it did not fail or does not tell.
    virtual QString LastError() const { return {}; }
    virtual int CompanyCount() const = 0;
    // A parent of 0 or less accepts every parent.
    virtual QVector<TDatabaseInfo> DatabasesOfKind(int company, TDatabaseInfoKind kind, int parent) const = 0;
    virtual std::optional<TDatabaseInfo> FindDatabase(int company, TDatabaseInfoKind kind, int parent,
                                                      bool fallback) const = 0;
    // The choice among every company's databases of a kind, through the
    // chooser; true when the user confirms, the choice then being Selected().
    virtual bool ChooseDatabase(TDatabaseInfoKind kind, const TDatabaseChooser& chooser) = 0;
    virtual std::optional<TDatabaseInfo> Selected() const = 0;
};

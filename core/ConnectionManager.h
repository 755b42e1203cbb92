#pragma once

#include <QString>
#include <QVector>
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

class IConnectionManager {
public:
    virtual ~IConnectionManager() = default;

    // "host" or "host:port".
    virtual void SetHost(const QString& host) = 0;
    // Reads the list from the server. Never raises: a failure leaves it empty.
    virtual void LoadDatabases() = 0;
    virtual int CompanyCount() const = 0;
    // A parent of 0 or less accepts every parent.
    virtual QVector<TDatabaseInfo> DatabasesOfKind(int company, TDatabaseInfoKind kind, int parent) const = 0;
    virtual std::optional<TDatabaseInfo> FindDatabase(int company, TDatabaseInfoKind kind, int parent,
                                                      bool fallback) const = 0;
    // The modal choice among every company's databases of a kind; true when
    // the user confirms, the choice then being Selected().
    virtual bool ChooseDatabase(TDatabaseInfoKind kind) = 0;
    virtual std::optional<TDatabaseInfo> Selected() const = 0;
};

#pragma once

#include "core/AccessServerList.h"
#include "net/HttpClient.h"

#include <QString>
#include <QVector>
#include <memory>

// The access server's client: asks the server for the list of companies and
// their databases, decodes the answer, lets the user choose a database and
// keeps the chosen one for the system context.
//
// The server authenticates the system with the user "oru" and the system
// key of Segredos.ini, and answers a zlib stream scrambled with the key
// table of Segredos.ini ([ServidorAcesso] ChaveSistema, TabelaChave).
class TOruConnection : public IConnectionManager {
public:
    static constexpr int kDefaultPort = 8080;
    static constexpr int kReadTimeoutMs = 5000;

    TOruConnection();
    ~TOruConnection() override;

    // "srv" (port 8080), "srv:9090"; a port that is not an integer gives 8080.
    void SetHost(const QString& host) override;
    const QString& Host() const { return m_host; }
    int Port() const { return m_port; }
    // "http://host:port": every request goes to this address plus a path.
    const QString& BaseAddress() const { return m_baseAddress; }
    void SetProxy(const Net::TProxy& proxy) { m_proxy = proxy; }
    void SetReadTimeout(int ms) { m_timeoutMs = ms; }

    // Never raises. A failure empties the list, leaves Offline() true and
    // keeps its reason (never a secret) in LastError().
    void LoadDatabases() override;
    QString LastError() const override { return m_lastError; }
    bool Offline() const { return m_offline; }
    const QVector<TCompanyInfo>& Companies() const { return m_companies; }

    int CompanyCount() const override { return m_companies.size(); }
    QVector<TDatabaseInfo> DatabasesOfKind(int company, TDatabaseInfoKind kind, int parent) const override;
    std::optional<TDatabaseInfo> FindDatabase(int company, TDatabaseInfoKind kind, int parent,
                                              bool fallback) const override;
    // Offers every company's databases of the kind, in list order, by their
    // descriptions.
    bool ChooseDatabase(TDatabaseInfoKind kind, const TDatabaseChooser& chooser) override;
    std::optional<TDatabaseInfo> Selected() const override;
    // The company that holds the selected database, or nothing.
    const TCompanyInfo* SelectedCompany() const;

private:
    void load();

    QString m_host;
    int m_port = kDefaultPort;
    QString m_baseAddress;
    Net::TProxy m_proxy;
    int m_timeoutMs = kReadTimeoutMs;
    bool m_offline = true;
    QString m_lastError;
    QVector<TCompanyInfo> m_companies;
    int m_selectedCompany = -1;
    int m_selectedDatabase = -1;
    std::unique_ptr<Net::THttpClient> m_http;
};

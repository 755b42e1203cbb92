/*
 * SetHost fixes the host, the port and the base address that load sends its request to.
 * LoadDatabases resets the list, the selection and the error, then runs load and turns any
 * exception into LastError. load fetches the list with one authenticated GET, then decodes and
 * parses it. Selected reads back the company and database indices that ChooseDatabase stored.
 */
#include "core/OruConnection.h"

#include "core/Exceptions.h"
#include "core/Secrets.h"

namespace {

const QString kListPath = QStringLiteral("/services/rest/TAccessMethods/ListDatabases");
// User name sent with the system key as Basic authentication on the list request.
const QString kUser = QStringLiteral("oru");

} // namespace

TOruConnection::TOruConnection() : m_http(std::make_unique<Net::THttpClient>()) {}

TOruConnection::~TOruConnection() = default;

void TOruConnection::SetHost(const QString& host) {
    const int colon = host.indexOf(QLatin1Char(':'));
    m_host = colon < 0 ? host : host.left(colon);
    bool ok = false;
    // Examples: "srv:9090" gives host srv and port 9090. With "srv", ok stays false, and with
    // "srv:abc" toInt fails, so both take kDefaultPort.
    const int port = colon < 0 ? 0 : host.mid(colon + 1).toInt(&ok);
    m_port = ok ? port : kDefaultPort;
    m_baseAddress = QStringLiteral("http://%1:%2").arg(m_host).arg(m_port);
}

void TOruConnection::LoadDatabases() {
    m_offline = true;
    m_companies.clear();
    // Indices into the old list are dropped before the list changes, so Selected never reads a
    // stale position.
    m_selectedCompany = m_selectedDatabase = -1;
    m_lastError.clear();
    try {
        load();
        m_offline = false;
    } catch (const Exception& e) {
        m_lastError = e.message();
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
    }
}

void TOruConnection::load() {
    // Raised inside the try of LoadDatabases, so an empty host ends up in LastError rather than
    // reaching the caller.
    if (m_host.isEmpty())
        throw ESistemaError(QStringLiteral("nenhum servidor de acesso informado"));
    const QString systemKey = Secrets::AccessServerSystemKey();
    const QByteArray keyTable = Secrets::AccessServerKeyTable();

    m_http->SetProxy(m_proxy);
    const Net::THttpResult reply = m_http->Send(
        Net::THttpRequest::Get(m_baseAddress + kListPath).BasicAuth(kUser, systemKey).Timeout(m_timeoutMs));
    if (!reply.Ok())
        throw ESistemaError(QStringLiteral("a lista de bancos não veio: %1").arg(reply.ErrorText()));

    QString text;
    QString error;
    if (!AccessServerList::DecodeResponse(reply.body, keyTable, &text, &error))
        throw ESistemaError(QStringLiteral("resposta ilegível: %1").arg(error));
    QVector<TCompanyInfo> companies;
    if (!AccessServerList::ParseDatabases(text, &companies, &error))
        throw ESistemaError(QStringLiteral("lista de bancos inválida: %1").arg(error));
    // Assigned only after decoding and parsing both succeed; any earlier throw leaves the list
    // empty.
    m_companies = companies;
}

QVector<TDatabaseInfo> TOruConnection::DatabasesOfKind(int company, TDatabaseInfoKind kind,
                                                       int parent) const {
    QVector<TDatabaseInfo> out;
    if (company < 0 || company >= m_companies.size())
        return out;
    for (const TDatabaseInfo& db : m_companies[company].databases)
        if (db.kind == kind && (parent <= 0 || db.parent == parent))
            out << db;
    return out;
}

std::optional<TDatabaseInfo> TOruConnection::FindDatabase(int company, TDatabaseInfoKind kind, int parent,
                                                          bool fallback) const {
    QVector<TDatabaseInfo> found = DatabasesOfKind(company, kind, parent);
    // The fallback drops the parent filter, so any database of that kind in the company can stand
    // in.
    if (found.isEmpty() && fallback)
        found = DatabasesOfKind(company, kind, -1);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool TOruConnection::ChooseDatabase(TDatabaseInfoKind kind, const TDatabaseChooser& chooser) {
    QStringList descriptions;
    QVector<QPair<int, int>> entries; // company, database
    for (int c = 0; c < m_companies.size(); ++c)
        for (int d = 0; d < m_companies[c].databases.size(); ++d)
            if (m_companies[c].databases[d].kind == kind) {
                descriptions << m_companies[c].databases[d].description;
                entries.append({c, d});
            }
    // The chooser gets the descriptions in the same order as entries, so its answer indexes both.
    // No answer returns false with the selection kept.
    const std::optional<int> chosen = chooser(descriptions);
    if (!chosen)
        return false;
    // Confirmed without an entry to take (an empty list): nothing changes.
    if (*chosen >= 0 && *chosen < entries.size()) {
        m_selectedCompany = entries[*chosen].first;
        m_selectedDatabase = entries[*chosen].second;
    }
    return true;
}

std::optional<TDatabaseInfo> TOruConnection::Selected() const {
    if (m_selectedCompany < 0)
        return std::nullopt;
    return m_companies[m_selectedCompany].databases[m_selectedDatabase];
}

const TCompanyInfo* TOruConnection::SelectedCompany() const {
    // The pointer refers into m_companies, so it holds only until the next LoadDatabases.
    return m_selectedCompany < 0 ? nullptr : &m_companies[m_selectedCompany];
}

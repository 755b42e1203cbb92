/*
 * Runs SQL against a Firebird database through its object-oriented client API, configured by
 * "key=value" parameter lines. Execute parses named parameters, prepares the text or reuses it
 * from a most-recently-used cache, binds the values, and then runs the statement. Plain selects
 * run in one shared read-only transaction, statements inside an explicit transaction run in it,
 * and other writes get their own transaction, which is committed at once and retried on update
 * conflicts. Errors from the client library become EDatabaseError at the public methods. A lost
 * attachment is dropped so that the next call's Open attaches afresh. TTransactionScope starts an
 * explicit transaction only when none is active and rolls it back unless Commit was called.
 */
#include "db/SQLConnection.h"

#include "db/FirebirdClient.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <list>
#include <optional>

using namespace Firebird;
using FirebirdClient::Status;

namespace {

// When a new text pushes the cache past this count, the least recently used statement is freed.
constexpr int kStatementCacheSize = 512;
// How often a write of its own transaction is tried when it keeps meeting
// rows other connections change.
constexpr int kWriteAttempts = 5;

// A statement prepared once and kept for its text.
struct Prepared {
    IStatement* statement = nullptr;
    IMessageMetadata* input = nullptr;
    IMessageMetadata* output = nullptr;
    unsigned type = 0;
    bool hasCursor = false;
    QStringList paramNames; // one per "?"
    QVector<TColumn> columns;
    FirebirdClient::MessageLayout inputLayout;
    FirebirdClient::MessageLayout outputLayout;

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    // free asks the server to drop the statement. If that fails, release only drops the local
    // handle.
    ~Prepared() {
        if (input)
            input->release();
        if (output)
            output->release();
        if (statement) {
            try {
                Status st;
                statement->free(&st);
            } catch (const FbException&) {
                statement->release();
            }
        }
    }
};

bool isRemote(const QString& database) {
    static const QRegularExpression protocol(QStringLiteral("^(inet[46]?|xnet|wnet)://"),
                                             QRegularExpression::CaseInsensitiveOption);
    // "host:path" or "host/port:path"; a single letter before the colon is a drive
    static const QRegularExpression hostPath(QStringLiteral("^[^/\\\\:]{2,}(/[0-9A-Za-z]+)?:"));
    return protocol.match(database).hasMatch() || hostPath.match(database).hasMatch();
}

// Any positive lock timeout forces the wait mode, since a timeout only applies when waiting. For
// example, wait=false with lockTimeout=5 gives wait plus a timeout of 5.
QByteArray buildTpb(bool write, TTransIsolationLevel isolation, bool wait, int lockTimeout = 0) {
    Status st;
    IXpbBuilder* tpb = FirebirdClient::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, write ? isc_tpb_write : isc_tpb_read);
    if (isolation == TTransIsolationLevel::RepeatableRead) {
        tpb->insertTag(&st, isc_tpb_concurrency);
    } else {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    }
    tpb->insertTag(&st, wait || lockTimeout > 0 ? isc_tpb_wait : isc_tpb_nowait);
    if (lockTimeout > 0)
        tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeout);
    // The bytes are copied out before dispose because the buffer belongs to the builder.
    QByteArray bytes(reinterpret_cast<const char*>(tpb->getBuffer(&st)), int(tpb->getBufferLength(&st)));
    tpb->dispose();
    return bytes;
}

// An empty user or password is left out of the DPB. The UTF8 character set matches the toUtf8
// conversions used for every text sent.
IXpbBuilder* buildDpb(Status& st, const QString& database, const QString& user, const QString& password) {
    IXpbBuilder* dpb = FirebirdClient::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // Without this a file the engine cannot open (another process holds it)
    // silently turns into a TCP connection to a local server.
    if (!isRemote(database))
        dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
    return dpb;
}

// Attaches to (or creates) a database; configure adds to the DPB what the
// caller needs beyond the login.
IAttachment* attach(const QString& database, const QString& user, const QString& password, bool create,
                    const std::function<void(Status&, IXpbBuilder*)>& configure = {}) {
    // The DPB is disposed on both the success and the failure path. The caller owns the returned
    // attachment.
    Status st;
    IXpbBuilder* dpb = buildDpb(st, database, user, password);
    try {
        if (configure)
            configure(st, dpb);
        IProvider* provider = FirebirdClient::master()->getDispatcher();
        const QByteArray path = database.toUtf8();
        IAttachment* attachment =
            create ? provider->createDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                              dpb->getBuffer(&st))
                   : provider->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                              dpb->getBuffer(&st));
        provider->release();
        dpb->dispose();
        return attachment;
    } catch (...) {
        dpb->dispose();
        throw;
    }
}

} // namespace

// The attachment and everything tied to it. Every handle here is used on this attachment only.
struct TSQLConnection::Impl {
    IAttachment* attachment = nullptr;
    ITransaction* readTransaction = nullptr;
    ITransaction* explicitTransaction = nullptr;
    TTransactionDesc explicitDesc;
    QByteArray readTpb;
    QByteArray writeTpb;
    unsigned dialect = 3;
    TraceHook trace;

    // Statement cache, most recently used first.
    std::list<std::pair<QString, std::unique_ptr<Prepared>>> statements;
    // std::list iterators survive splice, so moving an entry to the front leaves this map valid.
    QHash<QString, decltype(statements)::iterator> byText;

    void clearStatements() {
        byText.clear();
        statements.clear();
    }

    // Before the attachment goes: nothing may still use it.
    void endTransactions() {
        // Cached statements are freed while the attachment can still take the requests.
        clearStatements();
        rollback(explicitTransaction);
        rollback(readTransaction);
        explicitTransaction = readTransaction = nullptr;
    }

    // Forgets a dead attachment without talking to the server again.
    void abandon() {
        // release frees only the local objects, with no server round trip. Setting the pointer to
        // null keeps ~Prepared from calling free on it afterwards.
        for (auto& entry : statements) {
            Prepared& p = *entry.second;
            p.statement->release();
            p.statement = nullptr;
        }
        clearStatements();
        if (readTransaction)
            readTransaction->release();
        if (explicitTransaction)
            explicitTransaction->release();
        if (attachment)
            attachment->release();
        readTransaction = explicitTransaction = nullptr;
        attachment = nullptr;
    }

    // A failing call throws FbException through Status, which every caller's catch relies on.
    ITransaction* start(const QByteArray& tpb) {
        Status st;
        return attachment->startTransaction(&st, unsigned(tpb.size()),
                                            reinterpret_cast<const unsigned char*>(tpb.constData()));
    }

    // Asked after a failure only: the remote client does not always say that
    // the server dropped the attachment.
    bool alive() {
        if (!attachment)
            return false;
        try {
            Status st;
            attachment->ping(&st);
            return true;
        } catch (const FbException&) {
            return false;
        }
    }

    // Ends a transaction that failed; a rollback that fails too leaves the
    // server to end it with the attachment.
    static void rollback(ITransaction* tra) {
        if (!tra)
            return;
        Status st;
        try {
            tra->rollback(&st);
        } catch (const FbException&) {
            tra->release();
        }
    }

    // Started on first use and kept open for later selects. It ends only in endTransactions or
    // abandon.
    ITransaction* reader() {
        if (!readTransaction)
            readTransaction = start(readTpb);
        return readTransaction;
    }

    // On a hit the entry moves to the front and nothing is prepared. On a miss the text is
    // converted from named parameters to "?" form and prepared in the explicit transaction, or
    // else in the reader. The cache key is the caller's text, not the converted one.
    Prepared& prepare(const QString& sql) {
        auto found = byText.find(sql);
        if (found != byText.end()) {
            statements.splice(statements.begin(), statements, found.value());
            return *statements.front().second;
        }
        const TParsedSql parsed = ParseNamedParams(sql);
        auto p = std::make_unique<Prepared>();
        Status st;
        ITransaction* tra = explicitTransaction ? explicitTransaction : reader();
        p->statement = attachment->prepare(&st, tra, 0, parsed.sql.toUtf8().constData(), dialect,
                                           IStatement::PREPARE_PREFETCH_METADATA);
        p->type = p->statement->getType(&st);
        p->hasCursor = p->statement->getFlags(&st) & IStatement::FLAG_HAS_CURSOR;
        p->input = p->statement->getInputMetadata(&st);
        p->output = p->statement->getOutputMetadata(&st);
        p->columns = FirebirdClient::describeColumns(p->output);
        p->inputLayout = FirebirdClient::describeLayout(p->input);
        p->outputLayout = FirebirdClient::describeLayout(p->output);
        p->paramNames = parsed.names;
        statements.emplace_front(sql, std::move(p));
        byText.insert(sql, statements.begin());
        // For example, the 513th distinct text evicts the tail entry, whose destructor frees its
        // statement.
        if (statements.size() > kStatementCacheSize) {
            byText.remove(statements.back().first);
            statements.pop_back();
        }
        return *statements.front().second;
    }

    // The value of every "?" of the statement, in order.
    static QVector<const TParam*> bind(const Prepared& p, const TParams& params) {
        QVector<const TParam*> values;
        values.reserve(p.paramNames.size());
        for (const QString& name : p.paramNames) {
            const TParam* param = params.FindParam(name);
            if (!param || !param->IsBound())
                throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
            values << param;
        }
        return values;
    }

    // One value per output field, in layout order, read from the fetched buffer.
    TRow decodeRow(const Prepared& p, ITransaction* tra, const std::vector<unsigned char>& buffer) {
        const auto& fields = p.outputLayout.fields;
        TRow row(static_cast<int>(fields.size()));
        for (size_t i = 0; i < fields.size(); ++i)
            row[int(i)] = FirebirdClient::decodeValue(attachment, tra, fields[i], buffer.data());
        return row;
    }

    // Runs the statement once in the transaction, adding what it produced to result.
    void run(Prepared& p, ITransaction* tra, const QVector<const TParam*>& values, TSQLResult& result) {
        Status st;
        FirebirdClient::InputMessage input(attachment, tra, p.input, p.inputLayout, values);
        std::vector<unsigned char> buffer(p.outputLayout.length);
        if (p.hasCursor) {
            IResultSet* cursor =
                p.statement->openCursor(&st, tra, input.metadata(), input.buffer(), p.output, 0);
            try {
                while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK)
                    result.rows << decodeRow(p, tra, buffer);
                cursor->close(&st);
            } catch (...) {
                // A cursor that was closed is already gone, so release only runs on the failure
                // path.
                cursor->release();
                throw;
            }
            result.rowsAffected = result.rows.size();
        } else {
            const bool outputs = !p.outputLayout.fields.empty();
            p.statement->execute(&st, tra, input.metadata(), input.buffer(), outputs ? p.output : nullptr,
                                 outputs ? buffer.data() : nullptr);
            if (outputs)
                result.rows << decodeRow(p, tra, buffer);
            result.rowsAffected = qint64(p.statement->getAffectedRecords(&st));
        }
    }

    // A write in a transaction of its own, committed right away; returns how
    // long the commit took. A write that meets a row another connection
    // changed and committed in the meantime runs again in a fresh
    // transaction, which sees that change: the later write wins, as stations
    // sharing a database expect. The failed try changed nothing.
    qint64 runOnItsOwn(Prepared& p, const QVector<const TParam*>& values, TSQLResult& result) {
        // Up to kWriteAttempts tries in total. The fifth conflict, or any other database error, is
        // rethrown.
        for (int attempt = 1;; ++attempt) {
            ITransaction* tra = start(writeTpb);
            try {
                run(p, tra, values, result);
            } catch (const FbException& e) {
                rollback(tra);
                if (attempt == kWriteAttempts || !FirebirdClient::toDatabaseError(e).IsUpdateConflict())
                    throw;
                // Drops the rows of the failed try so the next try does not add to them.
                result.rows.clear();
                continue;
            } catch (...) {
                rollback(tra);
                throw;
            }
            // Only the commit is timed, not the statement itself.
            QElapsedTimer commitTimer;
            commitTimer.start();
            try {
                Status st;
                tra->commit(&st);
            } catch (...) {
                rollback(tra);
                throw;
            }
            return commitTimer.nsecsElapsed() / 1000;
        }
    }

    // Plain selects read in the shared read-only transaction, statements in
    // an explicit transaction run in it; everything else writes on its own.
    // Returns the commit's duration when the statement committed on its own.
    std::optional<qint64> runInItsTransaction(Prepared& p, const QVector<const TParam*>& values,
                                              TSQLResult& result) {
        if (explicitTransaction) {
            run(p, explicitTransaction, values, result);
            return std::nullopt;
        }
        // A non-select statement outside an explicit transaction always writes in its own
        // transaction.
        if (p.type != isc_info_sql_stmt_select)
            return runOnItsOwn(p, values, result);
        try {
            run(p, reader(), values, result);
            return std::nullopt;
        } catch (const FbException& e) {
            if (!FirebirdClient::isReadOnlyTransactionError(FirebirdClient::toDatabaseError(e)))
                throw;
        }
        // a select from a procedure that writes: run it as a write
        result.rows.clear();
        return runOnItsOwn(p, values, result);
    }

    // Tells the trace hook about a statement that ran (bound values given) or failed (error given).
    void traceStatement(const QString& sql, const QElapsedTimer& timer, qint64 rows,
                        const QVector<const TParam*>& values, const QString& error) {
        // The timer was started in Execute only when a hook was set, so the elapsed time is valid
        // whenever this gets past the check.
        if (!trace)
            return;
        TTraceEvent event;
        event.sql = sql;
        event.rows = rows;
        event.micros = timer.nsecsElapsed() / 1000;
        event.explicitTransaction = explicitTransaction != nullptr;
        event.error = error;
        for (const TParam* v : values)
            event.params.append({v->Name(), v->Value()});
        trace(event);
    }

    // Tells the trace hook about the end of a transaction that wrote.
    void traceEnd(TTraceEvent::Kind kind, qint64 micros, bool explicitOne) {
        if (trace)
            trace({kind, {}, {}, 0, micros, explicitOne, {}});
    }
};

TSQLConnection::TSQLConnection(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

TSQLConnection::~TSQLConnection() {
    Close();
}

// Returns the first line whose key before the first "=" matches, ignoring letter case. For
// example, "database = x.fdb" gives "x.fdb". Lines that start with "=" are skipped, and an absent
// key gives an empty string.
QString TSQLConnection::ParamValue(const QString& name) const {
    for (const QString& line : m_params) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// Only the value "False", in any letter case, turns waiting off. An absent or empty value gives a
// nonzero compare result, which means wait.
bool TSQLConnection::waitOnLocks() const {
    return ParamValue(QStringLiteral("WaitOnLocks")).compare(QLatin1String("False"), Qt::CaseInsensitive);
}

bool TSQLConnection::Connected() const {
    return d->attachment != nullptr;
}

// Does nothing when already attached. The transaction settings are fixed here for the whole
// attachment.
void TSQLConnection::Open() {
    if (d->attachment)
        return;
    const QString database = ParamValue(QStringLiteral("Database"));
    if (database.isEmpty())
        throw EDatabaseError(QStringLiteral("No database given for connection '%1'").arg(m_connectionName));

    QString isolationText;
    // The last line whose key ends in "TransIsolation" wins, and only "RepeatableRead" selects it.
    // Reads always use read committed.
    for (const QString& line : m_params) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        if (key.endsWith(QLatin1String("TransIsolation"), Qt::CaseInsensitive))
            isolationText = line.section(QLatin1Char('='), 1).trimmed();
    }
    const auto isolation = isolationText.compare(QLatin1String("RepeatableRead"), Qt::CaseInsensitive) == 0
                               ? TTransIsolationLevel::RepeatableRead
                               : TTransIsolationLevel::ReadCommitted;
    const bool wait = waitOnLocks();
    bool dialectOk = false;
    const unsigned dialect = ParamValue(QStringLiteral("SQLDialect")).toUInt(&dialectOk);
    // A zero or non-numeric dialect falls back to 3.
    d->dialect = dialectOk && dialect ? dialect : 3;
    d->readTpb = buildTpb(false, TTransIsolationLevel::ReadCommitted, wait);
    d->writeTpb = buildTpb(true, isolation, wait);

    try {
        d->attachment = attach(database, ParamValue(QStringLiteral("User_Name")),
                               ParamValue(QStringLiteral("Password")), false);
    } catch (const FbException& e) {
        throw FirebirdClient::toDatabaseError(e);
    }
}

void TSQLConnection::Close() {
    if (!d->attachment)
        return;
    d->endTransactions();
    try {
        Status st;
        d->attachment->detach(&st);
    } catch (const FbException&) {
        d->attachment->release();
    }
    d->attachment = nullptr;
}

// Attaches first if needed. Only one explicit transaction may be active at a time.
void TSQLConnection::StartTransaction(const TTransactionDesc& desc) {
    Open();
    if (d->explicitTransaction)
        throw EDatabaseError(
            QStringLiteral("Transaction %1 is already active").arg(d->explicitDesc.TransactionID));
    try {
        d->explicitTransaction =
            d->start(buildTpb(!desc.ReadOnly, desc.IsolationLevel, waitOnLocks(), desc.LockTimeout));
        d->explicitDesc = desc;
    } catch (const FbException& e) {
        throw FirebirdClient::toDatabaseError(e);
    }
}

// The description is ignored. On failure explicitTransaction stays set, so Rollback can still end
// it.
void TSQLConnection::Commit(const TTransactionDesc&) {
    if (!d->explicitTransaction)
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    QElapsedTimer timer;
    timer.start();
    try {
        Status st;
        d->explicitTransaction->commit(&st);
        d->explicitTransaction = nullptr;
    } catch (const FbException& e) {
        // The transaction is still alive: its owner rolls it back.
        throw FirebirdClient::toDatabaseError(e);
    }
    d->traceEnd(TTraceEvent::Commit, timer.nsecsElapsed() / 1000, true);
}

// A no-op when no transaction is active, so scopes and error paths may call it freely.
void TSQLConnection::Rollback(const TTransactionDesc&) {
    if (!d->explicitTransaction)
        return;
    Impl::rollback(d->explicitTransaction);
    d->explicitTransaction = nullptr;
    d->traceEnd(TTraceEvent::Rollback, 0, true);
}

bool TSQLConnection::InTransaction() const {
    return d->explicitTransaction != nullptr;
}

void TSQLConnection::SetTraceHook(TraceHook hook) {
    d->trace = std::move(hook);
}

TSQLResult TSQLConnection::Execute(const QString& sql, const TParams& params) {
    Open();
    QElapsedTimer timer;
    // The timer only runs when a hook exists; traceStatement checks the hook before reading it.
    if (d->trace)
        timer.start();
    TSQLResult result;
    QVector<const TParam*> values;
    std::optional<qint64> commitMicros;
    try {
        Prepared& p = d->prepare(sql);
        values = Impl::bind(p, params);
        result.columns = p.columns;
        commitMicros = d->runInItsTransaction(p, values, result);
    } catch (const FbException& e) {
        const EDatabaseError error = FirebirdClient::toDatabaseError(e);
        // Checks the message first, then pings the server. After abandon, attachment is null and
        // the next Open reattaches.
        if (FirebirdClient::isConnectionLost(error) || !d->alive())
            d->abandon(); // the next statement attaches again
        d->traceStatement(sql, timer, 0, {}, error.message());
        throw error;
    }
    d->traceStatement(sql, timer, result.rowsAffected, values, {});
    if (commitMicros)
        d->traceEnd(TTraceEvent::Commit, *commitMicros, false);
    return result;
}

// Runs a text without parameters and without the cache. A transaction is needed even to prepare,
// so the explicit one or the reader is used. Outside an explicit transaction it executes in a
// fresh write transaction that commits at once, with no conflict retry. Returns the affected
// record count.
qint64 TSQLConnection::ExecuteDirect(const QString& sql) {
    Open();
    ITransaction* autoCommit = nullptr;
    IStatement* statement = nullptr;
    try {
        Status st;
        ITransaction* tra = d->explicitTransaction ? d->explicitTransaction : d->reader();
        // With flags 0, unlike prepare(), no metadata is prefetched, since none is read.
        statement = d->attachment->prepare(&st, tra, 0, sql.toUtf8().constData(), d->dialect, 0);
        // Cached statements would keep the objects a DDL statement changes in use.
        if (statement->getType(&st) == isc_info_sql_stmt_ddl)
            d->clearStatements();
        if (!d->explicitTransaction)
            tra = autoCommit = d->start(d->writeTpb);
        statement->execute(&st, tra, nullptr, nullptr, nullptr, nullptr);
        const qint64 rows = qint64(statement->getAffectedRecords(&st));
        statement->free(&st);
        statement = nullptr;
        if (autoCommit) {
            autoCommit->commit(&st);
            autoCommit = nullptr;
        }
        if (d->trace)
            d->trace({TTraceEvent::Statement, sql, {}, rows, 0, d->explicitTransaction != nullptr, {}});
        return rows;
    } catch (const FbException& e) {
        if (statement)
            statement->release();
        Impl::rollback(autoCommit);
        throw FirebirdClient::toDatabaseError(e);
    }
}

// Goes through the statement cache, so asking for a plan also caches the statement.
QString TSQLConnection::Plan(const QString& sql) {
    Open();
    try {
        Status st;
        // Passing false requests the non-detailed form of the plan.
        const char* plan = d->prepare(sql).statement->getPlan(&st, false);
        return QString::fromUtf8(plan).trimmed();
    } catch (const FbException& e) {
        throw FirebirdClient::toDatabaseError(e);
    }
}

qint64 TSQLConnection::GeneratorValue(const QString& generator, qint64 increment) {
    // The name is checked because it is pasted into the SQL text. For example, "GEN_ORDERS" passes
    // and "A B" throws.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(generator).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid generator name '%1'").arg(generator));
    const TSQLResult r =
        Execute(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(increment));
    // A result without a row would give 0 through the value() defaults.
    return r.rows.value(0).value(0).toLongLong();
}

namespace {

// Attaches (or creates) just long enough for what the DPB says to take
// effect in the database header, then detaches.
void touchDatabase(const QString& database, const TCreateDatabaseOptions& login, bool create,
                   const std::function<void(Status&, IXpbBuilder*)>& configure) {
    try {
        Status st;
        // The attachment lives only until detach, just long enough for the DPB settings to be
        // written.
        attach(database, login.user, login.password, create, configure)->detach(&st);
    } catch (const FbException& e) {
        throw FirebirdClient::toDatabaseError(e);
    }
}

} // namespace

void TSQLConnection::CreateDatabase(const QString& database, const TCreateDatabaseOptions& options) {
    // Page size, character set and forced writes come from options. The dialect is always 3.
    touchDatabase(database, options, true, [&](Status& st, IXpbBuilder* dpb) {
        dpb->insertInt(&st, isc_dpb_page_size, options.pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, options.charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    });
}

void TSQLConnection::SetForcedWrites(const QString& database, bool on, const TCreateDatabaseOptions& login) {
    touchDatabase(database, login, false, [on](Status& st, IXpbBuilder* dpb) {
        dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
    });
}

void TSQLConnection::ShutdownClient() {
    // fb_shutdown is process-wide: it shuts down every attachment of the client library in this
    // process, not just this connection's.
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

// Ends the transactions and the cache as Close does, then drops the attached database. On failure
// the attachment stays set.
void TSQLConnection::DropDatabase() {
    Open();
    d->endTransactions();
    try {
        Status st;
        d->attachment->dropDatabase(&st);
        d->attachment = nullptr;
    } catch (const FbException& e) {
        throw FirebirdClient::toDatabaseError(e);
    }
}

// A scope made while a transaction is already active owns nothing. Only the outermost scope
// commits or rolls back.
TTransactionScope::TTransactionScope(TSQLConnection& connection, const TTransactionDesc& desc)
    : m_connection(connection), m_desc(desc) {
    if (!m_connection.InTransaction()) {
        m_connection.StartTransaction(desc);
        m_owner = true;
    }
}

// A scope left without Commit, or whose Commit threw, rolls back.
TTransactionScope::~TTransactionScope() {
    if (m_owner && !m_done)
        m_connection.Rollback(m_desc);
}

void TTransactionScope::Commit() {
    if (m_owner && !m_done)
        m_connection.Commit(m_desc);
    // This is reached only if Commit did not throw, so a failed commit leaves m_done false and the
    // destructor rolls back.
    m_done = true;
}

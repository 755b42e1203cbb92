/*
 * Turns the access server's reply into company and database records in two steps. DecodeResponse
 * checks an 8-byte little-endian header holding a key-table start index and a text length. It
 * inflates the rest with a size cap, XORs the first length bytes with the key table from that
 * index, and decodes them as a single-byte code page. ParseDatabases reads that text as a JSON
 * array of companies with their databases through TMemberReader. Each step reports the first
 * problem in its error string and returns false.
 */
#include "core/AccessServerList.h"

#include "net/Zlib.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <QtEndian>
#include <climits>
#include <cmath>

namespace AccessServerList {

namespace {

constexpr int kHeaderSize = 8;

// Members are read strictly: a missing one or one of another type fails the
// whole list, which is then dropped.
class TMemberReader {
public:
    explicit TMemberReader(QString* error) : m_error(error) {}

    bool Integer(const QJsonObject& object, const char* name, int* out) {
        const QJsonValue value = object.value(QLatin1String(name));
        const double number = value.toDouble();
        // A missing member reads as undefined and fails isDouble; 3.5 fails as not whole, and 1e10
        // fails as out of int range.
        if (!value.isDouble() || number != std::floor(number) || number < INT_MIN || number > INT_MAX)
            return fail(name, "um número inteiro");
        *out = int(number);
        return true;
    }
    bool Text(const QJsonObject& object, const char* name, QString* out) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isString())
            return fail(name, "um texto");
        *out = value.toString();
        return true;
    }
    bool Array(const QJsonObject& object, const char* name, QJsonArray* out) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isArray())
            return fail(name, "uma lista");
        *out = value.toArray();
        return true;
    }
    // The message overwrites the caller's error string, and callers return at once, so it holds
    // the first problem found.
    bool fail(const char* name, const char* expected) {
        *m_error = QStringLiteral("o membro \"%1\" falta ou não é %2")
                       .arg(QLatin1String(name), QLatin1String(expected));
        return false;
    }

private:
    QString* m_error;
};

} // namespace

bool DecodeResponse(const QByteArray& body, const QByteArray& keyTable, QString* text, QString* error) {
    const auto fail = [error](const QString& reason) {
        *error = reason;
        return false;
    };
    if (keyTable.size() != kKeyTableSize)
        return fail(QStringLiteral("a tabela de chaves não tem %1 bytes").arg(kKeyTableSize));
    if (body.size() < kHeaderSize)
        return fail(QStringLiteral("resposta com %1 bytes, menos que o cabeçalho").arg(body.size()));
    // Header bytes 0-3 give the start index and bytes 4-7 the text length, both little-endian.
    const qint32 start = qFromLittleEndian<qint32>(body.constData());
    const qint32 count = qFromLittleEndian<qint32>(body.constData() + 4);
    if (start < 0 || start >= kKeyTableSize)
        return fail(QStringLiteral("índice inicial %1 fora de 0 a %2").arg(start).arg(kKeyTableSize - 1));
    if (count < 0)
        return fail(QStringLiteral("tamanho de texto negativo (%1)").arg(count));

    QByteArray inflated;
    QString reason;
    if (!Net::Inflate(body.mid(kHeaderSize), kMaxTextSize, &inflated, &reason))
        return fail(reason);
    // Inflated bytes beyond count are ignored; fewer than count is an error.
    if (count > inflated.size())
        return fail(QStringLiteral("tamanho de texto %1 maior que os %2 bytes descompactados")
                        .arg(count)
                        .arg(inflated.size()));

    QByteArray plain(count, Qt::Uninitialized);
    int index = start;
    // The key index wraps: starting at kKeyTableSize - 1, the first byte uses the table's last
    // entry and the second byte its entry 0.
    for (int i = 0; i < count; ++i) {
        plain[i] = char(inflated[i] ^ keyTable[index]);
        index = (index + 1) % kKeyTableSize;
    }
    // The server writes the workstation's single-byte code page.
    *text = QTextCodec::codecForName("Windows-1252")->toUnicode(plain);
    return true;
}

bool ParseDatabases(const QString& text, QVector<TCompanyInfo>* companies, QString* error) {
    QJsonParseError parseError;
    // The parser takes UTF-8 bytes, so the text is re-encoded first.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return false;
    }
    if (!document.isArray()) {
        *error = QStringLiteral("a lista não é uma lista JSON");
        return false;
    }
    TMemberReader read(error);
    // companies is only assigned after every entry parses, so a failure leaves it untouched.
    QVector<TCompanyInfo> list;
    for (const QJsonValue& companyValue : document.array()) {
        if (!companyValue.isObject())
            return read.fail("empresa", "um objeto");
        const QJsonObject company = companyValue.toObject();
        TCompanyInfo info;
        QJsonArray databases;
        // Every company needs an integer codigo, a text nome and a bancos array; the first missing
        // or mistyped member stops the parse.
        if (!read.Integer(company, "codigo", &info.code) || !read.Text(company, "nome", &info.name) ||
            !read.Array(company, "bancos", &databases))
            return false;
        for (const QJsonValue& databaseValue : databases) {
            if (!databaseValue.isObject())
                return read.fail("bancos", "uma lista de objetos");
            const QJsonObject database = databaseValue.toObject();
            TDatabaseInfo db;
            QString type;
            // Each database object needs all six members; type is read as text and turned into a
            // kind by KindOf.
            if (!read.Integer(database, "id", &db.id) || !read.Text(database, "host", &db.host) ||
                !read.Text(database, "password", &db.password) || !read.Text(database, "type", &type) ||
                !read.Text(database, "description", &db.description) ||
                !read.Integer(database, "parent", &db.parent))
                return false;
            db.kind = KindOf(type);
            info.databases << db;
        }
        list << info;
    }
    *companies = list;
    return true;
}

TDatabaseInfoKind KindOf(const QString& letter) {
    // The letter's position in this string is the kind's enum value, so "O" gives
    // TDatabaseInfoKind(2). An empty or longer text, or an unknown or lower-case letter, gives G.
    static const QString kLetters = QStringLiteral("GAOCFX");
    const int index = letter.size() == 1 ? kLetters.indexOf(letter.at(0)) : -1;
    return index < 0 ? TDatabaseInfoKind::G : TDatabaseInfoKind(index);
}

} // namespace AccessServerList

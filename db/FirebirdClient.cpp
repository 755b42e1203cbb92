/*
 * Converts between Qt values and the message buffers of Firebird's client API. describeColumns and
 * describeLayout read a statement's metadata once. decodeValue turns one field of a fetched buffer
 * into a QVariant, and InputMessage builds the buffer for one execution from parameter values.
 * Every API call goes through a Status, whose wrapper throws FbException; toDatabaseError turns
 * that into an EDatabaseError carrying the server's message, GDS code and SQL code. Scaled numbers
 * travel as integers multiplied by a power of ten, dates and times go through the util interface,
 * and blobs are read or written whole, in segments, within the given transaction.
 */
#include "db/FirebirdClient.h"

#include "db/ValueConversion.h"

#include <cmath>
#include <cstring>
#include <optional>

using namespace Firebird;

namespace FirebirdClient {

namespace {

// Character set number whose texts are raw bytes: such fields are read and written as QByteArray,
// never through UTF-8.
constexpr unsigned kCharsetOctets = 1;
// Size of the stack buffer for reading blob segments and of each chunk written, so a blob of 70000
// bytes is written as 32000, 32000 and 6000 bytes.
constexpr unsigned kMaxSegment = 32000;

// Bytes the server reserves per character in a field's length, used to turn byte lengths back into
// character counts; any other character set counts one byte per character.
int bytesPerChar(unsigned charset) {
    switch (charset) {
    case 3: // UNICODE_FSS
        return 3;
    case 4: // UTF8
        return 4;
    default:
        return 1;
    }
}

// Ten to the power n by repeated multiplication; an n of zero or below gives 1. Callers pass the
// negated Firebird scale, which is zero or negative, so a scale of -2 gives 100.
qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The scaled integer a NUMERIC/DECIMAL or integer column stores for this value,
// or nothing when the value is not a number or does not fit the column.
std::optional<qint64> scaledInteger(const QVariant& value, int scale, unsigned type) {
    const qint64 factor = pow10(-scale);
    qint64 scaled = 0;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: {
        // Whole numbers and booleans are multiplied exactly; an overflowing product gives nothing,
        // so the value is later sent as text.
        const qint64 v = value.toLongLong();
        if (__builtin_mul_overflow(v, factor, &scaled))
            return std::nullopt;
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // Through text with 15 digits, so 2.675 * 100 stores 268, not 267.
        const double product = QString::number(value.toDouble() * double(factor), 'g', 15).toDouble();
        // A product that is not finite or lies outside qint64 (about 9.22e18) gives nothing;
        // llround then rounds halves away from zero.
        if (!std::isfinite(product) || std::fabs(product) >= 9.2e18)
            return std::nullopt;
        scaled = std::llround(product);
        break;
    }
    default:
        return std::nullopt;
    }
    // The column's own width also limits the result: with scale -2 in a SMALLINT, 400 becomes
    // 40000, which does not fit, so nothing is returned.
    if (type == SQL_SHORT && (scaled < -32768 || scaled > 32767))
        return std::nullopt;
    if (type == SQL_LONG && (scaled < INT32_MIN || scaled > INT32_MAX))
        return std::nullopt;
    return scaled;
}

// Only QString counts as text; QByteArray and every other type do not.
bool isText(const QVariant& v) {
    return v.userType() == QMetaType::QString;
}

// A failed conversion becomes an invalid QDateTime, which InputMessage takes as a sign to send the
// value as text.
QDateTime dateTimeOf(const QVariant& v) {
    try {
        return ValueConversion::toDateTime(v);
    } catch (const EConvertError&) {
        return {};
    }
}

// Takes the time part of a time or timestamp, or parses trimmed text with the longest format
// first, so '08:15' matches only hh:mm; anything else gives an invalid QTime.
QTime timeOf(const QVariant& v) {
    if (v.userType() == QMetaType::QTime)
        return v.toTime();
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
            const QTime time = QTime::fromString(t, QLatin1String(f));
            if (time.isValid())
                return time;
        }
    }
    return {};
}

// Firebird time fractions count ten-thousandths of a second, so milliseconds are multiplied by
// ten; decodeTime divides back, dropping the last digit (1234 becomes 123 ms).
ISC_TIME encodeTime(const QTime& t) {
    return util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
}

ISC_DATE encodeDate(const QDate& d) {
    return util()->encodeDate(d.year(), d.month(), d.day());
}

QTime decodeTime(ISC_TIME t) {
    unsigned h, m, s, frac;
    util()->decodeTime(t, &h, &m, &s, &frac);
    return QTime(int(h), int(m), int(s), int(frac / 10));
}

QDate decodeDate(ISC_DATE d) {
    unsigned y, m, day;
    util()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

// Octet fields take the value's bytes as they are; any other character set gets the value as UTF-8
// text.
QByteArray textBytes(const QVariant& value, unsigned charset) {
    if (charset == kCharsetOctets)
        return ValueConversion::toBytes(value);
    return ValueConversion::toString(value).toUtf8();
}

} // namespace

// The master interface is fetched once, on first use, and kept for the life of the program; util
// keeps its interface the same way.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util() {
    static IUtil* u = master()->getUtilInterface();
    return u;
}

// Passing &st to an API call hands it the throwing wrapper, so a failed call raises FbException;
// the raw status is disposed with the object.
Status::Status() : m_raw(master()->getStatus()), m_wrapper(m_raw) {}

Status::~Status() {
    m_raw->dispose();
}

// The formatted message is cut at the buffer's 4096 bytes when the returned length is larger, then
// trimmed of surrounding whitespace.
QString formatStatus(const IStatus* status) {
    char buffer[4096];
    const unsigned n = util()->formatStatus(buffer, sizeof buffer, const_cast<IStatus*>(status));
    return QString::fromUtf8(buffer, int(std::min<unsigned>(n, sizeof buffer))).trimmed();
}

EDatabaseError toDatabaseError(const FbException& e) {
    const IStatus* status = e.getStatus();
    const ISC_STATUS* vector = const_cast<IStatus*>(status)->getErrors();
    // The GDS code is the second entry only when the vector starts with a GDS argument; otherwise
    // it is 0.
    const long gds = (vector[0] == isc_arg_gds) ? long(vector[1]) : 0;
    return EDatabaseError(formatStatus(status), gds, int(isc_sqlcode(vector)));
}

bool isConnectionLost(const EDatabaseError& e) {
    return e.IsConnectionLost();
}

// Matched by the GDS code alone, so the wording of the message does not matter.
bool isReadOnlyTransactionError(const EDatabaseError& e) {
    return e.gdsCode() == isc_read_only_trans;
}

// Builds one TColumn per output field. The scale is stored as a positive count of decimal digits,
// and text sizes in characters: a UTF8 VARCHAR(10) reports 40 bytes, and 40 divided by 4 gives 10.
QVector<TColumn> describeColumns(IMessageMetadata* meta) {
    Status st;
    QVector<TColumn> columns;
    const unsigned n = meta->getCount(&st);
    columns.reserve(int(n));
    for (unsigned i = 0; i < n; ++i) {
        TColumn c;
        c.name = QString::fromUtf8(meta->getAlias(&st, i));
        c.relation = QString::fromUtf8(meta->getRelation(&st, i));
        c.nullable = meta->isNullable(&st, i);
        c.scale = -meta->getScale(&st, i);
        // Clearing the lowest bit drops the nullable flag, so nullable and NOT NULL columns map
        // alike.
        const unsigned type = meta->getType(&st, i) & ~1u;
        const int chars = int(meta->getLength(&st, i)) / bytesPerChar(meta->getCharSet(&st, i));
        switch (type) {
        case SQL_VARYING:
            c.type = TFieldType::ftString;
            c.size = chars;
            break;
        case SQL_TEXT:
            c.type = TFieldType::ftFixedChar;
            c.size = chars;
            break;
        case SQL_SHORT:
            // A nonzero scale makes integer storage of any width an ftBCD.
            c.type = c.scale ? TFieldType::ftBCD : TFieldType::ftSmallint;
            break;
        case SQL_LONG:
            c.type = c.scale ? TFieldType::ftBCD : TFieldType::ftInteger;
            break;
        case SQL_INT64:
            c.type = c.scale ? TFieldType::ftBCD : TFieldType::ftLargeint;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.type = TFieldType::ftFloat;
            break;
        case SQL_TYPE_DATE:
            c.type = TFieldType::ftDate;
            break;
        case SQL_TYPE_TIME:
            c.type = TFieldType::ftTime;
            break;
        case SQL_TIMESTAMP:
            c.type = TFieldType::ftDateTime;
            break;
        case SQL_BLOB:
            // Blob subtype 1 is text and becomes a memo; every other subtype is binary.
            c.type = meta->getSubType(&st, i) == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
            break;
        case SQL_BOOLEAN:
            c.type = TFieldType::ftBoolean;
            break;
        default:
            c.type = TFieldType::ftUnknown;
        }
        columns << c;
    }
    return columns;
}

// Copies each field's type, length, character set, scale and offsets so that encoding and decoding
// make no metadata calls; a null metadata pointer gives an empty layout of length 0.
MessageLayout describeLayout(IMessageMetadata* meta) {
    MessageLayout layout;
    if (!meta)
        return layout;
    Status st;
    const unsigned n = meta->getCount(&st);
    layout.length = meta->getMessageLength(&st);
    layout.fields.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        FieldLayout& f = layout.fields[i];
        f.type = meta->getType(&st, i) & ~1u;
        f.subType = meta->getSubType(&st, i);
        f.length = meta->getLength(&st, i);
        f.charset = meta->getCharSet(&st, i);
        f.scale = meta->getScale(&st, i);
        f.offset = meta->getOffset(&st, i);
        f.nullOffset = meta->getNullOffset(&st, i);
    }
    return layout;
}

QVariant decodeValue(IAttachment* att, ITransaction* tra, const FieldLayout& field,
                     const unsigned char* buffer) {
    // A nonzero null indicator means SQL NULL, returned as an invalid QVariant without reading the
    // data.
    if (*reinterpret_cast<const short*>(buffer + field.nullOffset))
        return {};
    const unsigned char* p = buffer + field.offset;
    const unsigned type = field.type;
    const int scale = field.scale;
    const unsigned charset = field.charset;
    // Scaled integers come back as double: 12345 stored with scale -2 gives 123.45. With scale 0
    // the integer is kept as it is.
    auto scaled = [scale](qint64 v) -> QVariant {
        if (scale == 0)
            return v;
        return double(v) / double(pow10(-scale));
    };
    switch (type) {
    case SQL_VARYING: {
        // A VARCHAR starts with its byte length in two bytes, followed by that many bytes of text.
        const auto len = *reinterpret_cast<const ISC_USHORT*>(p);
        const char* text = reinterpret_cast<const char*>(p + sizeof(ISC_USHORT));
        if (charset == kCharsetOctets)
            return QByteArray(text, len);
        return QString::fromUtf8(text, len);
    }
    case SQL_TEXT: {
        const unsigned len = field.length;
        const char* text = reinterpret_cast<const char*>(p);
        if (charset == kCharsetOctets)
            return QByteArray(text, int(len));
        // A multi-byte CHAR(n) arrives padded to its byte width: keep n characters.
        QString s = QString::fromUtf8(text, int(len));
        // With UTF8, a CHAR(3) holding 'ABC' arrives as 12 bytes: 'ABC' and nine spaces. Trailing
        // spaces are removed only down to 3 characters, so spaces within the declared width stay.
        const int chars = int(len) / bytesPerChar(charset);
        int end = s.size();
        while (end > chars && s[end - 1] == QLatin1Char(' '))
            --end;
        s.truncate(end);
        return s;
    }
    case SQL_SHORT:
        return scale ? scaled(*reinterpret_cast<const ISC_SHORT*>(p))
                     : QVariant(int(*reinterpret_cast<const ISC_SHORT*>(p)));
    case SQL_LONG:
        return scale ? scaled(*reinterpret_cast<const ISC_LONG*>(p))
                     : QVariant(int(*reinterpret_cast<const ISC_LONG*>(p)));
    case SQL_INT64:
        // BIGINT always goes through the lambda, which keeps a qint64 when the scale is 0.
        return scaled(*reinterpret_cast<const ISC_INT64*>(p));
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float*>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double*>(p);
    case SQL_TYPE_DATE:
        return decodeDate(*reinterpret_cast<const ISC_DATE*>(p));
    case SQL_TYPE_TIME:
        return decodeTime(*reinterpret_cast<const ISC_TIME*>(p));
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
        return QDateTime(decodeDate(ts->timestamp_date), decodeTime(ts->timestamp_time));
    }
    case SQL_BOOLEAN:
        return *reinterpret_cast<const FB_BOOLEAN*>(p) != 0;
    // The field holds only the blob id; the content is read from the attachment within tra,
    // segment by segment, into one byte array.
    case SQL_BLOB: {
        Status st;
        ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(p);
        IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
        QByteArray bytes;
        char segment[kMaxSegment];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof segment, segment, &got);
            // OK and SEGMENT both carry data, SEGMENT meaning the piece was larger than the buffer
            // and continues; any other result, such as no more data, ends the loop.
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(segment, int(got));
        }
        blob->close(&st);
        // Text blobs are decoded as UTF-8 strings; binary ones stay bytes.
        if (field.subType == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    default:
        throw EDatabaseError(QStringLiteral("Unsupported column type %1").arg(type));
    }
}

// Checks the count, then decides for each value whether it can be encoded in its declared type. If
// any cannot, it builds new metadata in which those fields are VARCHARs, lays out the buffer by
// that metadata and fills it.
InputMessage::InputMessage(IAttachment* att, ITransaction* tra, IMessageMetadata* declared,
                           const MessageLayout& layout, const QVector<const TParam*>& values) {
    m_meta = declared;
    const unsigned n = unsigned(layout.fields.size());
    if (n != unsigned(values.size())) // a bare "?" in the text
        throw EDatabaseError(
            QStringLiteral("The statement has %1 parameters but %2 are named").arg(n).arg(values.size()));
    // With no parameters the buffer stays empty, so buffer() returns null and metadata() returns
    // the declared metadata.
    if (n == 0)
        return;

    // First pass: which values travel as text for the server to convert.
    std::vector<std::optional<QByteArray>> asText(n);
    bool coerce = false;
    // Null values never need text: they are sent as NULL whatever the declared type.
    for (unsigned i = 0; i < n; ++i) {
        const QVariant& v = values[int(i)]->Value();
        if (v.isNull())
            continue;
        const FieldLayout& f = layout.fields[i];
        bool text = false;
        switch (f.type) {
        case SQL_VARYING:
        case SQL_TEXT:
            // Text longer than the field's byte length goes as text, for example 50 UTF-8 bytes
            // for a UTF8 VARCHAR(10), whose field length is 40.
            text = unsigned(textBytes(v, f.charset).size()) > f.length;
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Values of a type other than Int, UInt, LongLong, ULongLong, Bool, Double or Float,
            // or that overflow after scaling, go as text; this is what lets encode dereference
            // scaledInteger's result.
            text = !scaledInteger(v, f.scale, f.type);
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            // Text and dates go as text to floating fields; any other value goes through
            // ValueConversion::toFloat in encode.
            text = isText(v) || v.userType() == QMetaType::QDate || v.userType() == QMetaType::QDateTime;
            break;
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP:
            // Dates, timestamps and times the helpers cannot convert go as text; booleans, blobs
            // and other types are always encoded directly.
            text = !dateTimeOf(v).isValid();
            break;
        case SQL_TYPE_TIME:
            text = !timeOf(v).isValid();
            break;
        default:
            break;
        }
        if (text) {
            // The text is UTF-8 unless the field is octets, matching the character set the coerced
            // field is given below.
            asText[i] = textBytes(v, f.charset == kCharsetOctets ? kCharsetOctets : 4);
            coerce = true;
        }
    }

    MessageLayout coerced;
    const MessageLayout* actual = &layout;
    if (coerce) {
        Status st;
        // The builder starts from the declared metadata, so untouched fields keep their type and
        // only the fields bound for text change.
        IMetadataBuilder* builder = declared->getBuilder(&st);
        for (unsigned i = 0; i < n; ++i) {
            if (!asText[i])
                continue;
            // Adding 1 sets the nullable bit, so the coerced field keeps a null indicator; its
            // length is the text's byte count, and at least 1.
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setSubType(&st, i, 0);
            builder->setCharSet(&st, i, layout.fields[i].charset == kCharsetOctets ? kCharsetOctets : 4);
            builder->setScale(&st, i, 0);
            builder->setLength(&st, i, std::max(1u, unsigned(asText[i]->size())));
        }
        // The new metadata is owned here and released in the destructor. Its layout replaces the
        // declared one because the changed lengths move the offsets.
        m_meta = builder->getMetadata(&st);
        m_ownsMeta = true;
        builder->release();
        coerced = describeLayout(m_meta);
        actual = &coerced;
    }

    // The buffer is zero-filled and sized by the layout actually sent, declared or coerced.
    m_buffer.assign(actual->length, 0);
    for (unsigned i = 0; i < n; ++i) {
        const FieldLayout& f = actual->fields[i];
        auto* nullFlag = reinterpret_cast<short*>(m_buffer.data() + f.nullOffset);
        const TParam& param = *values[int(i)];
        // A null flag of -1 marks NULL, and the value bytes are left zero.
        if (param.Value().isNull()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        if (asText[i]) {
            // Values chosen as text are written as a VARCHAR, byte length then bytes; they fit
            // because the field length was set to the text's size.
            unsigned char* p = m_buffer.data() + f.offset;
            *reinterpret_cast<ISC_USHORT*>(p) = ISC_USHORT(asText[i]->size());
            std::memcpy(p + sizeof(ISC_USHORT), asText[i]->constData(), size_t(asText[i]->size()));
            continue;
        }
        // Every other value is encoded into the field's declared type, with the parameter's data
        // type as a hint for blobs.
        encode(att, tra, f, param.Value(), param.DataType());
    }
}

InputMessage::~InputMessage() {
    if (m_ownsMeta)
        m_meta->release();
}

// Writes one non-null value into its field of m_buffer. att and tra are used only for blobs, which
// are created in that transaction.
void InputMessage::encode(IAttachment* att, ITransaction* tra, const FieldLayout& field, const QVariant& v,
                          TFieldType hint) {
    unsigned char* p = m_buffer.data() + field.offset;
    const unsigned type = field.type;
    const unsigned length = field.length;
    const unsigned charset = field.charset;
    switch (type) {
    case SQL_VARYING: {
        // The constructor has already sent over-long text as text, so these bytes fit the field.
        const QByteArray bytes = textBytes(v, charset);
        *reinterpret_cast<ISC_USHORT*>(p) = ISC_USHORT(bytes.size());
        std::memcpy(p + sizeof(ISC_USHORT), bytes.constData(), size_t(bytes.size()));
        break;
    }
    case SQL_TEXT: {
        const QByteArray bytes = textBytes(v, charset);
        // CHAR fields are padded with spaces to their full byte length; the copy fits because
        // longer text was sent as text.
        std::memset(p, ' ', length);
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        break;
    }
    // scaledInteger has a value in all three integer cases, because values without one were routed
    // to text.
    case SQL_SHORT:
        *reinterpret_cast<ISC_SHORT*>(p) = ISC_SHORT(*scaledInteger(v, field.scale, type));
        break;
    case SQL_LONG:
        *reinterpret_cast<ISC_LONG*>(p) = ISC_LONG(*scaledInteger(v, field.scale, type));
        break;
    case SQL_INT64:
        *reinterpret_cast<ISC_INT64*>(p) = *scaledInteger(v, field.scale, type);
        break;
    case SQL_FLOAT:
        *reinterpret_cast<float*>(p) = float(ValueConversion::toFloat(v));
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        *reinterpret_cast<double*>(p) = ValueConversion::toFloat(v);
        break;
    // Invalid results were routed to text, so dateTimeOf gives a valid date here; a DATE field
    // keeps only the date part.
    case SQL_TYPE_DATE:
        *reinterpret_cast<ISC_DATE*>(p) = encodeDate(dateTimeOf(v).date());
        break;
    case SQL_TYPE_TIME:
        *reinterpret_cast<ISC_TIME*>(p) = encodeTime(timeOf(v));
        break;
    case SQL_TIMESTAMP: {
        const QDateTime dt = dateTimeOf(v);
        auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(p);
        ts->timestamp_date = encodeDate(dt.date());
        ts->timestamp_time = encodeTime(dt.time());
        break;
    }
    case SQL_BOOLEAN:
        *reinterpret_cast<FB_BOOLEAN*>(p) = ValueConversion::toBoolean(v) ? FB_TRUE : FB_FALSE;
        break;
    case SQL_BLOB: {
        Status st;
        // The value is written as text when the blob subtype is 1 or the parameter is declared as
        // a memo, and as raw bytes otherwise.
        const bool textBlob = field.subType == 1 || hint == TFieldType::ftMemo;
        const QByteArray bytes =
            textBlob ? ValueConversion::toString(v).toUtf8() : ValueConversion::toBytes(v);
        auto* id = reinterpret_cast<ISC_QUAD*>(p);
        // createBlob writes the new blob id into the field, and that id is what the statement
        // receives.
        IBlob* blob = att->createBlob(&st, tra, id, 0, nullptr);
        try {
            // The value is written in chunks of at most kMaxSegment bytes; an empty value writes
            // no segment and closes an empty blob.
            for (int at = 0; at < bytes.size(); at += int(kMaxSegment)) {
                const int chunk = std::min<int>(int(kMaxSegment), bytes.size() - at);
                blob->putSegment(&st, unsigned(chunk), bytes.constData() + at);
            }
            blob->close(&st);
        } catch (...) {
            // If a write or the close throws, the blob is released before the exception goes on.
            blob->release();
            throw;
        }
        break;
    }
    case SQL_NULL:
        break; // "? is null": only the null flag matters
    default:
        // Any other field type raises an error naming its numeric type.
        throw EDatabaseError(QStringLiteral("Unsupported parameter type %1").arg(type));
    }
}

} // namespace FirebirdClient

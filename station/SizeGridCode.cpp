/*
 * Turns a collective box's sizes and pair counts into a size grid code. The product's range sizes
 * come from TSizeRangeTable, and the box's counts go into a scratch in-memory table; together they
 * make a text of two-digit counts, one per range size. That text is looked up among the stored
 * grid codes by a binary search over their sorted descriptions. When none fits, FirstFreeGridCode
 * picks a code, which is appended in memory only and written later by ApplyNewCode.
 */
#include "station/SizeGridCode.h"

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/TextRoutines.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

#include <QSet>

namespace {

const QString kSizeRanges = QStringLiteral("select COD_TA, DESC_TA from TABELA where NUM_TA='22'");
// The ordering by description matters: existingCode searches these rows as sorted text.
const QString kGridCodes = QStringLiteral("select * from TABELA\n"
                                          "where NUM_TA='28'\n"
                                          "order by DESC_TA");
const QString kCodTa = QStringLiteral("COD_TA");
const QString kDescTa = QStringLiteral("DESC_TA");
const QString kTam = QStringLiteral("TAM");
const QString kQtde = QStringLiteral("QTDE");

QStringList blankSeparated(const QString& text) {
    QStringList items;
    SepararTexto(text, QLatin1Char(' '), items);
    return items;
}

// Any text toInt rejects, such as "2a" or an empty item, raises EConvertError; negative numbers
// pass here and are skipped by the caller.
int pairCount(const QString& text) {
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return count;
}

// True for an empty text too, so a stored grid exactly as long as the searched text counts as
// equal.
bool onlyBlanksAndZeros(const QString& text) {
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- size ranges

void TSizeRangeTable::EnsureLoaded() {
    if (!Loaded())
        GetSistema().LoadClientDataSet(m_table, kSizeRanges);
}

std::optional<QString> TSizeRangeTable::Sizes(const QString& rangeCode) {
    EnsureLoaded();
    if (!m_table.Locate(kCodTa, rangeCode))
        return std::nullopt;
    return m_table.FieldByName(kDescTa).AsString().trimmed();
}

// ---------------------------------------------------------------- grid codes

TSizeGridCode::TSizeGridCode(TSizeRangeTable& ranges, QObject* parent, TSQLConnection* connection)
    : QObject(parent)
    , m_ranges(ranges)
    , m_sqlGrade(NewQuery(*this, "sqlGrade", kGridCodes))
    , m_dspGrade(NewProvider(*this, "dspGrade", *m_sqlGrade))
    , m_cdsGrade(NewClientDataSet(*this, "cdsGrade", *m_dspGrade))
    , m_cdsGradeCaixa(new TClientDataSet(this)) {
    if (connection)
        m_sqlGrade->SetSQLConnection(connection);
    // The search for an equal grid walks the descriptions in order; the
    // index keeps a code appended here in its place too.
    m_cdsGrade->SetIndexFieldNames(kDescTa);

    m_cdsGradeCaixa->setObjectName(QStringLiteral("cdsGradeCaixa"));
    m_cdsGradeCaixa->FieldDefs().Add(kTam, TFieldType::ftString, 3);
    m_cdsGradeCaixa->FieldDefs().Add(kQtde, TFieldType::ftInteger);
    m_cdsGradeCaixa->CreateDataSet();
    m_cdsGradeCaixa->SetLogChanges(false);
}

void TSizeGridCode::OpenGridCodes() {
    Reopen(*m_cdsGrade);
}

QString TSizeGridCode::ObterCodigoGrade(const QString& rangeCode, const QString& numeracaoCx,
                                        const QString& qtParesCx) {
    // The range is looked up first, so an unknown range warns and answers empty without touching
    // the box grid or the grid codes.
    const std::optional<QString> rangeSizes = m_ranges.Sizes(rangeCode);
    if (!rangeSizes) {
        Dialogs::Warning(QStringLiteral("Numeracao \"%1\" nao localizada.").arg(rangeCode));
        return {};
    }
    // The box grid is filled before the grid codes are opened, so an EConvertError leaves them as
    // they were. Example: sizes "33 34 35" with pairs "2 0 4" over range "33 34 35 36" make "02 00
    // 04".
    const QString text = gridText(*rangeSizes, fillBoxGrid(numeracaoCx, qtParesCx));
    // An open set is reused as it is, including a code an earlier call appended and ApplyNewCode
    // has not yet written.
    if (!m_cdsGrade->Active())
        OpenGridCodes();
    if (const std::optional<QString> code = existingCode(text))
        return *code;
    return newCode(text);
}

void TSizeGridCode::ApplyNewCode() {
    // Only pending changes are applied, so this does nothing after a call that found an existing
    // code.
    if (m_cdsGrade->Active() && m_cdsGrade->ChangeCount() > 0)
        m_cdsGrade->ApplyUpdates(0);
}

// The box's sizes with a pair count above zero, in the box's order; answers
// the last size taken (the box's largest), empty when none was.
QString TSizeGridCode::fillBoxGrid(const QString& numeracaoCx, const QString& qtParesCx) {
    m_cdsGradeCaixa->EmptyDataSet();
    const QStringList sizes = blankSeparated(numeracaoCx);
    const QStringList counts = blankSeparated(qtParesCx);
    QString largest;
    for (int i = 0; i < sizes.size(); ++i) {
        if (i >= counts.size())
            throw EConvertError(
                QStringLiteral("A caixa não informa a quantidade de pares do tamanho %1.").arg(sizes[i]));
        const int count = pairCount(counts[i]);
        // Zero or negative counts leave the size out, so boxCount reads it as zero.
        if (count <= 0)
            continue;
        m_cdsGradeCaixa->Append();
        m_cdsGradeCaixa->FieldByName(kTam).setAsString(sizes[i]);
        m_cdsGradeCaixa->FieldByName(kQtde).setAsInteger(count);
        m_cdsGradeCaixa->Post();
        // The last size posted wins whatever its value: with "33 34 35" and pairs "2 3 0" it is
        // "34".
        largest = m_cdsGradeCaixa->FieldByName(kTam).AsString();
    }
    return largest;
}

int TSizeGridCode::boxCount(const QString& size) {
    return m_cdsGradeCaixa->Locate(kTam, size) ? m_cdsGradeCaixa->FieldByName(kQtde).AsInteger() : 0;
}

// Two digits per size of the range, up to the box's largest size; sizes
// compare as texts, character code by character code.
QString TSizeGridCode::gridText(const QString& rangeSizes, const QString& largestSize) {
    QStringList counts;
    for (const QString& size : blankSeparated(rangeSizes)) {
        // The range must be in ascending text order, since the first size after the largest stops
        // the walk. With an empty largest size, any non-empty size is after it, so the text is
        // empty.
        if (QString::compare(size, largestSize, Qt::CaseSensitive) > 0)
            break;
        // Zero-padded to at least two digits; a count of 100 or more takes three.
        counts << QStringLiteral("%1").arg(boxCount(size), 2, 10, QLatin1Char('0'));
    }
    return counts.join(QLatin1Char(' '));
}

// A stored grid equal to the text, or longer with only zero counts after it.
std::optional<QString> TSizeGridCode::existingCode(const QString& text) const {
    const int desc = m_cdsGrade->FieldByName(kDescTa).Index();
    const int code = m_cdsGrade->FieldByName(kCodTa).Index();
    const int rows = m_cdsGrade->RecordCount();
    // First row whose description is not before the text, in index order
    // (where a null description reads as empty text, first of all).
    int row = 0;
    // Lower-bound binary search: row ends as the first index whose description is not less than
    // the text, or as rows when there is none.
    for (int end = rows; row < end;) {
        const int mid = row + (end - row) / 2;
        if (m_cdsGrade->RowValue(mid, desc).toString() < text)
            row = mid + 1;
        else
            end = mid;
    }
    // Descriptions starting with the text sort together right after that bound, so the first long
    // enough one that does not start with it ends the search.
    for (; row < rows; ++row) {
        const QString stored = m_cdsGrade->RowValue(row, desc).toString();
        if (stored.size() < text.size())
            continue;
        if (!stored.startsWith(text))
            return std::nullopt;
        // With text "02 00 04", a stored "02 00 04 00" matches because its rest " 00" is blanks
        // and zeros; "02 00 04 01" does not, and the walk goes on.
        if (onlyBlanksAndZeros(stored.mid(text.size())))
            return m_cdsGrade->RowValue(row, code).toString();
    }
    return std::nullopt;
}

QString TSizeGridCode::newCode(const QString& text) {
    const int codeField = m_cdsGrade->FieldByName(kCodTa).Index();
    QSet<QString> used;
    used.reserve(m_cdsGrade->RecordCount());
    // Codes are compared in upper case, so a stored "0a" also blocks "0A".
    for (int row = 0; row < m_cdsGrade->RecordCount(); ++row)
        used.insert(m_cdsGrade->RowValue(row, codeField).toString().toUpper());
    const QString code = FirstFreeGridCode([&used](const QString& c) { return used.contains(c); });
    if (code.isEmpty()) {
        Dialogs::Warning(QStringLiteral("Não foi possível criar novo código de grade."));
        return {};
    }
    m_cdsGrade->Append();
    // Post keeps the new row in memory only, for ApplyNewCode to write.
    m_cdsGrade->FieldByName(QStringLiteral("NUM_TA")).setAsString(QStringLiteral("28"));
    m_cdsGrade->FieldByName(kCodTa).setAsString(code);
    m_cdsGrade->FieldByName(kDescTa).setAsString(text);
    m_cdsGrade->Post();
    return code;
}

QString FirstFreeGridCode(const std::function<bool(const QString&)>& taken) {
    for (int n = 1; n <= 99; ++n) {
        const QString code = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!taken(code))
            return code;
    }
    static const QString digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // With 36 characters, two places give 1296 codes, three give 46656 and four give 1679616. The
    // two-place pass asks again for the numeric codes already tried.
    const int base = digits.size();
    for (int length = 2, combinations = base * base; length <= 4; ++length, combinations *= base) {
        QString code(length, QLatin1Char('0'));
        for (int i = 0; i < combinations; ++i) {
            // The first character varies slowest.
            for (int p = length - 1, rest = i; p >= 0; --p, rest /= base)
                code[p] = digits[rest % base];
            if (!taken(code))
                return code;
        }
    }
    return {};
}

#pragma once

#include "db/ClientDataSet.h"

#include <QObject>
#include <functional>
#include <optional>

class TDataSetProvider;
class TSQLConnection;
class TSQLQuery;

// The size ranges of the products (code table 22): each range code with its
// sizes in order, separated by blanks. The station window keeps one of these
// for its whole life and reads the table once.
class TSizeRangeTable {
public:
    // Reads the table through the system context on the first call; a load
    // that fails leaves it unread, so the next call tries again.
    void EnsureLoaded();
    bool Loaded() const { return m_table.Active(); }
    // The sizes of a range (exact code), blanks around them removed; nothing
    // when the code is not in the table.
    std::optional<QString> Sizes(const QString& rangeCode);

private:
    TClientDataSet m_table;
};

// The size grid code of a collective box (code table 28): the pair counts of
// the box per size of its product's range, as a code shared by every box
// with the same grid.
//
// Each box movement reopens the grid codes (OpenGridCodes) and then asks for
// its code inside its own transaction. A code made for a new grid is only
// appended to the table in memory; the caller writes it with ApplyNewCode
// inside that transaction, after the movement, so a rollback drops it too.
class TSizeGridCode : public QObject {
    Q_OBJECT
public:
    TSizeGridCode(TSizeRangeTable& ranges, QObject* parent = nullptr, TSQLConnection* connection = nullptr);

    // Reads the grid codes afresh.
    void OpenGridCodes();
    // The code of the box's grid: the box's sizes (NUMERACAO_CX) and pairs
    // per size (QTPARES_CX), both separated by blanks, over the sizes of its
    // product's range. Empty text, after a warning box, when the range is not
    // known or every code is taken. A pair count that is not a whole number,
    // or missing for a size, raises EConvertError.
    QString ObterCodigoGrade(const QString& rangeCode, const QString& numeracaoCx, const QString& qtParesCx);
    // Writes the code the last call made, if it made one; inside the
    // connection's transaction when one is open.
    void ApplyNewCode();

private:
    QString fillBoxGrid(const QString& numeracaoCx, const QString& qtParesCx);
    int boxCount(const QString& size);
    QString gridText(const QString& rangeSizes, const QString& largestSize);
    std::optional<QString> existingCode(const QString& text) const;
    QString newCode(const QString& text);

    TSizeRangeTable& m_ranges;
    TSQLQuery* m_sqlGrade;
    TDataSetProvider* m_dspGrade;
    TClientDataSet* m_cdsGrade;
    TClientDataSet* m_cdsGradeCaixa;
};

// The first code not taken, in the order new grid codes are given: "01" to
// "99", then two, three and four characters of 0-9 and A-Z in character-code
// order ("00" to "ZZZZ"). Empty when every one is taken. `taken` is asked
// with upper-case codes.
QString FirstFreeGridCode(const std::function<bool(const QString&)>& taken);

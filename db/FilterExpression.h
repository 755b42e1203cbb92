#pragma once

#include "db/FieldType.h"
#include "db/SQLResult.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// A client dataset's filter: conditions on the fields of a record, as the
// screens write them:
//   NOME = 'ANA'    upper(DESC_TT) like '%CAFE%'    not (A <> 1 or B is null)
// Comparisons = <> < > <= >=, like with % and _, is [not] null, and, or,
// not, parentheses, upper/lower/trim, quoted texts with doubled quotes,
// numbers, field names plain or in [brackets]. Text on one side is read as
// the type of the field on the other (dates as dd/mm/yyyy). A comparison
// with NULL, or with text that does not convert, is false.
class TFilterExpression {
public:
    struct TFieldInfo {
        int index = -1;
        TFieldType type = TFieldType::ftUnknown;
    };
    using TFieldLookup = std::function<std::optional<TFieldInfo>(const QString& name)>;

    TFilterExpression();
    ~TFilterExpression();
    TFilterExpression(const TFilterExpression&);
    TFilterExpression& operator=(const TFilterExpression&);

    // Raises EDatabaseError naming what is wrong with the text.
    static TFilterExpression Parse(const QString& text);

    bool IsEmpty() const { return m_root < 0; }
    // Resolves the field names; raises EDatabaseError for a name lookup
    // does not know.
    void Bind(const TFieldLookup& lookup);
    bool Matches(const TRow& values, Qt::CaseSensitivity cs) const;

    struct Node;

private:
    friend class TFilterParser;
    std::vector<Node> m_nodes;
    int m_root = -1;
};

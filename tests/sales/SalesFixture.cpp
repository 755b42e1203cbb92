/*
 * Writes test orders straight into the ERP database with SQL built by text substitution, and reads
 * a stored net price back. Pedido and Item place the caller's extra columns and values after their
 * fixed ones through comVirgula. Item also writes one size row holding all the pairs, plus any
 * package rows. PrecoLiquido turns a missing row or a null into -1.
 */
#include "tests/sales/SalesFixture.h"

#include "db/SQLQuery.h"
#include "db/Statements.h"

namespace SalesFixture {

namespace {

// An empty list gives an empty string, so no stray comma: "" stays "", "A, B" becomes ", A, B".
QString comVirgula(const QString& lista) {
    return lista.isEmpty() ? QString() : QStringLiteral(", ") + lista;
}

} // namespace

void Pedido(TSQLConnection& db, const QString& pedido, const QString& colunas, const QString& valores) {
    db.ExecuteDirect(QStringLiteral("insert into PEDVENDA (NUM_PV%1) values ('%2'%3)")
                         .arg(comVirgula(colunas), pedido, comVirgula(valores)));
}

void Item(TSQLConnection& db, const QString& pedido, const QString& item, double preco, double pares,
          const QString& colunas, const QString& valores, double bruto, int embalagens) {
    // Prices go in as fixed four-decimal literals, so 33.3333 is stored as written and never in
    // exponent form.
    db.ExecuteDirect(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PRECO_IT, PRECO_BRUTO_IT%1) "
                                    "values ('%2', '%3', %4, %5%6)")
                         .arg(comVirgula(colunas), pedido, item, QString::number(preco, 'f', 4),
                              QString::number(bruto, 'f', 4), comVirgula(valores)));
    // Every pair goes into the single size 35, so the item's quantity is exactly pares.
    db.ExecuteDirect(QStringLiteral("insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) "
                                    "values ('%1', '%2', '35', %3)")
                         .arg(pedido, item, QString::number(pares, 'f', 4)));
    // embalagens rows, each with only the keys; zero writes none.
    for (int i = 0; i < embalagens; ++i)
        db.ExecuteDirect(
            QStringLiteral("insert into ITENSPV_EMBALAGEM (PEDIDO_IT, ITEM_IT) values ('%1', '%2')")
                .arg(pedido, item));
}

double PrecoLiquido(TSQLConnection& db, const QString& pedido, const QString& item) {
    TOneShotQuery q(&db,
                    QStringLiteral("select PRLIQ_IT from ITENSPV where PEDIDO_IT = :P and ITEM_IT = :I"));
    q.ParamByName(QStringLiteral("P")).setAsString(pedido);
    q.ParamByName(QStringLiteral("I")).setAsString(item);
    q.Open();
    // No row and a null PRLIQ_IT both read as -1, which no computed net price here takes.
    if (q.Eof() || q.Fields(0).IsNull())
        return -1;
    return q.Fields(0).AsFloat();
}

} // namespace SalesFixture

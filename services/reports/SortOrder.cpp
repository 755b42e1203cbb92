/*
 * Turns the stored sort text ("fields;fields @DESC") into a field list plus a direction, turns it
 * back into text, and applies it to a client data set as a new local index. For example, Ler("a; b
 * @desc") gives fields {"a","b"} with descending set, and Texto then gives "a;b @DESC".
 * AplicarOrdem checks that every field exists before adding an index definition, and puts the
 * earlier index back when one is missing.
 */
#include "services/reports/SortOrder.h"

#include "db/ClientDataSet.h"
#include "services/reports/ReportLayout.h"

#include <QAtomicInt>

namespace {

const QString kDesc = QStringLiteral("@DESC");

} // namespace

TOrdemRelatorio TOrdemRelatorio::Ler(const QString& texto) {
    TOrdemRelatorio ordem;
    QString rest = texto;
    // "@DESC" anywhere in the text, in any case, makes the order descending. Every occurrence is
    // removed so that it never becomes a field name.
    ordem.decrescente = rest.contains(kDesc, Qt::CaseInsensitive);
    rest.remove(kDesc, Qt::CaseInsensitive);
    for (const QString& campo : rest.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!campo.trimmed().isEmpty())
            ordem.campos << campo.trimmed();
    return ordem;
}

QString TOrdemRelatorio::Texto() const {
    if (campos.isEmpty())
        return {};
    return campos.join(QLatin1Char(';')) + (decrescente ? QStringLiteral(" @DESC") : QString());
}

void AplicarOrdem(TClientDataSet& dataSet, const QString& ordem, const QString& nomeConjunto) {
    const TOrdemRelatorio parsed = TOrdemRelatorio::Ler(ordem);
    const QString previousName = dataSet.IndexName();
    const QString previousFields = dataSet.IndexFieldNames();
    // The index name is cleared before the empty check, so an empty order leaves no named index
    // active.
    dataSet.SetIndexName(QString());
    if (parsed.campos.isEmpty())
        return;
    const auto failed = [&] {
        return EReportError(
            QStringLiteral("Erro ao ordernar os campos \"%1\" do \"%2\".").arg(ordem, nomeConjunto));
    };
    for (const QString& campo : parsed.campos)
        if (!dataSet.FindField(campo)) {
            if (!previousName.isEmpty())
                dataSet.SetIndexName(previousName);
            else
                dataSet.SetIndexFieldNames(previousFields);
            throw failed();
        }
    // A counter, not a random number: two orders never share an index name.
    static QAtomicInt counter;
    QString name;
    do
        name = QStringLiteral("idxRelatorio_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
    while (dataSet.IndexDefs().Find(name));
    dataSet.IndexDefs().Add(name, parsed.campos.join(QLatin1Char(';')),
                            parsed.decrescente ? TIndexOptions(TIndexOption::ixDescending) : TIndexOptions());
    dataSet.SetIndexName(name);
}

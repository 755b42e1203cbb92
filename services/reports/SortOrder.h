#pragma once

#include <QString>
#include <QStringList>

class TClientDataSet;

// A sort order as layouts store it: field names separated by ";",
// optionally followed by " @DESC", which makes the whole order descending.
struct TOrdemRelatorio {
    QStringList campos;
    bool decrescente = false;

    static TOrdemRelatorio Ler(const QString& texto);
    // "A;B @DESC"; empty text when there are no fields.
    QString Texto() const;
};

// Sorts the data set by the order through a local index of a name no other
// index of it has (clears the index name first; an empty order stops
// there). EReportError "Erro ao ordernar os campos ..." when a field does
// not exist; the data set then keeps its previous order.
void AplicarOrdem(TClientDataSet& dataSet, const QString& ordem, const QString& nomeConjunto);

#pragma once

#include "db/SQLConnection.h"

#include <QString>

// Orders written straight into a test's ERP database.
namespace SalesFixture {

// A PEDVENDA row: columns and values in SQL ("DESCTO_PV, PDESCTO_TAB_PV", "10, 5").
void Pedido(TSQLConnection& db, const QString& pedido, const QString& colunas = {},
            const QString& valores = {});

// An ITENSPV row at the net price preco (and the gross price bruto) with
// pares pairs in one size and embalagens package rows; more columns and
// values of ITENSPV may follow.
void Item(TSQLConnection& db, const QString& pedido, const QString& item, double preco, double pares,
          const QString& colunas = {}, const QString& valores = {}, double bruto = 0, int embalagens = 0);

// PRLIQ_IT of an item; a null reads as -1.
double PrecoLiquido(TSQLConnection& db, const QString& pedido, const QString& item);

} // namespace SalesFixture

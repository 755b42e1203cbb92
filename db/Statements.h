#pragma once

#include "db/SQLQuery.h"

#include <QString>

class QObject;
class TClientDataSet;
class TDataSetProvider;
class TSQLConnection;

// The one way a module declares its statements. Every statement text is a
// named constant near the top of the file that runs it; the module's
// constructor makes its components from them, each owned by the module and
// named as the module refers to it (tests and the statement dump find them
// by that name):
//
//   const QString kTipoPedido = QStringLiteral("select p.tipo_pv from pedvenda p where p.num_pv = :pedido");
//   ...
//   , sqlTipoPedido(NewQuery(*this, "sqlTipoPedido", kTipoPedido))
//
// A query whose text is composed at run time is made without one.
// An edited result is a query, its provider and a client dataset:
//
//   , sqlMovEst(NewQuery(*this, "sqlMovEst", kMovEst))
//   , dspMovEst(NewProvider(*this, "dspMovEst", *sqlMovEst))
//   , cdsMovEst(NewClientDataSet(*this, "cdsMovEst", *dspMovEst))
//
// The components take their connection from the module's owner
// (TSistema::ConnectDataModule / ConnectForm) or from AttachConnection.
//
// A statement that one call runs and forgets (a service's look-up, a
// parameter write) is a TOneShotQuery on the connection the call names,
// its text a named constant all the same:
//
//   TOneShotQuery q(&MainConnection(), kDataServidor);
//   q.Open();

TSQLQuery* NewQuery(QObject& owner, const char* name, const QString& sql = {});
TDataSetProvider* NewProvider(QObject& owner, const char* name, TSQLQuery& query);
// The client dataset of the provider, its parameters already fetched.
TClientDataSet* NewClientDataSet(QObject& owner, const char* name, TDataSetProvider& provider);

// A query that lives for one call only, owned by nobody.
class TOneShotQuery : public TSQLQuery {
public:
    TOneShotQuery(TSQLConnection* connection, const QString& sql) : TSQLQuery(nullptr, connection) {
        SetSQL(sql);
    }
};

// Runs the statement again with the current parameters: what another
// station committed since the last opening is seen.
void Reopen(TSQLQuery& query);
void Reopen(TClientDataSet& dataSet);

#pragma once

#include <QObject>

class TSQLConnection;

// A data component that runs its statements on a connection it is given:
// queries, stored procedures, client datasets, check lists, search editors.
class IConnectable {
public:
    virtual ~IConnectable() = default;
    virtual void SetSQLConnection(TSQLConnection* connection) = 0;
};

// Gives the connection to every data component among the descendants of a
// form or data module, whatever its type, so the caller knows no widgets.
inline void AttachConnection(QObject& owner, TSQLConnection* connection) {
    const QList<QObject*> children = owner.findChildren<QObject*>();
    for (QObject* child : children)
        if (auto* connectable = dynamic_cast<IConnectable*>(child))
            connectable->SetSQLConnection(connection);
}

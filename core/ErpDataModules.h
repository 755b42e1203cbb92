#pragma once

#include <QObject>

// A shared look-up module of the wider ERP (registers, types, production,
// finance, stock, invoicing). The system context creates one of each at
// start-up under its ERP name (dmIBCadastros ...) and gives the main
// connection to whatever data components it holds; this program adds none.
class TErpDataModule : public QObject {
    Q_OBJECT
public:
    TErpDataModule(QObject* owner, const QString& name);
};

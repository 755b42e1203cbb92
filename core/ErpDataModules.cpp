/*
 * Gives each ERP data module the object name it was created with.
 */
#include "core/ErpDataModules.h"

TErpDataModule::TErpDataModule(QObject* owner, const QString& name) : QObject(owner) {
    setObjectName(name);
}

#pragma once

#include "TempDatabase.h"

#include <QTemporaryDir>

// An installation folder for one test: SORVANE_HOME names a temporary
// folder holding the files written into it. The system context and its
// hooks are reset when the folder is made and when it goes, so every test
// starts from a process with no context.
class SistemaHome {
public:
    explicit SistemaHome(const QString& parametros = {});
    ~SistemaHome();
    SistemaHome(const SistemaHome&) = delete;
    SistemaHome& operator=(const SistemaHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& name, const QString& text) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
};

// A started system context (connections configured, modules created) on a
// fresh ERP database and access database, with the Devart Firebird 3 set-up
// the demo installation uses. extraSettings are appended to Parametros.ini.
class SistemaOnDatabase {
public:
    explicit SistemaOnDatabase(const QString& extraSettings = {});

    ErpDatabase erp;
    TempDatabase access;
    SistemaHome home;
};

// The access database's script.
QString AccessScript();

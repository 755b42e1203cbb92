#pragma once

#include <QObject>

class TSQLConnection;
class TSQLQuery;

// The access data module: connections to the access database (users,
// groups, branch permissions) and to the user database, and the look-ups on
// them. Paths come from [Paths] ACESSO (MONO: expanded) and USER (as
// written); the driver set-up follows the database kind:
//   InterBase       both connections with dialect 1, connLogin opened at once;
//   DevartFireBird  both through the Devart set-up, opened on first use;
//   FireBird        both like the main connections of that kind, dialect 3;
//   anything else   both left unconfigured.
// A failure while setting up (the access database unreachable) is shown in
// the "Erro" box and the module stays without its connection, so start-up
// goes on.
class TdmIbAcesso : public QObject {
    Q_OBJECT
public:
    explicit TdmIbAcesso(QObject* owner);

    // Reopens sqlUsu on the users called exactly this (a quoted literal).
    void UsuarioPorNome(const QString& nome);

    TSQLConnection* connLogin;
    TSQLConnection* connUser;
    TSQLQuery* sqlUsu;             // users by name, parameter NOME
    TSQLQuery* sqlFilialUsu;       // branch permissions, by user
    TSQLQuery* sqlCodGrupoUsuario; // group code by description, parameter DESC_GRUPO

private:
    void setUpConnections();
};

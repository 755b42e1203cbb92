#pragma once

#include "services/maker/MakerReplies.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace Net {
class THttpClient;
}

// The maker's web API ([Servicos] ApiFabricante, over HTTPS). Its two pairs
// of client credentials and the salt of the company key are deployment
// secrets, section [ApiFabricante] of Segredos.ini.

struct TCredenciaisOru {
    QString clientId;
    QString clientSecret;
};

namespace SegredosOru {
// The first pair (version 1: the ticket forms, the tracker users).
TCredenciaisOru ParTickets();
// The second pair (version 2: the registry update).
TCredenciaisOru ParConsulta();
// The salt of the company key.
QString SalChaveEmpresa();
} // namespace SegredosOru

// The version-1 token client: asks for a token and keeps it until it
// expires. The validity is kept in UTC on the program's clock, so a change
// to or from daylight-saving time cannot stretch or cut it.
class THttpOru {
public:
    THttpOru(QString clientId, QString clientSecret);
    explicit THttpOru(const TCredenciaisOru& credenciais)
        : THttpOru(credenciais.clientId, credenciais.clientSecret) {}

    // A token valid now, asked for when there is none or the kept one is
    // past its validity (strictly later; at the moment itself it is still
    // used). ESistemaError with the service's text when refused; after a
    // failure the next call asks again.
    QString ObterToken();
    // One token request; Erro empty on success. A transport failure or an
    // error status without the service's own reason is raised.
    void GerarToken(QString& Erro);

    const QDateTime& Validade() const { return FValidade; }

private:
    QString FClientId;
    QString FClientSecret;
    QString FToken;
    QDateTime FValidade; // UTC
};

// "Erro ao gerar o Token da Calvora Sistemas\r\r" + the service's reason.
QString ErroGerarToken(const QString& motivo);

// The version-2 company operations. Made on the user-interface thread with
// what identifies the company (base address, company code, user, salt), so
// a worker thread can take a copy and needs no settings of its own. Each
// call uses the HTTP client its caller owns; bodies come back as text, an
// error body too. Transport failures and error statuses raise.
class TApiEmpresa {
public:
    TApiEmpresa(QString base, QString codEmpresa, QString usuario, QString sal);
    // From the installation: [Servicos] ApiFabricante, the system's company
    // and user, the salt of Segredos.ini.
    static TApiEmpresa DaInstalacao();

    QString SolicitarTokenApi(Net::THttpClient& http, const TCredenciaisOru& credenciais) const;
    // The balance's body: the remaining credits as a plain number.
    QString ConsultarSaldoEmpresa(Net::THttpClient& http, const QString& token) const;
    // The consultation's body (a JSON document); cnpj as the caller has it.
    QString ConsultarDadosEmpresa(Net::THttpClient& http, const QString& token, const QString& cnpj) const;
    // The company key of today (the program's clock).
    QString ChaveEmpresa() const;

    const QString& CodEmpresa() const { return m_codEmpresa; }
    const QString& Usuario() const { return m_usuario; }

private:
    QString m_base;
    QString m_codEmpresa;
    QString m_usuario;
    QString m_sal;
};

// "access_token" of a version-2 token answer; ESistemaError with the
// service's reason when it holds none.
QString TokenDaResposta(const QString& body);

// The issue tracker's users the maker's API lists, optionally only those
// whose name holds nome, with a token of oru (made with the first pair).
// Errors: "Erro na Requisição - " + caption + "\r" + the status line.
QVector<TUsuarioTracker> ListarUsuariosTracker(THttpOru& oru, const QString& caption,
                                               const QString& nome = {});

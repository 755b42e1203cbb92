#pragma once

#include "services/maker/HttpOru.h"
#include "services/registry/ConsultaReceita.h"

#include <QMetaType>
#include <QThread>

// One registry consultation: the request, the answer kept in the temp
// folder while it is read (deleted when read, kept as an error file with
// the error when not), the fields read.

struct TPedidoConsulta {
    TApiEmpresa api;
    QString token;
    QString cnpj;  // as the registration holds it; its digits are sent
    QString pasta; // where the answer files go
};

struct TResultadoConsulta {
    TDadosReceita dados; // what was read; the rest empty
    QString erro;        // empty on success
    QString arquivoErro; // the error file left behind
};
Q_DECLARE_METATYPE(TResultadoConsulta)

// The installation's temp folder, "temp" beside the settings.
QString PastaConsultas();

// Runs the consultation on the calling thread with an HTTP client of its own
// (a network manager belongs to the thread that made it). Never raises: a
// failure comes back in erro.
TResultadoConsulta ExecutarConsulta(const TPedidoConsulta& pedido);

// The consultation on a thread of its own, which frees itself when done.
// Concluida reaches its receiver on the receiver's thread; a receiver that
// was destroyed meanwhile is simply not called (Qt drops the connection).
class TConsultaThread : public QThread {
    Q_OBJECT
public:
    // start() runs it; the object deletes itself after it ends.
    explicit TConsultaThread(TPedidoConsulta pedido);

signals:
    void Concluida(const TResultadoConsulta& resultado);

protected:
    void run() override;

private:
    TPedidoConsulta m_pedido;
};

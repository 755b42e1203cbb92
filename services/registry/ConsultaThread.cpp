#include "services/registry/ConsultaThread.h"

#include "core/AppFolder.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/ServiceEndpoints.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

// The moment as a day count since 30/12/1899 with the time as its fraction,
// five decimals, the locale's decimal separator.
QString carimbo() {
    const QDateTime agora = Clock::Now();
    const double dias = double(QDate(1899, 12, 30).daysTo(agora.date())) +
                        double(agora.time().msecsSinceStartOfDay()) / 86400000.0;
    return QString::number(dias, 'f', 5).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

void gravar(const QString& arquivo, const QByteArray& conteudo) {
    QFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(conteudo) != conteudo.size())
        throw ESistemaError(
            QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, file.errorString()));
}

} // namespace

QString PastaConsultas() {
    return QDir(AppFolder::Path()).filePath(QStringLiteral("temp"));
}

TResultadoConsulta ExecutarConsulta(const TPedidoConsulta& pedido) {
    TResultadoConsulta resultado;
    // Only digits reach the file names and the request.
    const QString cnpj = SomenteDigitos(pedido.cnpj);
    const QString prefixo = QDir(pedido.pasta).filePath(QStringLiteral("ConsultaSintegra-"));
    QByteArray corpo;
    QString arquivo;
    try {
        if (!QDir().mkpath(pedido.pasta))
            throw ESistemaError(QStringLiteral("Não foi possível criar a pasta %1.").arg(pedido.pasta));
        if (cnpj.isEmpty())
            throw ESistemaError(QStringLiteral("O cadastro não tem CNPJ para consultar."));
        const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
        corpo = pedido.api.ConsultarDadosEmpresa(*http, pedido.token, cnpj).toUtf8();
        arquivo = prefixo + cnpj + QLatin1Char('-') + carimbo() + QStringLiteral(".txt");
        gravar(arquivo, corpo);
        LerConsulta(corpo, resultado.dados);
        QFile::remove(arquivo);
        return resultado;
    } catch (const Exception& e) {
        resultado.erro = e.message();
    } catch (const std::exception& e) {
        resultado.erro = QString::fromLocal8Bit(e.what());
    }
    // The error file holds the answer and the error; the plain one goes.
    if (!arquivo.isEmpty())
        QFile::remove(arquivo);
    resultado.arquivoErro =
        prefixo + QStringLiteral("ERRO-") + cnpj + QLatin1Char('-') + carimbo() + QStringLiteral(".txt");
    QFile file(resultado.arquivoErro);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(corpo + "\r\n" + resultado.erro.toUtf8() + "\r\n");
    else
        resultado.arquivoErro.clear();
    return resultado;
}

TConsultaThread::TConsultaThread(TPedidoConsulta pedido) : m_pedido(std::move(pedido)) {
    qRegisterMetaType<TResultadoConsulta>();
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // A program that quits while a consultation runs waits for it (its
    // request has a time-out) instead of tearing Qt down under the worker.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { wait(); });
}

void TConsultaThread::run() {
    emit Concluida(ExecutarConsulta(m_pedido));
}

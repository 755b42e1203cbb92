/*
 * Downloads the enabled items of Arquivos one at a time, each on its own QThread, into the paths
 * given by CaminhoDestino. IniciarDownload resolves the server address and calls proximo. proximo
 * skips disabled items, settles at once any item that needs no download, and otherwise starts a
 * thread that runs baixar. The thread queues concluido back to the list's thread, which joins the
 * thread, stores the result and moves on. A non-null m_thread marks a transfer in progress and
 * makes a second IniciarDownload return.
 */
#include "services/taxcodes/DownloadList.h"

#include "core/AppFolder.h"
#include "core/Exceptions.h"
#include "core/ServiceEndpoints.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {

// A file of the table is small; a server that stalls this long is down.
constexpr int kTimeoutMs = 60000;

TResultadoDownload baixar(int indice, const TKxDownloadItem& item, const QString& url,
                          TKxDownloadList* lista) {
    TResultadoDownload r{item.Arquivo, TKxDownloadList::CaminhoDestino(item), false, false, QString()};
    try {
        const QFileInfo destino(r.destino);
        if (!QDir().mkpath(destino.absolutePath()))
            throw ESistemaError(
                QStringLiteral("Não foi possível criar a pasta %1.").arg(destino.absolutePath()));
        // The client lives on this thread: its event loop runs here.
        const std::unique_ptr<Net::THttpClient> cliente = ServiceEndpoints::NewClient();
        // The whole response body is held in memory before anything is written.
        const Net::THttpResult resposta = cliente->Send(Net::THttpRequest::Get(url).Timeout(kTimeoutMs));
        if (!resposta.Ok())
            throw ESistemaError(Net::Errors::RequestFailed(item.Arquivo, resposta));
        const QByteArray tamanho = resposta.Header("Content-Length");
        // The length check only runs when the header is present. For example, a header of "1000"
        // with a 900-byte body throws.
        if (!tamanho.isEmpty() && tamanho.toLongLong() != resposta.body.size())
            throw ESistemaError(QStringLiteral("Download incompleto de %1: %2 de %3 bytes.")
                                    .arg(item.Arquivo)
                                    .arg(resposta.body.size())
                                    .arg(QString::fromLatin1(tamanho)));
        const qint64 bytes = resposta.body.size();
        // Queued because this code runs on the worker thread. It reports each file once, as
        // complete.
        QMetaObject::invokeMethod(
            lista, [lista, indice, bytes] { emit lista->OnProgress(indice, bytes, bytes); },
            Qt::QueuedConnection);
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier copy
        // of the file in place.
        QSaveFile arquivo(r.destino);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(resposta.body) != bytes || !arquivo.commit())
            throw ESistemaError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                    .arg(r.destino, arquivo.errorString()));
        r.baixado = true;
    } catch (const Exception& e) {
        r.erro = e.message();
    }
    return r;
}

} // namespace

QString TKxDownloadItem::Nome() const {
    return Arquivo.isEmpty() ? QStringLiteral("Novo arquivo") : Arquivo;
}

TKxDownloadList::TKxDownloadList(QObject* owner) : QObject(owner) {}

// Waits for a running thread, because the function on that thread uses this object.
TKxDownloadList::~TKxDownloadList() {
    if (m_thread)
        m_thread->wait();
}

// For example, Destino "%APP%\tabela_tipi\", Arquivo "TIPI.CSV" and application path "/opt/app"
// give "/opt/app//tabela_tipi/TIPI.CSV", which cleanPath turns into
// "/opt/app/tabela_tipi/TIPI.CSV". Any folder in Arquivo is dropped.
QString TKxDownloadList::CaminhoDestino(const TKxDownloadItem& item) {
    QString pasta = item.Destino;
    pasta.replace(QRegularExpression(QStringLiteral("%APP%"), QRegularExpression::CaseInsensitiveOption),
                  AppFolder::Path() + QLatin1Char('/'));
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return QDir::cleanPath(
        pasta + QFileInfo(QString(item.Arquivo).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
}

void TKxDownloadList::IniciarDownload() {
    if (m_thread)
        return;
    m_resultados.clear();
    m_atual = -1;
    try {
        m_url = UrlServidor.isEmpty()
                    ? ServiceEndpoints::Address(ServiceEndpoints::TService::ServidorArquivos)
                    : UrlServidor;
    } catch (const Exception& e) {
        // Without a server every enabled file fails with the reason.
        for (const TKxDownloadItem& item : Arquivos)
            if (item.Enabled)
                m_resultados << TResultadoDownload{item.Arquivo, CaminhoDestino(item), false, false,
                                                   e.message()};
        // Queued so that OnDownloadComplete reaches its receivers after IniciarDownload returns,
        // just as it does on the normal path.
        QMetaObject::invokeMethod(
            this, [this] { emit OnDownloadComplete(); }, Qt::QueuedConnection);
        return;
    }
    proximo();
}

void TKxDownloadList::proximo() {
    do
        ++m_atual;
    while (m_atual < Arquivos.size() && !Arquivos[m_atual].Enabled);
    if (m_atual >= Arquivos.size()) {
        emit OnDownloadComplete();
        return;
    }
    const TKxDownloadItem item = Arquivos[m_atual];
    // An item with no name or destination, or a tdBaixarInexistente item whose file already
    // exists, is settled here without a thread. With m_thread null, concluido does not wait.
    // Consecutive items like this recurse through proximo and concluido.
    if (item.Arquivo.isEmpty() || item.Destino.isEmpty() ||
        (item.Tipo == TTipoDownload::tdBaixarInexistente && QFileInfo::exists(CaminhoDestino(item)))) {
        concluido(TResultadoDownload{item.Arquivo, CaminhoDestino(item), false, true, QString()});
        return;
    }
    QString base = m_url;
    // Trailing slashes are removed and the file name is percent-encoded with '/' kept; for
    // example, "LISTA NCM.csv" becomes "LISTA%20NCM.csv".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString url =
        base + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(item.Arquivo, "/"));
    const int indice = m_atual;
    m_thread = QThread::create([this, indice, item, url] {
        const TResultadoDownload r = baixar(indice, item, url, this);
        QMetaObject::invokeMethod(
            this, [this, r] { concluido(r); }, Qt::QueuedConnection);
    });
    // The thread object deletes itself once it finishes, and concluido clears the pointer to it.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

void TKxDownloadList::concluido(const TResultadoDownload& resultado) {
    if (m_thread) {
        // The queued call can run before the thread function has fully returned, so the thread is
        // joined before the next one starts.
        m_thread->wait();
        m_thread = nullptr;
    }
    m_resultados << resultado;
    proximo();
}

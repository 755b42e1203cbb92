/*
 * Builds one TChangeLogWriter with fixed cut and time options on construction, then forwards the
 * server-time read and each change-log row to it, adding the stored login name as the user.
 */
#include "core/UDmLog.h"

#include "core/ChangeLogWriter.h"

#include <QDateTime>

TdmLog::TdmLog(QObject* owner, const QString& usuario, TSQLConnection* connection)
    : QObject(owner)
    , m_writer(new TChangeLogWriter(
          this, {TChangeLogWriter::Cut::KeyUserValues, TChangeLogWriter::Time::Connection}, connection))
    , m_usuario(usuario) {
    setObjectName(QStringLiteral("dmLog"));
}

QDateTime TdmLog::DataServidor() {
    return m_writer->DataServidor();
}

void TdmLog::GravarLog(const QString& chave, const QString& arq, const QString& campo, const QString& vrAnt,
                       const QString& vrAtu) {
    m_writer->GravarLog(chave, arq, campo, m_usuario, vrAnt, vrAtu);
}

#include "Exception.h"

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

EDatabaseError::EDatabaseError(QString message, long gdsCode, int sqlCode)
    : Exception(std::move(message)), m_gdsCode(gdsCode), m_sqlCode(sqlCode) {}

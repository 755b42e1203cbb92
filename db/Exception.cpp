/*
 * Builds the program's exceptions and sorts database errors by their Firebird status code, so
 * callers can tell duplicate keys, update conflicts and lost connections apart without reading
 * server text.
 */
#include "db/Exception.h"

#include <ibase.h>

// m_utf8 can be built from m_message because m_message is declared first; what() returns a pointer
// into m_utf8, valid while the exception lives.
Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

EDatabaseError::EDatabaseError(QString message, long gdsCode, int sqlCode)
    : Exception(std::move(message)), m_gdsCode(gdsCode), m_sqlCode(sqlCode) {}

bool EDatabaseError::IsDuplicateKey() const {
    return m_gdsCode == isc_no_dup || m_gdsCode == isc_unique_key_violation;
}

EDatabaseError EDatabaseError::UpdateConflict(const QString& message) {
    return EDatabaseError(message, isc_update_conflict);
}

bool EDatabaseError::IsUpdateConflict() const {
    // an update conflict is reported as isc_deadlock, followed by isc_update_conflict
    return m_gdsCode == isc_deadlock || m_gdsCode == isc_update_conflict;
}

bool EDatabaseError::IsConnectionLost() const {
    switch (m_gdsCode) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_net_connect_listen_err:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
        return true;
    default:
        return false;
    }
}

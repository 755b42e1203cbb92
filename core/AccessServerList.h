#pragma once

#include "core/ConnectionManager.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// One company of the access server's list, with its databases in list order.
struct TCompanyInfo {
    int code = 0;
    QString name;
    QVector<TDatabaseInfo> databases;
};

// The access server's answer, outside bytes read strictly: a failure gives
// its reason and no partial result.
namespace AccessServerList {

constexpr int kKeyTableSize = 4096;
// The longest list text accepted once inflated: a small stream that would
// unpack to gigabytes fails instead.
constexpr int kMaxTextSize = 16 * 1024 * 1024;

// The body: start index into the key table (0-4095) and text length n,
// both 32-bit little-endian, then a zlib stream; each of the first n
// inflated bytes XOR the key table's byte at the index, which wraps after
// 4095, is one single-byte (Windows-1252) character. A count larger than
// the inflated text, an index out of range or a damaged stream fail.
bool DecodeResponse(const QByteArray& body, const QByteArray& keyTable, QString* text, QString* error);

// The list text: a JSON array of companies {"codigo", "nome", "bancos"},
// each database {"id", "host", "password", "type", "description",
// "parent"}. A member missing or of another type anywhere fails the whole
// list.
bool ParseDatabases(const QString& text, QVector<TCompanyInfo>* companies, QString* error);

// "G", "A", "O", "C", "F", "X"; any other text is G.
TDatabaseInfoKind KindOf(const QString& letter);

} // namespace AccessServerList

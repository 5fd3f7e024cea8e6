#pragma once

#include "app/AccountList.h"

#include <QFuture>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>

namespace pelmora {

class RestClient;

// The emergency-return records of today ("returnTrips"), for the queue counts, and the recording
// of a new attempt. QML calls getEmergencyReturnRecordList and createEmergencyReturnRecord, which
// return Promises rejected with the service's msg.
class RecordStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonArray list READ list NOTIFY listChanged)
public:
    // Milliseconds since 1970 of 00:00 local time today.
    using StartOfToday = std::function<qint64()>;
    // The fields a new record carries, and no others.
    static const QStringList &recordKeys();
    static qint64 localStartOfToday();

    explicit RecordStore(RestClient &rest, StartOfToday startOfToday = &RecordStore::localStartOfToday,
                         QObject *parent = nullptr);

    QJsonArray list() const { return m_list.records(); }
    // The signed-in account changed: the list empties until it is asked for again.
    void forgetAccount() { m_list.forgetAccount(); }

    // `list` := the records of today; completes with them.
    QFuture<QJsonArray> requestRecordList();
    // Sends only the record keys of record.
    QFuture<void> createRecord(const QJsonObject &record);

    Q_INVOKABLE QJSValue getEmergencyReturnRecordList();
    Q_INVOKABLE QJSValue createEmergencyReturnRecord(const QJsonObject &record);

signals:
    void listChanged();

private:
    RestClient &m_rest;
    StartOfToday m_startOfToday;
    AccountList m_list{[this] { Q_EMIT listChanged(); }};
};

} // namespace pelmora

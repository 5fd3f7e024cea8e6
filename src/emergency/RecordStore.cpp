/*
 * Fetches the return-trip records that started today and posts new ones, both through the
 * RestClient. A fetch takes a ticket from the account list when it is sent and hands it back with
 * the records, which ties the answer to the moment of asking. Posting leaves the list alone, so a
 * new record shows up there only with the next requestRecordList. The two QML calls wrap the same
 * futures as Promises.
 */
#include "emergency/RecordStore.h"

#include "app/JsPromise.h"
#include "app/Pending.h"
#include "service/Endpoints.h"
#include "service/RequestUtils.h"
#include "service/RestClient.h"

#include <QDateTime>

namespace pelmora {

// createRecord filters by this list: a field that a caller adds to its record reaches the service
// only if its key stands here too.
const QStringList &RecordStore::recordKeys()
{
    static const QStringList keys{QStringLiteral("droneId"),  QStringLiteral("homeLng"),    QStringLiteral("homeLat"),
                                  QStringLiteral("lostLng"),  QStringLiteral("lostLat"),    QStringLiteral("lostHeight"),
                                  QStringLiteral("trainType"), QStringLiteral("teacherId"), QStringLiteral("studentId")};
    return keys;
}

qint64 RecordStore::localStartOfToday()
{
    return QDate::currentDate().startOfDay().toMSecsSinceEpoch();
}

RecordStore::RecordStore(RestClient &rest, StartOfToday startOfToday, QObject *parent)
    : QObject(parent), m_rest(rest), m_startOfToday(std::move(startOfToday))
{
}

QFuture<QJsonArray> RecordStore::requestRecordList()
{
    RequestOptions options;
    options.query.addQueryItem(QStringLiteral("pageNum"), QStringLiteral("1"));
    options.query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("99999"));
    // Asked anew for each request, so a program left running past midnight fetches the new day.
    options.query.addQueryItem(QStringLiteral("startTimeBegin"), QString::number(m_startOfToday()));
    return thenAlive(m_rest.getInstance(true).get(endpoints::ReturnTrips, options), this, [this, ticket = m_list.ticket()](const QJsonObject &body) {
        // A body without "data" or "records" reads as an empty array: the fetch then succeeds with
        // no records.
        const QJsonArray records = body.value(QLatin1String("data")).toObject().value(QLatin1String("records")).toArray();
        m_list.set(ticket, records);
        return records;
    });
}

QFuture<void> RecordStore::createRecord(const QJsonObject &record)
{
    // The answer's body is dropped; a failure skips this step and stays in the returned future for
    // the caller.
    return m_rest.getInstance(true).post(endpoints::ReturnTrips, pickKeys(record, recordKeys())).then([](const QJsonObject &) {});
}

QJSValue RecordStore::getEmergencyReturnRecordList() { return jsPromise(qjsEngine(this), requestRecordList()); }

QJSValue RecordStore::createEmergencyReturnRecord(const QJsonObject &record)
{
    return jsPromise(qjsEngine(this), createRecord(record));
}

} // namespace pelmora

/*
 * Fetches the students from the REST service and stores them in the list that QML reads; the same
 * records complete the caller's future or Promise.
 */
#include "emergency/StudentStore.h"

#include "app/JsPromise.h"
#include "app/Pending.h"
#include "service/Endpoints.h"
#include "service/RestClient.h"

#include <QJsonObject>

namespace pelmora {

StudentStore::StudentStore(RestClient &rest, QObject *parent) : QObject(parent), m_rest(rest) {}

QFuture<QJsonArray> StudentStore::requestStudentList()
{
    // The ticket is taken when the request is made, not when the answer arrives, so the list is
    // told which request the records belong to.
    return thenAlive(m_rest.getInstance(true).get(endpoints::Students), this, [this, ticket = m_list.ticket()](const QJsonObject &body) {
        // If data or records is missing or of another type, the chain yields an empty array and
        // not an error.
        const QJsonArray records = body.value(QLatin1String("data")).toObject().value(QLatin1String("records")).toArray();
        m_list.set(ticket, records);
        return records;
    });
}

QJSValue StudentStore::getStudentList() { return jsPromise(qjsEngine(this), requestStudentList()); }

} // namespace pelmora

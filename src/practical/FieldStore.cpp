/*
 * Wraps the airfield endpoints of the REST service and caches the last list and the current
 * record. Each C++ operation returns a future, and the QML overloads convert their arguments, call
 * it and wrap the future in a Promise. Creating, updating or deleting changes neither cached
 * value, so a caller must request the list or detail again to see the result.
 */
#include "practical/FieldStore.h"

#include "app/JsPromise.h"
#include "app/Pending.h"
#include "service/Endpoints.h"
#include "service/RequestUtils.h"
#include "service/RestClient.h"

#include <QJSEngine>

namespace pelmora {

namespace {

RequestOptions withId(const QVariant &id)
{
    RequestOptions options;
    options.pathValues = {id.toString()};
    return options;
}

// A value that is not an object converts to an empty map, and so to an empty JSON object.
QJsonObject toObject(const QJSValue &value)
{
    return QJsonObject::fromVariantMap(value.toVariant().toMap());
}

// Drops the reply's body. A failed reply skips the continuation, so the failure still reaches the
// caller.
QFuture<void> accepted(QFuture<QJsonObject> reply)
{
    return reply.then([](const QJsonObject &) {});
}

} // namespace

const QStringList &FieldStore::recordKeys()
{
    static const QStringList keys{QStringLiteral("name"),       QStringLiteral("envGradeId"),
                                  QStringLiteral("licenseGradeId"), QStringLiteral("circle1Lng"),
                                  QStringLiteral("circle1Lat"), QStringLiteral("circle2Lng"),
                                  QStringLiteral("circle2Lat"), QStringLiteral("imageUrl")};
    return keys;
}

FieldStore::FieldStore(RestClient &rest, QObject *parent) : QObject(parent), m_rest(rest) {}

QFuture<QJsonObject> FieldStore::requestFields()
{
    RequestOptions options;
    options.query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("9999"));
    // The ticket is taken when the request is made, not when the answer arrives, so the list can
    // tell an answer that belongs to an earlier account.
    return thenAlive(m_rest.getInstance(true).get(endpoints::Airfields, options), this, [this, ticket = m_list.ticket()](const QJsonObject &body) {
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        const QJsonArray records = data.value(QLatin1String("records")).toArray();
        m_list.set(ticket, records);
        return data;
    });
}

QFuture<QJsonObject> FieldStore::getFieldDetail(const QVariant &id)
{
    return thenAlive(m_rest.getInstance(true).get(endpoints::Airfield, withId(id)), this, [this](const QJsonObject &body) {
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        // Goes through the setter, so a record equal to the current one emits nothing.
        updateFieldDetail(data);
        return data;
    });
}

void FieldStore::updateFieldDetail(const QJsonObject &record)
{
    if (record == m_detail)
        return;
    m_detail = record;
    emit detailChanged();
}

QFuture<void> FieldStore::createField(const QJsonObject &record)
{
    return accepted(m_rest.getInstance(true).post(endpoints::Airfields, pickKeys(record, recordKeys())));
}

QFuture<void> FieldStore::updateField(const QVariant &id, const QJsonObject &record)
{
    // The id travels in the path only; recordKeys does not contain it, so an id inside the record
    // is not sent.
    return accepted(m_rest.getInstance(true).put(endpoints::Airfield, pickKeys(record, recordKeys()), withId(id)));
}

QFuture<void> FieldStore::deleteField(const QVariant &id)
{
    return accepted(m_rest.getInstance(true).del(endpoints::Airfield, withId(id)));
}

QJSValue FieldStore::getFields() { return jsPromise(qjsEngine(this), requestFields()); }

QJSValue FieldStore::getFieldDetail(const QJSValue &id)
{
    // Converting to QVariant selects the future-returning overload; passing the QJSValue on would
    // call this method again.
    return jsPromise(qjsEngine(this), getFieldDetail(id.toVariant()));
}

QJSValue FieldStore::createField(const QJSValue &record)
{
    return jsPromise(qjsEngine(this), createField(toObject(record)));
}

QJSValue FieldStore::updateField(const QJSValue &id, const QJSValue &record)
{
    return jsPromise(qjsEngine(this), updateField(id.toVariant(), toObject(record)));
}

QJSValue FieldStore::deleteField(const QJSValue &id)
{
    return jsPromise(qjsEngine(this), deleteField(id.toVariant()));
}

} // namespace pelmora

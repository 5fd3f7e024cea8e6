/*
 * Loads and holds the drone records of one teacher, and drops them when the session reports a
 * different one. The teacher's token is preferred over the session's for the request, which still
 * needs a valid session. loadDrones() builds on getDroneList() and adds the toasts and the
 * handling of a refused teacher.
 */
#include "service/DroneStore.h"

#include "service/Endpoints.h"
#include "app/Pending.h"
#include "service/RestClient.h"
#include "service/SessionStore.h"

namespace pelmora {

DroneStore::DroneStore(RestClient &rest, SessionStore &session, QObject *parent)
    : QObject(parent), m_rest(rest), m_session(session), m_teacherId(session.teacherId())
{
    // Drones belong to the last teacher who signed in: another teacher's list is never shown (a
    // refused teacher's list stays until someone else signs in).
    connect(&m_session, &SessionStore::teacherChanged, this, [this] {
        // An id of 0 is passed over without being stored, so m_teacherId keeps the last real
        // teacher. Going 7, 0, 7 keeps the list; going 7, 0, 8 forgets it at 8.
        const QJsonValue id = m_session.teacherId();
        if (id == m_teacherId || id == QJsonValue(0))
            return;
        m_teacherId = id;
        m_list.forgetAccount();
    });
}

QFuture<QJsonObject> DroneStore::getDroneList()
{
    const QString teacherToken = m_session.teacherToken();
    RequestOptions options;
    options.headers.insert("Authorization",
                           "Bearer " + (teacherToken.isEmpty() ? m_session.token() : teacherToken).toUtf8());
    const auto reply = m_rest.getInstance(true).get(endpoints::Drones, options);
    // The ticket is taken as the request goes out and handed back with the records, so set() gets
    // the state at sending time, not at answer time.
    return thenAlive(reply, this, [this, ticket = m_list.ticket()](const QJsonObject &body) {
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        const QJsonArray records = data.value(QLatin1String("records")).toArray();
        m_list.set(ticket, records);
        return data;
    });
}

QJsonObject DroneStore::selectedDrone(const QString &sn) const
{
    for (const QJsonValue &v : m_list.records()) {
        const QJsonValue recordSn = v.toObject().value(QLatin1String("sn"));
        // Without the isString() test a record lacking `sn` would read as "" and match an empty
        // sn.
        if (recordSn.isString() && recordSn.toString() == sn)
            return v.toObject();
    }
    return {};
}

QVariant DroneStore::getSelectedDrone(const QString &sn) const
{
    const QJsonObject record = selectedDrone(sn);
    return record.isEmpty() ? QVariant() : QVariant(record);
}

void DroneStore::loadDrones(const QString &successMessage)
{
    if (m_session.isStudent() && m_session.teacherToken().isEmpty())
        return;
    const auto loaded = thenAlive(getDroneList(), this, [this, successMessage](const QJsonObject &) {
        if (!successMessage.isEmpty())
            emit toast(QStringLiteral("success"), successMessage, 3000, false);
    });
    // A failed load skips the success toast and arrives here. RestClient's local refusal of an
    // invalid session also carries 401, so it clears the teacher snapshot too.
    onFailedAlive(loaded, this, [this](const ServiceError &e) {
        if (e.code() == 401)
            m_session.removeTeacherAuth();
        else if (e.hasMsg())
            emit toast(QStringLiteral("error"), e.msg(), 3000, false);
    });
}

} // namespace pelmora

/*
 * Serves the license and environment grades, the exam standards and the image upload, all sent
 * with the session's token. The two grade lists are cached in members and signal a change, while
 * standards and upload answers go to the caller without being stored. The QML forms wrap the same
 * requests in promises. precondition() starts the grade and drone loads together and returns
 * without waiting for them.
 */
#include "service/CommonStore.h"

#include "service/DroneStore.h"
#include "service/Endpoints.h"
#include "app/JsPromise.h"
#include "app/Pending.h"
#include "service/RequestUtils.h"
#include "service/RestClient.h"

#include <QJSEngine>

namespace pelmora {

CommonStore::CommonStore(RestClient &rest, DroneStore &drones, QObject *parent)
    : QObject(parent), m_rest(rest), m_drones(drones)
{
}

QFuture<QJsonArray> CommonStore::loadArray(const QString &path, QJsonArray CommonStore::*member,
                                           void (CommonStore::*changed)())
{
    return thenAlive(m_rest.getInstance(true).get(path), this, [this, member, changed](const QJsonObject &body) {
        const QJsonArray list = body.value(QLatin1String("data")).toArray();
        // The signal goes out only when the list differs, so reloading the same grades notifies
        // nobody. A body without a `data` array counts as an empty list and replaces what was
        // cached.
        if (list != this->*member) {
            this->*member = list;
            emit(this->*changed)();
        }
        return list;
    });
}

QFuture<QJsonArray> CommonStore::getEnvGradeList()
{
    return loadArray(endpoints::EnvGrades, &CommonStore::m_envGradeList, &CommonStore::envGradeListChanged);
}

QFuture<QJsonArray> CommonStore::getLicGradeList()
{
    return loadArray(endpoints::LicenseGrades, &CommonStore::m_licGradeList,
                     &CommonStore::licGradeListChanged);
}

QFuture<QJsonArray> CommonStore::requestLicExamStandardList(const QJsonObject &filter)
{
    RequestOptions options;
    for (const char *key : {"licenseId", "envGrade", "type", "name"}) {
        const QJsonValue v = filter.value(QLatin1String(key));
        // Absent and null members are left out of the query, but an empty string is still sent. A
        // number 3 goes out as "3".
        if (!v.isUndefined() && !v.isNull())
            options.query.addQueryItem(QLatin1String(key), v.toVariant().toString());
    }
    options.query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("999"));
    return m_rest.getInstance(true).get(endpoints::ExamStandards, options).then([](const QJsonObject &body) {
        return body.value(QLatin1String("data")).toObject().value(QLatin1String("records")).toArray();
    });
}

QFuture<QJsonObject> CommonStore::uploadImageBytes(const QString &type, const QByteArray &bytes, const QString &mimeType)
{
    return m_rest.uploadBlob(endpoints::FileUpload, bytes, mimeType, type);
}

QJSValue CommonStore::getLicExamStandardList(const QJsonObject &filter)
{
    return jsPromise(qjsEngine(this), requestLicExamStandardList(filter));
}

QJSValue CommonStore::uploadImage(const QString &type, const QString &dataUrl)
{
    const PreparedImage image = prepareImage(dataUrl, 240, 240);
    // A picture that cannot be prepared causes no request; the failure has code 0 and the error
    // text of prepareImage().
    if (!image.ok())
        return jsPromise(qjsEngine(this), QtFuture::makeExceptionalFuture<QJsonObject>(
                                               ServiceError::withMsg(0, image.error)));
    return jsPromise(qjsEngine(this), uploadImageBytes(type, image.bytes, image.mimeType));
}

void CommonStore::precondition()
{
    // Used for the two grade loads only: loadDrones() handles its own failures and reports them
    // through the toast signal of DroneStore.
    const auto showMsg = [this](const ServiceError &e) {
        if (e.hasMsg())
            emit toast(QStringLiteral("error"), e.msg(), 3000, false);
    };
    onFailedAlive(getLicGradeList(), this, showMsg);
    onFailedAlive(getEnvGradeList(), this, showMsg);
    m_drones.loadDrones();
}

} // namespace pelmora

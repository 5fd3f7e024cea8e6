#pragma once

#include <QFuture>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

namespace pelmora {

class RestClient;
class DroneStore;

// Reference data shared by the screens: license and environment grades, exam standards, and the
// image upload of the editors; runs the start-up / after-sign-in precondition.
class CommonStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonArray envGradeList READ envGradeList NOTIFY envGradeListChanged)
    Q_PROPERTY(QJsonArray licGradeList READ licGradeList NOTIFY licGradeListChanged)
public:
    CommonStore(RestClient &rest, DroneStore &drones, QObject *parent = nullptr);

    QJsonArray envGradeList() const { return m_envGradeList; }
    QJsonArray licGradeList() const { return m_licGradeList; }

    QFuture<QJsonArray> getEnvGradeList();
    QFuture<QJsonArray> getLicGradeList();
    // filter may hold `licenseId`, `envGrade` (a gradeName), `type`, `name`; others are ignored.
    // Completes with the `records` (at most 999).
    QFuture<QJsonArray> requestLicExamStandardList(const QJsonObject &filter);
    // Completes with the response; its `data` holds `fileUrl`.
    QFuture<QJsonObject> uploadImageBytes(const QString &type, const QByteArray &bytes, const QString &mimeType);

    // QML forms, returning Promises. The standards resolve with the records; the upload takes a
    // "data:image/...;base64," address, scaled down into 240 x 240 and re-encoded at quality 0.9,
    // and resolves with the response.
    Q_INVOKABLE QJSValue getLicExamStandardList(const QJsonObject &filter);
    Q_INVOKABLE QJSValue uploadImage(const QString &type, const QString &dataUrl);

    // Grades and drone list side by side; failures with `msg` become error toasts.
    Q_INVOKABLE void precondition();

signals:
    void envGradeListChanged();
    void licGradeListChanged();
    void toast(const QString &kind, const QString &text, int durationMs, bool closable);

private:
    QFuture<QJsonArray> loadArray(const QString &path, QJsonArray CommonStore::*member, void (CommonStore::*changed)());

    RestClient &m_rest;
    DroneStore &m_drones;
    QJsonArray m_envGradeList;
    QJsonArray m_licGradeList;
};

} // namespace pelmora

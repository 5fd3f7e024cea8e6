#pragma once

#include "app/AccountList.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariant>

namespace pelmora {

class RestClient;
class SessionStore;

// The drones assigned to the teacher; drones belong to teachers, so the list is always fetched
// with the teacher snapshot's token, also while a student is signed in.
class DroneStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonArray list READ list NOTIFY listChanged)
public:
    DroneStore(RestClient &rest, SessionStore &session, QObject *parent = nullptr);

    QJsonArray list() const { return m_list.records(); }

    // Replaces `list` with the `records` of the answer and completes with its `data` (or {}).
    QFuture<QJsonObject> getDroneList();
    // The record whose `sn` is sn, or an empty object.
    QJsonObject selectedDrone(const QString &sn) const;
    // QML form: the record, or undefined.
    Q_INVOKABLE QVariant getSelectedDrone(const QString &sn) const;

    // Loads the list unless a student is signed in without a teacher snapshot. A 401 clears the
    // snapshot silently; another failure with `msg` shows it as an error toast.
    Q_INVOKABLE void loadDrones(const QString &successMessage = {});

signals:
    void listChanged();
    // kind: "error", "warning", "success" or "info".
    void toast(const QString &kind, const QString &text, int durationMs, bool closable);

private:
    RestClient &m_rest;
    SessionStore &m_session;
    AccountList m_list{[this] { Q_EMIT listChanged(); }};
    QJsonValue m_teacherId;
};

} // namespace pelmora

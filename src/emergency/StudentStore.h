#pragma once

#include "app/AccountList.h"

#include <QFuture>
#include <QJSValue>
#include <QJsonArray>
#include <QObject>

namespace pelmora {

class RestClient;

// The signed-in teacher's students ({id, name, …}), for the emergency-return queue. QML calls
// getStudentList, which returns a Promise rejected with the service's msg.
class StudentStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonArray list READ list NOTIFY listChanged)
public:
    explicit StudentStore(RestClient &rest, QObject *parent = nullptr);

    QJsonArray list() const { return m_list.records(); }
    // The signed-in account changed: the list empties until it is asked for again.
    void forgetAccount() { m_list.forgetAccount(); }

    // `list` := the records of the answer's data; completes with them.
    QFuture<QJsonArray> requestStudentList();
    Q_INVOKABLE QJSValue getStudentList();

signals:
    void listChanged();

private:
    RestClient &m_rest;
    AccountList m_list{[this] { Q_EMIT listChanged(); }};
};

} // namespace pelmora

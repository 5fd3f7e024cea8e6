#pragma once

#include "app/AccountList.h"

#include <QFuture>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace pelmora {

class RestClient;

// The training fields of the service ("airfields"): the last list and the current record (the one
// being edited or trained on). The C++ operations return futures; QML calls the forms of the same
// name (getFields, getFieldDetail, createField, updateField, deleteField), which return Promises
// rejected with the service's msg.
class FieldStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonArray list READ list NOTIFY listChanged)
    Q_PROPERTY(QJsonObject detail READ detail WRITE updateFieldDetail NOTIFY detailChanged)
public:
    // The keys of a create or update body, and no others.
    static const QStringList &recordKeys();

    explicit FieldStore(RestClient &rest, QObject *parent = nullptr);

    QJsonArray list() const { return m_list.records(); }
    // The signed-in account changed: the list empties until it is asked for again (the screens
    // showing it ask on `accountForgotten`, after answers for the previous account are dropped).
    void forgetAccount()
    {
        m_list.forgetAccount();
        Q_EMIT accountForgotten();
    }
    QJsonObject detail() const { return m_detail; }

    // `list` := the records of the answer's data (empty when missing); completes with data (or {}).
    QFuture<QJsonObject> requestFields();
    // `detail` := the answer's data (or {}); completes with it.
    QFuture<QJsonObject> getFieldDetail(const QVariant &id);
    Q_INVOKABLE void updateFieldDetail(const QJsonObject &record);
    QFuture<void> createField(const QJsonObject &record);
    QFuture<void> updateField(const QVariant &id, const QJsonObject &record);
    QFuture<void> deleteField(const QVariant &id);

    // QML forms.
    Q_INVOKABLE QJSValue getFields();
    Q_INVOKABLE QJSValue getFieldDetail(const QJSValue &id);
    Q_INVOKABLE QJSValue createField(const QJSValue &record);
    Q_INVOKABLE QJSValue updateField(const QJSValue &id, const QJSValue &record);
    Q_INVOKABLE QJSValue deleteField(const QJSValue &id);

signals:
    void listChanged();
    void accountForgotten();
    void detailChanged();

private:
    RestClient &m_rest;
    AccountList m_list{[this] { Q_EMIT listChanged(); }};
    QJsonObject m_detail;
};

} // namespace pelmora

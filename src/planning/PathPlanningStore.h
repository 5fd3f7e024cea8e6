#pragma once

#include "app/AccountList.h"

#include <QFuture>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariant>

namespace pelmora {

class RestClient;

// Route-planning questions of the service: the question list and the detail last fetched, the
// template list and the template details fetched so far (kept for the process). The C++
// operations return futures; QML calls the same names and gets Promises rejected with the
// service's error (`msg`, `code`). Lists keep their content when a fetch fails.
class PathPlanningStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonArray list READ list NOTIFY listChanged)
    Q_PROPERTY(QJsonObject detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(QJsonArray tempList READ tempList NOTIFY tempListChanged)
    // Template details by id (as text).
    Q_PROPERTY(QJsonObject tempDetails READ tempDetails NOTIFY tempDetailsChanged)
public:
    static const QStringList &questionKeys();
    static const QStringList &answerKeys();

    explicit PathPlanningStore(RestClient &rest, QObject *parent = nullptr);

    QJsonArray list() const { return m_list.records(); }
    // The signed-in account changed: the list empties until it is asked for again (the screens
    // showing it ask on `accountForgotten`, after answers for the previous account are dropped).
    void forgetAccount()
    {
        m_list.forgetAccount();
        Q_EMIT accountForgotten();
    }
    QJsonObject detail() const { return m_detail; }
    QJsonArray tempList() const { return m_tempList; }
    QJsonObject tempDetails() const { return m_tempDetails; }

    QFuture<QJsonArray> requestTempList();
    QFuture<QJsonObject> requestTempDetail(const QVariant &id);
    QFuture<QJsonArray> requestQuestionList();
    QFuture<QJsonObject> requestQuestionDetail(const QVariant &id);
    QFuture<void> createQuestion(const QJsonObject &question);
    // Completes with the whole envelope of the reply.
    QFuture<QJsonObject> createAnswer(const QJsonObject &answer);

    // QML forms.
    // The address a record's picture may load from: http(s) on the service's own origin, else "".
    Q_INVOKABLE QString pictureUrl(const QString &url) const;
    Q_INVOKABLE QJSValue getPathPlanningTempList();
    Q_INVOKABLE QJSValue getPathPlanningTempDetail(const QJSValue &id);
    Q_INVOKABLE QJSValue getPathPlanningExamQuestionList();
    Q_INVOKABLE QJSValue getPathPlanningExamQuestionDetail(const QJSValue &id);
    Q_INVOKABLE QJSValue createPathPlanningExamQuestion(const QJSValue &question);

signals:
    void listChanged();
    void accountForgotten();
    void detailChanged();
    void tempListChanged();
    void tempDetailsChanged();

private:
    void setDetail(const QJsonObject &detail);
    RestClient &m_rest;
    AccountList m_list{[this] { Q_EMIT listChanged(); }};
    QJsonObject m_detail;
    int m_detailFetch = 0;
    QJsonArray m_tempList;
    QJsonObject m_tempDetails;
};

} // namespace pelmora

/*
 * Asks the service for route templates and planning questions, keeps the results for the screens
 * and posts new questions and answers. The request methods return futures: on the reply they take
 * the body's data part, store it and pass it on. The script-facing methods wrap the same futures
 * as promises. Requests for the question list or a question's detail can overlap, so a ticket and
 * a counter tie a reply to its request.
 */
#include "planning/PathPlanningStore.h"

#include "app/JsPromise.h"
#include "app/Pending.h"
#include "service/Endpoints.h"
#include "service/RequestUtils.h"
#include "service/RestClient.h"

namespace pelmora {

namespace {

// The id goes through a string, so the number 12 and the text "12" ask for the same path.
RequestOptions withId(const QVariant &id)
{
    RequestOptions options;
    options.pathValues = {id.toString()};
    return options;
}

// A script value that is not an object, such as a number, becomes an empty object and not an
// error.
QJsonObject toObject(const QJSValue &value) { return QJsonObject::fromVariantMap(value.toVariant().toMap()); }

// A body without data gives an undefined value, whose toArray() and toObject() are empty, so such
// a reply is stored as empty.
QJsonValue dataOf(const QJsonObject &body) { return body.value(QLatin1String("data")); }

} // namespace

const QStringList &PathPlanningStore::questionKeys()
{
    static const QStringList keys{QStringLiteral("name"), QStringLiteral("templateId"), QStringLiteral("effectiveTime"),
                                  QStringLiteral("expireTime"), QStringLiteral("param")};
    return keys;
}

const QStringList &PathPlanningStore::answerKeys()
{
    static const QStringList keys{QStringLiteral("questionId"),          QStringLiteral("beginTime"),
                                  QStringLiteral("finishedTime"),        QStringLiteral("startPointLongitude"),
                                  QStringLiteral("startPointLatitude"),  QStringLiteral("imageUrl"),
                                  QStringLiteral("points"),              QStringLiteral("setting")};
    return keys;
}

PathPlanningStore::PathPlanningStore(RestClient &rest, QObject *parent) : QObject(parent), m_rest(rest) {}

QString PathPlanningStore::pictureUrl(const QString &url) const { return serviceOriginUrl(url, m_rest.baseUrl()); }

QFuture<QJsonArray> PathPlanningStore::requestTempList()
{
    return thenAlive(m_rest.getInstance(true).get(endpoints::RouteTemplates), this, [this](const QJsonObject &body) {
        const QJsonArray list = dataOf(body).toArray();
        if (list != m_tempList) {
            m_tempList = list;
            emit tempListChanged();
        }
        return list;
    });
}

QFuture<QJsonObject> PathPlanningStore::requestTempDetail(const QVariant &id)
{
    const QString key = id.toString();
    return thenAlive(m_rest.getInstance(true).get(endpoints::RouteTemplate, withId(id)), this, [this, key](const QJsonObject &body) {
        const QJsonObject data = dataOf(body).toObject();
        // A repeated request replaces the entry of its id; unlike the template list, this signals
        // even when nothing differs.
        m_tempDetails.insert(key, data);
        emit tempDetailsChanged();
        return data;
    });
}

QFuture<QJsonArray> PathPlanningStore::requestQuestionList()
{
    // The service pages its lists; the screen shows every question.
    RequestOptions options;
    options.query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("9999"));
    // The ticket is taken when the request is made, not when the reply comes, so it marks the call
    // the records belong to.
    return thenAlive(m_rest.getInstance(true).get(endpoints::RoutePlanQuestions, options), this, [this, ticket = m_list.ticket()](const QJsonObject &body) {
        const QJsonArray records = dataOf(body).toObject().value(QLatin1String("records")).toArray();
        m_list.set(ticket, records);
        return records;
    });
}

QFuture<QJsonObject> PathPlanningStore::requestQuestionDetail(const QVariant &id)
{
    // The question asked for is the only one shown: the last one goes at once, and an answer for
    // an earlier request (or a failure) leaves none, so a task is never read for another question.
    setDetail({});
    const int fetch = ++m_detailFetch;
    return thenAlive(m_rest.getInstance(true).get(endpoints::RoutePlanQuestion, withId(id)), this,
                     [this, fetch](const QJsonObject &body) {
                         const QJsonObject data = dataOf(body).toObject();
                         // If question 5 is fetch 1 and question 7 is fetch 2, a late reply for 5
                         // finds the counter at 2 and leaves the detail alone, though its own
                         // future still gets the data.
                         if (fetch == m_detailFetch)
                             setDetail(data);
                         return data;
                     });
}

void PathPlanningStore::setDetail(const QJsonObject &detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    emit detailChanged();
}

QFuture<void> PathPlanningStore::createQuestion(const QJsonObject &question)
{
    // The reply body is dropped and the stored question list is not touched: a new question
    // appears there only after requestQuestionList() runs again.
    return m_rest.getInstance(true).post(endpoints::RoutePlanQuestions, pickKeys(question, questionKeys())).then([](const QJsonObject &) {});
}

QFuture<QJsonObject> PathPlanningStore::createAnswer(const QJsonObject &answer)
{
    return m_rest.getInstance(true).post(endpoints::RoutePlanAnswers, pickKeys(answer, answerKeys()));
}

// qjsEngine() gives the engine this object is exposed to, or null when there is none, so these
// wrappers are for calls from script; C++ code uses the futures.
QJSValue PathPlanningStore::getPathPlanningTempList() { return jsPromise(qjsEngine(this), requestTempList()); }

QJSValue PathPlanningStore::getPathPlanningTempDetail(const QJSValue &id)
{
    return jsPromise(qjsEngine(this), requestTempDetail(id.toVariant()));
}

QJSValue PathPlanningStore::getPathPlanningExamQuestionList() { return jsPromise(qjsEngine(this), requestQuestionList()); }

QJSValue PathPlanningStore::getPathPlanningExamQuestionDetail(const QJSValue &id)
{
    return jsPromise(qjsEngine(this), requestQuestionDetail(id.toVariant()));
}

QJSValue PathPlanningStore::createPathPlanningExamQuestion(const QJSValue &question)
{
    return jsPromise(qjsEngine(this), createQuestion(toObject(question)));
}

} // namespace pelmora

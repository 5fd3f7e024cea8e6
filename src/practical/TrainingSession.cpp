/*
 * Controls one opening of the training screen at a time. Each opening takes a new number, places
 * the circle centres, starts the exam and sizes the field from the standards. Replies and queued
 * calls remember the number they were started under and do nothing once current() says that the
 * screen was closed or opened again. openWith() has all its data at hand, while open() may wait
 * for the field record and then for two lists of standards.
 */
#include "practical/TrainingSession.h"

#include "app/Pending.h"
#include "app/Toasts.h"
#include "geo/Gcj02.h"
#include "practical/ExamSession.h"
#include "practical/ExamTrack.h"
#include "practical/FieldLayer.h"
#include "practical/FieldStore.h"
#include "service/CommonStore.h"

#include <memory>
#include <optional>

namespace pelmora {

namespace {

// The index is also the slot in Join::parts, so in the merged list the figure-eight entries come
// before the spin ones, whatever order the replies arrive in.
const QString kStandardTypes[2] = {QStringLiteral("8字"), QStringLiteral("自旋")};

// Reads both 2.5 and "2.5" as 2.5; text that is no number, and any other type, gives 0.
double number(const QJsonValue &v)
{
    bool ok = false;
    const double d = v.isString() ? v.toString().toDouble(&ok) : v.toDouble();
    return v.isString() && !ok ? 0 : d;
}

// Missing, null and empty text count as no id, whereas the number 0 counts as one.
bool hasId(const QJsonObject &record)
{
    const QJsonValue id = record.value(QLatin1String("id"));
    return !id.isNull() && !id.isUndefined() && id != QJsonValue(QString());
}

} // namespace

TrainingSession::TrainingSession(FieldStore &fields, CommonStore &common, FieldLayer &field, ExamSession &exam,
                                 ExamTrack &track, Toasts &toasts, QObject *parent)
    : QObject(parent), m_fields(fields), m_common(common), m_field(field), m_exam(exam), m_track(track), m_toasts(toasts)
{
}

int TrainingSession::beginOpening()
{
    m_open = true;
    // From here on, replies to earlier openings fail current().
    const int opening = ++m_opening;
    // Emptied so that fieldRecord() does not return the previous field while the new one loads.
    m_record = {};
    m_track.start();
    setRotationLocked(true);
    return opening;
}

int TrainingSession::openWith(const QJsonObject &record, const QJsonArray &standards)
{
    const int opening = beginOpening();
    m_record = record;
    placeCentres(record);
    applyStandards(standards);
    m_exam.begin();
    return opening;
}

int TrainingSession::open(const QVariant &fieldId)
{
    const int opening = beginOpening();

    // The field the list handed over, when it is this route's; else it is loaded. The exam is
    // judged against this field only: until it is here nothing of another field is shown and
    // no exam runs.
    const QJsonObject detail = m_fields.detail();
    // Compared as text, so a numeric id 12 matches a route's "12". Without hasId() a record
    // lacking an id would match an empty route id.
    if (hasId(detail) && detail.value(QLatin1String("id")).toVariant().toString() == fieldId.toString()) {
        startWith(detail);
        return opening;
    }
    m_exam.end();
    m_field.hideWholeField();
    m_field.setCenter1(std::nullopt);
    m_field.setCenter2(std::nullopt);
    // If opening 1 is still loading when opening 2 begins, the reply for 1 finds m_opening at 2
    // and is ignored.
    auto loaded = thenAlive(m_fields.getFieldDetail(fieldId), this, [this, opening](const QJsonObject &record) {
        if (current(opening))
            startWith(record);
    });
    onFailedAlive(loaded, this, [this, opening](const ServiceError &e) {
        if (current(opening))
            m_toasts.error((e.hasMsg() && !e.msg().isEmpty() ? e.msg() : QStringLiteral("训练场地加载失败"))
                           + QStringLiteral("，考试未开始"));
    });
    return opening;
}

void TrainingSession::startWith(const QJsonObject &record)
{
    // Places the centres at once but only requests the standards, which are applied when both
    // lists have arrived.
    useField(record);
    m_exam.begin();
}

void TrainingSession::close(int opening)
{
    // A repeated close stops here too, so the exam is left only once per opening.
    if (!m_open || (opening != 0 && opening != m_opening))
        return;
    // Cleared before the teardown, so that pending replies and the queued showWholeField() are
    // turned away by current().
    m_open = false;
    m_field.hideWholeField();
    setRotationLocked(false);
    m_exam.leave();
    m_track.stop();
}

void TrainingSession::placeCentres(const QJsonObject &record)
{
    const auto centre = [&record](const char *lng, const char *lat) -> FieldLayer::Point {
        const QJsonValue x = record.value(QLatin1String(lng));
        const QJsonValue y = record.value(QLatin1String(lat));
        // One missing coordinate leaves the whole circle without a centre; the other circle is
        // still placed.
        if (x.isUndefined() || x.isNull() || y.isUndefined() || y.isNull())
            return std::nullopt;
        return geo::wgs84ToGcj02({number(x), number(y)});
    };
    m_field.setCenter1(centre("circle1Lng", "circle1Lat"));
    m_field.setCenter2(centre("circle2Lng", "circle2Lat"));
}

void TrainingSession::useField(const QJsonObject &record)
{
    m_record = record;
    placeCentres(record);

    // The filter names the environment grade by its name while the record holds its id, hence the
    // lookup. With no match the envGrade key is left out.
    QJsonObject filter{{QStringLiteral("licenseId"), record.value(QLatin1String("licenseGradeId"))}};
    const QString envGradeId = record.value(QLatin1String("envGradeId")).toVariant().toString();
    for (const QJsonValue &g : m_common.envGradeList()) {
        if (g[QLatin1String("id")].toVariant().toString() == envGradeId) {
            filter.insert(QStringLiteral("envGrade"), g[QLatin1String("gradeName")]);
            break;
        }
    }

    // Both requests side by side; the standards apply only when both succeed.
    struct Join {
        std::optional<QJsonArray> parts[2];
        bool failed = false;
    };
    // Shared by the callbacks of both requests, since it has to live on after this method returns.
    auto join = std::make_shared<Join>();
    const int opening = m_opening;
    for (int i = 0; i < 2; ++i) {
        filter.insert(QStringLiteral("type"), kStandardTypes[i]);
        auto done = thenAlive(m_common.requestLicExamStandardList(filter), this,
                              [this, join, i, opening](const QJsonArray &entries) {
                                  join->parts[i] = entries;
                                  // The first reply finds the other slot empty and returns; the
                                  // second one merges both lists.
                                  if (join->failed || !join->parts[0] || !join->parts[1] || !current(opening))
                                      return;
                                  QJsonArray all = *join->parts[0];
                                  for (const QJsonValue &e : *join->parts[1])
                                      all.append(e);
                                  applyStandards(all);
                              });
        onFailedAlive(done, this, [join](const ServiceError &) { join->failed = true; });
    }
}

void TrainingSession::applyStandards(const QJsonArray &entries)
{
    // Entries are found by their exact name, and a missing one sets 0.
    m_field.setRadius(standardValue(entries, QStringLiteral("8字圆圈半径")));
    m_field.setHOffset(standardValue(entries, QStringLiteral("8字水平偏差阈值")));
    m_field.setMidHOffset(standardValue(entries, QStringLiteral("自旋水平偏差阈值")));
    const int opening = m_opening;
    // Queued, so the field is shown only after the current call has finished. The screen may be
    // closed or opened again before then, so the number is checked once more.
    QMetaObject::invokeMethod(
        this,
        [this, opening] {
            if (!current(opening))
                return;
            m_field.showWholeField();
            m_field.adjustMap();
        },
        Qt::QueuedConnection);
}

double TrainingSession::standardValue(const QJsonArray &entries, const QString &name)
{
    // With duplicate names the first entry wins, so the order of the merged list matters.
    for (const QJsonValue &e : entries) {
        if (e[QLatin1String("name")].toString() == name)
            return number(e[QLatin1String("value")]);
    }
    return 0;
}

void TrainingSession::setRotationLocked(bool locked)
{
    // Opening again without a close leaves the lock as it is and emits nothing.
    if (m_rotationLocked == locked)
        return;
    m_rotationLocked = locked;
    emit rotationLockedChanged();
}

} // namespace pelmora

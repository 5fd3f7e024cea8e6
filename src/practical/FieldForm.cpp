/*
 * Holds the editable state of a field with two circle centres and carries it to and from the
 * service. A changed grade leads to lookUpRadius(), whose answer sets R, and changed centres pass
 * through setCentres(); both paths meet in centresChanged(), which checks the distance and hands a
 * fitting pair to the layer. submit() validates, uploads the cover, checks the distance again and
 * leaves the request to save(). Centres are GCJ-02 inside the form and are converted only where a
 * service record is read or built.
 */
#include "practical/FieldForm.h"

#include "app/Pending.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "service/RequestUtils.h"

#include <QJsonArray>
#include <QScopedValueRollback>
#include <cmath>

namespace pelmora {

namespace {

QVariantList toList(const FieldForm::Point &p) { return p ? QVariantList{p->lng, p->lat} : QVariantList{}; }

// An id of 0 is not blank, since its text is "0".
bool isBlank(const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

// A WGS-84 centre of a service record in GCJ-02; empty unless both coordinates are numbers.
FieldForm::Point centreOf(const QJsonObject &record, const QString &prefix)
{
    // The prefix "circle1" reads the keys circle1Lng and circle1Lat.
    const QJsonValue lng = record.value(prefix + QLatin1String("Lng"));
    const QJsonValue lat = record.value(prefix + QLatin1String("Lat"));
    if (!lng.isDouble() || !lat.isDouble() || !std::isfinite(lng.toDouble()) || !std::isfinite(lat.toDouble()))
        return std::nullopt;
    return geo::wgs84ToGcj02({lng.toDouble(), lat.toDouble()});
}

// A failure that carries no message stays silent.
void showFailure(Toasts *toasts, const ServiceError &e)
{
    if (toasts && e.hasMsg())
        toasts->error(e.msg());
}

} // namespace

FieldForm::FieldForm(QObject *parent) : QObject(parent)
{
    connect(this, &FieldForm::collaboratorsChanged, this, [this] {
        if (!m_common)
            return;
        // This runs on each collaborator change, so the same store can come by several times; the
        // unique connection keeps one list change from calling fillMissingGrades() repeatedly.
        connect(m_common, &CommonStore::envGradeListChanged, this, &FieldForm::fillMissingGrades, Qt::UniqueConnection);
        connect(m_common, &CommonStore::licGradeListChanged, this, &FieldForm::fillMissingGrades, Qt::UniqueConnection);
    });
    // Once shown, the messages follow the form.
    connect(this, &FieldForm::formChanged, this, [this] {
        // Only keys already on show are kept, and only while their error lasts. Filling in the
        // name removes its message, but a field that becomes wrong now gets none before the next
        // validate().
        if (!m_messages.isEmpty()) {
            QVariantMap shown;
            const QVariantMap now = errors();
            for (auto it = now.begin(); it != now.end(); ++it)
                if (m_messages.contains(it.key()))
                    shown.insert(it.key(), it.value());
            setMessages(shown);
        }
    });
}

// R = 3.1 gives 6.2 and so D = 6; R = 3.25 gives 6.5, which rounds away from zero to 7.
int FieldForm::distanceFor(double radius) { return int(std::lround(2 * radius)); }

// With R = 3, D is 6, so centres from 5.8 to 6.2 m apart pass.
bool FieldForm::centresValid(const Point &c1, const Point &c2, double radius)
{
    if (!c1 || !c2)
        return false;
    // 0.2 m inclusive; the small allowance keeps 6.2 m for D = 6 inside (6.2 - 6 > 0.2 in doubles).
    return std::abs(geo::distanceKm(*c1, *c2) * 1000 - distanceFor(radius)) <= 0.2 + 1e-6;
}

// The text " 3.5 " gives 3.5. Text that is no number, a missing value and a non-finite one all
// give 0, which centresChanged() treats as a radius not yet known.
double FieldForm::radiusFrom(const QJsonArray &standards)
{
    if (standards.isEmpty())
        return 0;
    const QJsonValue value = standards.first().toObject().value(QLatin1String("value"));
    double r = 0;
    if (value.isDouble())
        r = value.toDouble();
    else if (value.isString())
        r = value.toString().trimmed().toDouble();
    return std::isfinite(r) ? r : 0;
}

void FieldForm::setEnvGradeId(const QVariant &id)
{
    // Writing the same id again must not send another request.
    if (id == m_envGradeId)
        return;
    m_envGradeId = id;
    emit formChanged();
    lookUpRadius();
}

void FieldForm::setLicenseGradeId(const QVariant &id)
{
    if (id == m_licenseGradeId)
        return;
    m_licenseGradeId = id;
    emit formChanged();
    lookUpRadius();
}

void FieldForm::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit formChanged();
}

QVariantList FieldForm::circle1List() const { return toList(m_circle1); }
QVariantList FieldForm::circle2List() const { return toList(m_circle2); }

void FieldForm::open(bool editing)
{
    {
        // One look-up for the grades the form opens with.
        const QScopedValueRollback hold(m_holdLookups, true);
        // Without the hold, the defaults and then the record could change the grades up to four
        // times, with a request after each change that leaves both set. The record comes second so
        // that its grades win.
        setDefaultGrades();
        if (editing && m_fieldStore)
            loadRecord(m_fieldStore->detail());
    }
    // This has to stand after the block: the rollback lifts the hold at its end, and inside it the
    // call would return at once.
    lookUpRadius();
}

// R for the form's current grades, asked again whenever either changes; only the answer for the
// grades shown is taken. The circles are redrawn and the centres' distance checked again with it.
void FieldForm::lookUpRadius()
{
    if (m_holdLookups || !m_common || isBlank(m_envGradeId) || isBlank(m_licenseGradeId))
        return;
    // The filter takes the environment grade by name but the licence by id, so the name is
    // searched in the list. Without a match it stays empty and the request still goes out.
    QString gradeName;
    const QJsonValue envId = QJsonValue::fromVariant(m_envGradeId);
    for (const QJsonValue &g : m_common->envGradeList())
        if (g.toObject().value(QLatin1String("id")) == envId)
            gradeName = g.toObject().value(QLatin1String("gradeName")).toString();
    const QJsonObject filter{{QStringLiteral("envGrade"), gradeName},
                             {QStringLiteral("licenseId"), QJsonValue::fromVariant(m_licenseGradeId)},
                             {QStringLiteral("name"), QStringLiteral("8字圆圈半径")}};
    // If the grades change twice quickly, look-ups 1 and 2 are under way and the counter is 2.
    // Answer 1 is then dropped, result or failure, whichever comes first.
    const int lookup = ++m_radiusLookup;
    const auto applied = thenAlive(m_common->requestLicExamStandardList(filter), this,
                                   [this, lookup](const QJsonArray &standards) {
                                       if (lookup != m_radiusLookup)
                                           return;
                                       applyStandards(standards);
                                       centresChanged();
                                   });
    // A failed look-up leaves R and the layer's radius as they were.
    onFailedAlive(applied, this, [this, lookup](const ServiceError &e) {
        if (lookup == m_radiusLookup)
            showFailure(m_toasts, e);
    });
}

void FieldForm::setDefaultGrades()
{
    if (!m_common)
        return;
    const QJsonArray env = m_common->envGradeList();
    const QJsonArray lic = m_common->licGradeList();
    setEnvGradeId(env.isEmpty() ? QVariant() : env.at(0).toObject().value(QLatin1String("id")).toVariant());
    // A list with fewer than two licence grades empties the choice.
    setLicenseGradeId(lic.size() < 2 ? QVariant() : lic.at(1).toObject().value(QLatin1String("id")).toVariant());
}

void FieldForm::fillMissingGrades()
{
    // setDefaultGrades() overwrites both grades, so the choices already made are saved first and
    // put back afterwards. A grade may change twice on the way, and the look-up counter lets only
    // the last request count.
    const QVariant env = m_envGradeId;
    const QVariant lic = m_licenseGradeId;
    setDefaultGrades();
    if (!isBlank(env))
        setEnvGradeId(env);
    if (!isBlank(lic))
        setLicenseGradeId(lic);
}

void FieldForm::applyStandards(const QJsonArray &standards)
{
    if (standards.isEmpty())
        return;
    m_radius = radiusFrom(standards);
    // distance() is worked out from m_radius, so this signal announces the new D as well.
    emit radiusChanged();
    if (m_layer)
        m_layer->setRadius(m_radius);
}

void FieldForm::loadRecord(const QJsonObject &record)
{
    const Point c1 = centreOf(record, QStringLiteral("circle1"));
    const Point c2 = centreOf(record, QStringLiteral("circle2"));
    // Each centre is drawn by itself here, because centresChanged() passes them on only as a pair
    // that fits a known R.
    if (m_layer) {
        if (c1) {
            m_layer->setCenter1(c1);
            m_layer->showCircleTrack1();
        }
        if (c2) {
            m_layer->setCenter2(c2);
            m_layer->showCircleTrack2();
        }
    }
    setEnvGradeId(record.value(QLatin1String("envGradeId")).toVariant());
    setLicenseGradeId(record.value(QLatin1String("licenseGradeId")).toVariant());
    setName(record.value(QLatin1String("name")).toString());
    // A centre missing from the record also clears the one the form held.
    setCentres(c1, c2);
}

void FieldForm::setDronePosition(double lng, double lat)
{
    // Non-finite coordinates are ignored, and mark() goes on using the last finite position.
    if (!std::isfinite(lng) || !std::isfinite(lat))
        return;
    m_drone = geo::LngLat{lng, lat};
    if (m_layer)
        m_layer->updateFollowCircle(lng, lat);
}

void FieldForm::mark(int circle)
{
    if (!m_drone) {
        toast(QStringLiteral("warning"), QStringLiteral("请连接无人机"));
        return;
    }
    const Point other = circle == 1 ? m_circle2 : m_circle1;
    // A first centre always fits. With R = 3 and the other centre 7 m away, the 1 m difference
    // exceeds 0.2 m, so neither drawing nor success message follows.
    const bool fits = !other || centresValid(m_drone, other, m_radius);
    if (fits) {
        if (m_layer) {
            if (circle == 1) {
                m_layer->setCenter1(m_drone);
                m_layer->showCircleTrack1();
            } else {
                m_layer->setCenter2(m_drone);
                m_layer->showCircleTrack2();
            }
        }
        toast(QStringLiteral("success"), circle == 1 ? QStringLiteral("左圆圆心标记成功") : QStringLiteral("右圆圆心标记成功"));
    }
    // A centre that does not fit is stored too. centresChanged() reports the wanted distance if R
    // is known, and submit() refuses the pair.
    if (circle == 1)
        setCentres(m_drone, m_circle2);
    else
        setCentres(m_circle1, m_drone);
}

void FieldForm::swapCentres()
{
    if (!m_circle1 || !m_circle2) {
        toast(QStringLiteral("warning"), QStringLiteral("请标记完圆心再交换"));
        return;
    }
    // Swapping leaves the distance unchanged, so with R known a fitting pair still fits and
    // reaches the layer in its new order.
    setCentres(m_circle2, m_circle1);
}

// The points are taken by value on purpose: swapCentres() passes the two members crosswise, and
// with references the first assignment would overwrite the second argument.
void FieldForm::setCentres(Point c1, Point c2)
{
    if (c1 == m_circle1 && c2 == m_circle2)
        return;
    m_circle1 = c1;
    m_circle2 = c2;
    emit formChanged();
    centresChanged();
}

void FieldForm::centresChanged()
{
    // Checked once the grades' radius is known; it is checked again whenever the radius changes.
    if (!m_circle1 || !m_circle2 || m_radius <= 0)
        return;
    // A pair that does not fit never reaches the layer from here, which keeps the centres it had.
    if (!centresValid(m_circle1, m_circle2, m_radius)) {
        toast(QStringLiteral("error"), QStringLiteral("两圆心距离应该是%1米").arg(distance()));
        return;
    }
    if (m_layer) {
        m_layer->setCenter1(m_circle1);
        m_layer->setCenter2(m_circle2);
        m_layer->adjustMap();
    }
}

// The centres' distance is not among these errors, so a form that passes validate() can still be
// refused by submit().
QVariantMap FieldForm::errors() const
{
    QVariantMap out;
    if (m_name.isEmpty())
        out.insert(QStringLiteral("name"), QStringLiteral("场地名称必填"));
    if (isBlank(m_envGradeId))
        out.insert(QStringLiteral("envGradeId"), QStringLiteral("环境等级比选"));
    if (isBlank(m_licenseGradeId))
        out.insert(QStringLiteral("licenseGradeId"), QStringLiteral("适用执照登记比选"));
    if (!m_circle1)
        out.insert(QStringLiteral("circle1"), QStringLiteral("左圆圆心必须标记"));
    if (!m_circle2)
        out.insert(QStringLiteral("circle2"), QStringLiteral("右圆圆心必须标记"));
    return out;
}

bool FieldForm::validate()
{
    const QVariantMap now = errors();
    setMessages(now);
    return now.isEmpty();
}

void FieldForm::checkName()
{
    QVariantMap shown = m_messages;
    // The old name message goes first, so a corrected name loses it while the other messages on
    // show stay.
    shown.remove(QStringLiteral("name"));
    const QVariant nameMessage = errors().value(QStringLiteral("name"));
    if (nameMessage.isValid())
        shown.insert(QStringLiteral("name"), nameMessage);
    setMessages(shown);
}

QJsonObject FieldForm::record() const
{
    QJsonObject out{{QStringLiteral("name"), m_name},
                    {QStringLiteral("envGradeId"), QJsonValue::fromVariant(m_envGradeId)},
                    {QStringLiteral("licenseGradeId"), QJsonValue::fromVariant(m_licenseGradeId)},
                    {QStringLiteral("imageUrl"), m_imageUrl}};
    const auto put = [&out](const Point &p, const QString &prefix) {
        // A missing centre leaves both of its keys out of the record.
        if (!p)
            return;
        const geo::LngLat wgs = geo::gcj02ToWgs84(*p);
        out.insert(prefix + QLatin1String("Lng"), wgs.lng);
        out.insert(prefix + QLatin1String("Lat"), wgs.lat);
    };
    put(m_circle1, QStringLiteral("circle1"));
    put(m_circle2, QStringLiteral("circle2"));
    return out;
}

void FieldForm::submit(const QString &coverDataUrl, bool editing)
{
    // validate() comes before the store checks, so the messages appear even without stores. While
    // busy nothing is validated or sent twice.
    if (m_busy || !validate() || !m_common || !m_fieldStore)
        return;
    const PreparedImage cover = prepareImage(coverDataUrl, 240, 240);
    // Checked before the form turns busy, so an unusable cover leaves it free for another try.
    if (!cover.ok()) {
        toast(QStringLiteral("error"), cover.error);
        return;
    }
    // Every path from here on must end in setBusy(false), or later submissions would be ignored.
    setBusy(true);
    const auto uploaded = thenAlive(m_common->uploadImageBytes(QStringLiteral("field-cover"), cover.bytes, cover.mimeType),
                                    this, [this, editing](const QJsonObject &body) {
                                        const QString url = body.value(QLatin1String("data")).toObject().value(QLatin1String("fileUrl")).toString();
                                        if (url != m_imageUrl) {
                                            m_imageUrl = url;
                                            emit formChanged();
                                        }
                                        // Centres or radius may have changed during the upload.
                                        // Unlike centresChanged(), this also checks while R is 0:
                                        // D is then 0, and centres more than 0.2 m apart are
                                        // refused.
                                        if (!centresValid(m_circle1, m_circle2, m_radius)) {
                                            toast(QStringLiteral("error"), QStringLiteral("两圆心距离不满足要求"));
                                            setBusy(false);
                                            return;
                                        }
                                        save(editing);
                                    });
    onFailedAlive(uploaded, this, [this](const ServiceError &e) {
        showFailure(m_toasts, e);
        setBusy(false);
    });
}

void FieldForm::save(bool editing)
{
    // Built only now, so it holds the uploaded cover's address and edits made during the upload.
    const QJsonObject body = record();
    // The id comes from the store's detail(), which open() also loaded from, so it must remain the
    // same record while editing.
    const QFuture<void> request = editing ? m_fieldStore->updateField(m_fieldStore->detail().value(QLatin1String("id")).toVariant(), body)
                                          : m_fieldStore->createField(body);
    const auto saved = thenAlive(request, this, [this, editing] {
        setBusy(false);
        toast(QStringLiteral("success"), editing ? QStringLiteral("更新成功") : QStringLiteral("创建成功"));
        // Listeners to submitted() find the form already emptied. After a failure the entries stay
        // and can be sent again.
        clear();
        emit submitted();
    });
    onFailedAlive(saved, this, [this](const ServiceError &e) {
        showFailure(m_toasts, e);
        setBusy(false);
    });
}

void FieldForm::clear()
{
    // The members are emptied directly, since the setters would signal one by one. R, the drone's
    // position and the layer are left alone.
    m_envGradeId = {};
    m_licenseGradeId = {};
    m_name.clear();
    m_imageUrl.clear();
    m_circle1.reset();
    m_circle2.reset();
    // Emptied before formChanged, so the constructor's handler finds no messages to update.
    setMessages({});
    emit formChanged();
}

void FieldForm::toast(const QString &kind, const QString &text) const
{
    if (m_toasts)
        m_toasts->show(kind, text);
}

void FieldForm::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void FieldForm::setMessages(const QVariantMap &messages)
{
    if (messages == m_messages)
        return;
    m_messages = messages;
    emit messagesChanged();
}

} // namespace pelmora

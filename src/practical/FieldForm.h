#pragma once

#include "app/Toasts.h"
#include "geo/LngLat.h"
#include "practical/FieldLayer.h"
#include "practical/FieldStore.h"
#include "service/CommonStore.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace pelmora {

// The field editor's form and rules: the two circle centres marked from the drone (GCJ-02, as the
// map), the grades, name and cover address; the standard radius R and the centre distance D it
// asks for; validation; and the submission (cover upload, then create or update). The screen sets
// the four collaborators and forwards the drone's positions.
class FieldForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::FieldLayer *fieldLayer MEMBER m_layer NOTIFY collaboratorsChanged)
    Q_PROPERTY(pelmora::FieldStore *fieldStore MEMBER m_fieldStore NOTIFY collaboratorsChanged)
    Q_PROPERTY(pelmora::CommonStore *commonStore MEMBER m_common NOTIFY collaboratorsChanged)
    Q_PROPERTY(pelmora::Toasts *toasts MEMBER m_toasts NOTIFY collaboratorsChanged)
    Q_PROPERTY(QVariant envGradeId READ envGradeId WRITE setEnvGradeId NOTIFY formChanged)
    Q_PROPERTY(QVariant licenseGradeId READ licenseGradeId WRITE setLicenseGradeId NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY formChanged)
    Q_PROPERTY(QVariantList circle1 READ circle1List NOTIFY formChanged)
    Q_PROPERTY(QVariantList circle2 READ circle2List NOTIFY formChanged)
    Q_PROPERTY(double radius READ radius NOTIFY radiusChanged)
    Q_PROPERTY(int distance READ distance NOTIFY radiusChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The form messages on show, by key (name, envGradeId, licenseGradeId, circle1, circle2).
    Q_PROPERTY(QVariantMap messages READ messages NOTIFY messagesChanged)

public:
    using Point = std::optional<geo::LngLat>;

    explicit FieldForm(QObject *parent = nullptr);

    // D: twice the radius, rounded to whole metres.
    static int distanceFor(double radius);
    // The centres lie D apart within 0.2 m; false while either is missing.
    static bool centresValid(const Point &c1, const Point &c2, double radius);
    // The value of the first standard entry as a number (a numeric string too); 0 without one.
    static double radiusFrom(const QJsonArray &standards);

    QVariant envGradeId() const { return m_envGradeId; }
    QVariant licenseGradeId() const { return m_licenseGradeId; }
    QString name() const { return m_name; }
    QString imageUrl() const { return m_imageUrl; }
    void setEnvGradeId(const QVariant &id);
    void setLicenseGradeId(const QVariant &id);
    void setName(const QString &name);
    Point circle1() const { return m_circle1; }
    Point circle2() const { return m_circle2; }
    QVariantList circle1List() const;
    QVariantList circle2List() const;
    double radius() const { return m_radius; }
    int distance() const { return distanceFor(m_radius); }
    bool busy() const { return m_busy; }

    // Opening: default grades, (editing) the current record, and the standard radius for the
    // grades shown; the radius is looked up again whenever a grade changes.
    Q_INVOKABLE void open(bool editing);
    // The grades the form starts with: the first environment grade and the second licence grade.
    // Lists that arrive later fill a grade still missing.
    void setDefaultGrades();
    // R from the standards answer; an empty answer leaves R and the layer's radius alone.
    void applyStandards(const QJsonArray &standards);
    // Fills the form from a service record (WGS-84 centres), drawing each centre's track.
    void loadRecord(const QJsonObject &record);

    // The drone's current position (GCJ-02); the follow circle moves onto it.
    Q_INVOKABLE void setDronePosition(double lng, double lat);
    Q_INVOKABLE void markCircle1() { mark(1); }
    Q_INVOKABLE void markCircle2() { mark(2); }
    Q_INVOKABLE void swapCentres();

    // Form messages by key; empty when valid.
    QVariantMap errors() const;
    QVariantMap messages() const { return m_messages; }
    // Shows every message (submit) or the name's alone (the input lost focus); true when valid.
    Q_INVOKABLE bool validate();
    Q_INVOKABLE void checkName();
    // The service record: the eight keys, centres in WGS-84.
    Q_INVOKABLE QJsonObject record() const;
    // Uploads the cover (a JPEG data address of the map), then creates or updates the field;
    // `submitted` on success. Invalid forms and failures end with a toast or the form messages.
    Q_INVOKABLE void submit(const QString &coverDataUrl, bool editing);
    Q_INVOKABLE void clear();

signals:
    void collaboratorsChanged();
    void formChanged();
    void radiusChanged();
    void busyChanged();
    void messagesChanged();
    void submitted();

private:
    void fillMissingGrades();
    void lookUpRadius();
    void mark(int circle);
    void setCentres(Point c1, Point c2);
    void centresChanged();
    void toast(const QString &kind, const QString &text) const;
    void setBusy(bool busy);
    void setMessages(const QVariantMap &messages);
    void save(bool editing);

    QPointer<FieldLayer> m_layer;
    QPointer<FieldStore> m_fieldStore;
    QPointer<CommonStore> m_common;
    QPointer<Toasts> m_toasts;
    QVariant m_envGradeId;
    QVariant m_licenseGradeId;
    QString m_name;
    QString m_imageUrl;
    Point m_circle1;
    Point m_circle2;
    Point m_drone;
    double m_radius = 0;
    int m_radiusLookup = 0;
    bool m_holdLookups = false;
    bool m_busy = false;
    QVariantMap m_messages;
};

} // namespace pelmora

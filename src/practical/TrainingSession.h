#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariant>

namespace pelmora {

class CommonStore;
class ExamSession;
class ExamTrack;
class FieldLayer;
class FieldStore;
class Toasts;

// Opens and closes the practical-flight training screen: places the field of the route on the
// field layer, sizes it with the exam standards, locks the map's rotation and runs one exam from
// opening to closing. The map follows `rotationLocked`.
class TrainingSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool rotationLocked READ isRotationLocked NOTIFY rotationLockedChanged)
public:
    TrainingSession(FieldStore &fields, CommonStore &common, FieldLayer &field, ExamSession &exam,
                    ExamTrack &track, Toasts &toasts, QObject *parent = nullptr);

    bool isRotationLocked() const { return m_rotationLocked; }
    // The field record placed on the field layer at the last opening; {} until one is.
    QJsonObject fieldRecord() const { return m_record; }

    // The exam starts once the route's field is placed: at once with the field the list handed
    // over, else when it has loaded; a failed load clears the field, says so and starts no exam.
    // Returns this opening's number.
    Q_INVOKABLE int open(const QVariant &fieldId);
    // Opens on a field record and its exam standards at hand (the practice field of simulated
    // flight): nothing is asked of the training service.
    Q_INVOKABLE int openWith(const QJsonObject &record, const QJsonArray &standards);
    // Closes the given opening (0: the current one); a screen that leaves after the next one has
    // opened closes nothing.
    Q_INVOKABLE void close(int opening = 0);

    // The value of the first entry of this name, numeric strings read as numbers; 0 when missing.
    static double standardValue(const QJsonArray &entries, const QString &name);

signals:
    void rotationLockedChanged();

private:
    void useField(const QJsonObject &record);
    void startWith(const QJsonObject &record);
    void placeCentres(const QJsonObject &record);
    int beginOpening();
    void applyStandards(const QJsonArray &entries);
    void setRotationLocked(bool locked);
    // Whether work begun at this opening may still change the field.
    bool current(int opening) const { return m_open && opening == m_opening; }

    FieldStore &m_fields;
    CommonStore &m_common;
    FieldLayer &m_field;
    ExamSession &m_exam;
    ExamTrack &m_track;
    Toasts &m_toasts;
    bool m_open = false;
    int m_opening = 0;
    bool m_rotationLocked = false;
    QJsonObject m_record;
};

} // namespace pelmora

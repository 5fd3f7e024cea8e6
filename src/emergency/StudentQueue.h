#pragma once

#include <QJsonValue>
#include <QObject>
#include <QVariantList>

namespace pelmora {

class RecordStore;
class StudentStore;

// The students taking turns: one row per listed student {id, name, total, passed} with the counts
// of today's records, and the position of the current student. Moving wraps around both ways.
class StudentQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
public:
    StudentQueue(StudentStore &students, RecordStore &records, QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    int position() const { return m_position; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The `id` of the current student; undefined while the queue is empty.
    QJsonValue currentId() const;

    // Forward by one (from the last to the first) and back by one (from the first to the last).
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    void reset() { setPosition(0); }

signals:
    void rowsChanged();
    void positionChanged();

private:
    void rebuild();
    void setPosition(int position);

    StudentStore &m_students;
    RecordStore &m_records;
    QVariantList m_rows;
    int m_position = 0;
};

} // namespace pelmora

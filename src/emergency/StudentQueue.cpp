/*
 * Joins the student list with the record list into one row per student and keeps the index of the
 * student whose turn it is. A listChanged from either store rebuilds the rows from scratch, while
 * next and previous only move the index. The index is the only link to the current student:
 * currentId looks up the row at that index each time it is asked.
 */
#include "emergency/StudentQueue.h"

#include "emergency/RecordStore.h"
#include "emergency/StudentStore.h"

#include <QJsonArray>
#include <QJsonObject>

namespace pelmora {

namespace {
// Ids compare by value whether the service sends them as numbers or as strings.
QString idKey(const QJsonValue &id) { return id.toVariant().toString(); }
} // namespace

StudentQueue::StudentQueue(StudentStore &students, RecordStore &records, QObject *parent)
    : QObject(parent), m_students(students), m_records(records)
{
    connect(&students, &StudentStore::listChanged, this, &StudentQueue::rebuild);
    connect(&records, &RecordStore::listChanged, this, &StudentQueue::rebuild);
    // The stores may already hold lists, for which no signal would follow, so the first rows are
    // built here.
    rebuild();
}

void StudentQueue::rebuild()
{
    QVariantList rows;
    for (const QJsonValue &s : m_students.list()) {
        const QJsonObject student = s.toObject();
        const QString id = idKey(student.value(QLatin1String("id")));
        int total = 0;
        int passed = 0;
        for (const QJsonValue &r : m_records.list()) {
            const QJsonObject record = r.toObject();
            // A missing id turns into an empty key, which would match every record that lacks a
            // studentId. A student without an id keeps its row, with 0 of 0.
            if (id.isEmpty() || idKey(record.value(QLatin1String("studentId"))) != id)
                continue;
            ++total;
            if (record.value(QLatin1String("isPass")).toBool())
                ++passed;
        }
        rows.append(QVariantMap{{QStringLiteral("id"), student.value(QLatin1String("id")).toVariant()},
                                {QStringLiteral("name"), student.value(QLatin1String("name")).toString()},
                                {QStringLiteral("total"), total},
                                {QStringLiteral("passed"), passed}});
    }
    // A refresh that brings equal rows emits nothing, so views are not redrawn for it.
    if (rows != m_rows) {
        m_rows = rows;
        emit rowsChanged();
    }
    // When the position was 4 and only 3 rows remain, the turn goes back to the first student. An
    // index still inside the rows is kept, whichever student is now there.
    if (m_position >= m_rows.size())
        setPosition(0);
}

QJsonValue StudentQueue::currentId() const
{
    if (m_rows.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    return QJsonValue::fromVariant(m_rows.at(m_position).toMap().value(QStringLiteral("id")));
}

void StudentQueue::next()
{
    if (!m_rows.isEmpty())
        setPosition((m_position + 1) % int(m_rows.size()));
}

void StudentQueue::previous()
{
    // The size is added before the modulo because % keeps the sign of a negative operand: with 3
    // rows, position 0 gives (0 + 3 - 1) % 3 = 2, the last row.
    if (!m_rows.isEmpty())
        setPosition((m_position + int(m_rows.size()) - 1) % int(m_rows.size()));
}

void StudentQueue::setPosition(int position)
{
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged();
}

} // namespace pelmora

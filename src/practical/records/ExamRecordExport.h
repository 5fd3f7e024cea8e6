#pragma once

#include <QString>

namespace pelmora {

class ExamRecordDb;

// Writes a kept exam to a folder as field.json and flight.jsonl, the two files
// `pelmora-judge --field field.json flight.jsonl` reads; flight.jsonl also holds how long the record
// services took to reply live ({"t", "service", "waitMs"} lines), so the judge waits as the exam did. A field the judge would refuse (a missing
// standard gives radius 0) is refused here with the judge's reason, and nothing is written.
class ExamRecordExport {
public:
    // Empty on success, else what went wrong.
    static QString write(ExamRecordDb &db, qint64 id, const QString &folder);
};

} // namespace pelmora

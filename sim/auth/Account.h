#pragma once

#include <QString>

namespace sim {

enum class Role { Teacher, Student };

// Who signs in: a teacher or a student of the school, as tokens and the school's records know them.
struct Account {
    Role role = Role::Teacher;
    qint64 id = 0;
    QString name;
    QString login;       // teacher: phone; student: serial number ("sn")
    qint64 teacherId = 0; // teacher: own id; student: the teacher the student trains with
    qint64 licenseGradeId = 0; // students only
    QString avatar;
    bool wechatBound = false;
};

} // namespace sim

/*
 * Serves the read-only lists a client needs to set up training: licence grades, environment
 * grades, exam standards, and a teacher's drones and students. Each handler reads its query,
 * returns a query error if there is one, and then asks School for the data. The last two look only
 * at what belongs to the calling teacher.
 */
#include "rest/Routes.h"

#include "rest/Envelope.h"

namespace sim {

void addReferenceRoutes(RestContext &ctx)
{
    // The handlers capture the School object itself through this reference, so it must outlive
    // them.
    School &school = ctx.school;
    ctx.addSigned("GET", QStringLiteral("/api/user/licenseGrades"), [&school](const HttpRequest &request, const Account &) {
        QueryFields query(request, {});
        return query.error() ? *query.error() : ok(school.licenseGrades());
    });
    ctx.addSigned("GET", QStringLiteral("/api/train/v1/envs"), [&school](const HttpRequest &request, const Account &) {
        QueryFields query(request, {});
        return query.error() ? *query.error() : ok(school.envGrades());
    });
    ctx.addSigned("GET", QStringLiteral("/api/train/v1/exams"), [&school](const HttpRequest &request, const Account &) {
        QueryFields query(request, {QStringLiteral("licenseId"), QStringLiteral("envGrade"), QStringLiteral("type"),
                                    QStringLiteral("name"), QStringLiteral("pageNum"), QStringLiteral("pageSize")});
        StandardQuery filter;
        // The default 0 lies outside the range of 1 to 2^53 and so stands for no licence given.
        // Above 2^53 a double, and with it a JSON number in Qt, can no longer hold each integer
        // exactly.
        filter.licenseId = query.integer(QStringLiteral("licenseId"), 0, 1, Q_INT64_C(1) << 53);
        filter.envGrade = query.text(QStringLiteral("envGrade"));
        filter.type = query.text(QStringLiteral("type"));
        filter.name = query.text(QStringLiteral("name"));
        const PageArgs pageArgs = query.pageArgs();
        if (query.error())
            return *query.error();
        // School applies the filter first and the page is cut from its result.
        return ok(page(school.examStandards(filter), pageArgs));
    });
    ctx.addSigned("GET", QStringLiteral("/api/user/v1/drones"), [&school](const HttpRequest &request, const Account &caller) {
        QueryFields query(request, {QStringLiteral("pageNum"), QStringLiteral("pageSize")});
        const PageArgs pageArgs = query.pageArgs();
        if (query.error())
            return *query.error();
        // Comes after the query test, so a student with a faulty query gets the query error and
        // not this refusal.
        if (caller.role != Role::Teacher)
            return teachersOnlyReply();
        QJsonArray drones;
        for (const Drone &d : school.dronesOfTeacher(caller.id))
            drones.append(School::droneJson(d));
        return ok(page(drones, pageArgs));
    });
    ctx.addSigned("GET", QStringLiteral("/api/user/v1/students"), [&school](const HttpRequest &request, const Account &caller) {
        QueryFields query(request, {QStringLiteral("pageNum"), QStringLiteral("pageSize")});
        const PageArgs pageArgs = query.pageArgs();
        if (query.error())
            return *query.error();
        // Same order as for drones: query errors first, then the role.
        if (caller.role != Role::Teacher)
            return teachersOnlyReply();
        QJsonArray students;
        for (const Account &s : school.studentsOfTeacher(caller.id))
            students.append(school.accountJson(s));
        return ok(page(students, pageArgs));
    });
}

} // namespace sim

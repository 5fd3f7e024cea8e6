/*
 * Compares a planned route with the rules of a question and collects a message for each rule it
 * breaks. The rules run one after another without stopping at the first failure, so the verdict
 * lists everything wrong at once. A rule that is absent, or whose value is missing or not a usable
 * number, is skipped and cannot fail the route.
 */
#include "planning/RouteJudge.h"

#include "geo/Geo.h"

#include <cmath>

namespace sim {

namespace {
// A deviation equal to the tolerance still passes: for a wanted height of 10 m, 10.5 is accepted
// and 10.6 is not.
constexpr double heightTolerance = 0.5;   // metres
constexpr double durationTolerance = 0.5; // seconds
constexpr double speedTolerance = 0.05;   // m/s
constexpr double legTolerance = 2.0;      // metres

// Question values are numbers, or numeric text such as "12.5".
std::optional<double> numberParam(const QJsonObject &rules, const QJsonObject &param, const char *rule)
{
    // The lookup takes two steps: if rules has "height": "h" and param has "h": "12.5", the result
    // is 12.5. Text such as "12 m" does not convert and gives no value.
    const QString key = rules.value(QLatin1String(rule)).toString();
    if (key.isEmpty() || !param.contains(key))
        return std::nullopt;
    bool ok = false;
    const double v = param.value(key).toVariant().toString().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString list(const QList<int> &numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QStringLiteral("、"));
}

QString num(double v) { return QString::number(v, 'g', 8); }
} // namespace

Verdict judgeRoutePlan(const QJsonObject &rules, const QJsonObject &param, const RoutePlan &plan)
{
    Verdict verdict;
    // Messages are added only here, together with isPass, so a verdict passes exactly when its
    // error list is empty.
    const auto broken = [&](const QString &message) {
        verdict.isPass = false;
        verdict.errors << message;
    };
    const auto &points = plan.points;

    if (const auto n = numberParam(rules, param, "waypoints"); n && points.size() != qsizetype(*n))
        broken(QStringLiteral("航点数量应为%1个，实际为%2个").arg(num(*n)).arg(points.size()));

    // Unlike the other rules, this one holds the wanted answer itself and not a key into param.
    if (rules.contains(QStringLiteral("closed"))) {
        const bool mustClose = rules.value(QStringLiteral("closed")).toBool();
        if (plan.closed != mustClose)
            broken(mustClose ? QStringLiteral("航线应为闭合航线") : QStringLiteral("航线不应闭合"));
    }

    // Checks one quantity at every waypoint and reports all that are off in a single message,
    // numbered from 1. A plan without points breaks no such rule.
    const auto eachPoint = [&](const char *rule, double tolerance, auto value, const QString &message) {
        const auto want = numberParam(rules, param, rule);
        if (!want)
            return;
        QList<int> wrong;
        for (qsizetype i = 0; i < points.size(); ++i)
            if (std::fabs(value(points[i]) - *want) > tolerance)
                wrong << int(i + 1);
        if (!wrong.isEmpty())
            broken(message.arg(num(*want), list(wrong)));
    };
    eachPoint("height", heightTolerance, [](const PlannedPoint &p) { return p.height; },
              QStringLiteral("航点高度应为%1米（第%2个航点不符）"));
    eachPoint("duration", durationTolerance, [](const PlannedPoint &p) { return p.duration; },
              QStringLiteral("航点悬停时间应为%1秒（第%2个航点不符）"));

    if (const auto d = numberParam(rules, param, "legLength"); d && points.size() > 1) {
        QList<int> wrong;
        // A closed route has one more leg, from the last point back to the first: four points make
        // four legs, or three when open. The first point must not be repeated at the end of the
        // list, or that leg has zero length.
        const qsizetype legs = plan.closed ? points.size() : points.size() - 1;
        for (qsizetype i = 0; i < legs; ++i) {
            const PlannedPoint &a = points[i];
            const PlannedPoint &b = points[(i + 1) % points.size()];
            // The coordinates go in as longitude, then latitude.
            if (std::fabs(geo::distanceMetres({a.longitude, a.latitude}, {b.longitude, b.latitude}) - *d) > legTolerance)
                wrong << int(i + 1);
        }
        if (!wrong.isEmpty())
            broken(QStringLiteral("相邻航点间距应为%1米（第%2段航线不符）").arg(num(*d), list(wrong)));
    }

    if (const auto v = numberParam(rules, param, "horizontal"); v && std::fabs(plan.horizontal - *v) > speedTolerance)
        broken(QStringLiteral("水平速度应为%1米/秒").arg(num(*v)));
    if (const auto v = numberParam(rules, param, "vertical"); v && std::fabs(plan.vertical - *v) > speedTolerance)
        broken(QStringLiteral("垂直速度应为%1米/秒").arg(num(*v)));

    // The turning method is compared as exact text, so it does not go through numberParam.
    const QString swerveKey = rules.value(QStringLiteral("swerve")).toString();
    if (!swerveKey.isEmpty() && param.contains(swerveKey)) {
        const QString want = param.value(swerveKey).toString();
        if (plan.swerve != want)
            broken(QStringLiteral("转弯方式应为%1").arg(want));
    }
    return verdict;
}

} // namespace sim

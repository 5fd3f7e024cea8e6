#include "tiles/TileRoutes.h"

#include "geo/Geo.h"
#include "rest/Envelope.h"
#include "school/School.h"
#include "server/SimServer.h"
#include "sql/Sql.h"
#include "tiles/TilePainter.h"

namespace sim {

namespace {
QList<TileLandmark> trainingGrounds(const School &school)
{
    QList<TileLandmark> out;
    QSqlQuery q = runSql(school.db(), QStringLiteral("SELECT circle1_lng, circle1_lat, circle2_lng, circle2_lat FROM airfields"));
    while (q.next()) {
        const geo::LngLat mid{(q.value(0).toDouble() + q.value(2).toDouble()) / 2, (q.value(1).toDouble() + q.value(3).toDouble()) / 2};
        const geo::LngLat gcj = geo::wgs84ToGcj02(mid);
        out.append({gcj.lng, gcj.lat});
    }
    return out;
}
} // namespace

void addTileRoutes(SimServer &server, School &school)
{
    const auto tile = [&school](const HttpRequest &request) {
        QueryFields query(request, {QStringLiteral("style"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
        for (const char *key : {"style", "x", "y", "z"})
            if (!query.has(QLatin1String(key)))
                return badRequest(QStringLiteral("缺少查询参数: %1").arg(QLatin1String(key)));
        const qint64 style = query.integer(QStringLiteral("style"), 0, 6, 8);
        const qint64 z = query.integer(QStringLiteral("z"), 0, 0, 22);
        const qint64 last = (qint64(1) << z) - 1;
        const qint64 x = query.integer(QStringLiteral("x"), 0, 0, last);
        const qint64 y = query.integer(QStringLiteral("y"), 0, 0, last);
        if (query.error())
            return *query.error();
        if (style != 6 && style != 8)
            return badRequest(QStringLiteral("style 只支持 6（影像）和 8（路网注记）"));
        const QByteArray png = paintTile(TileStyle(style), int(x), int(y), int(z), trainingGrounds(school));
        return HttpReply{200, QByteArrayLiteral("image/png"), png, {{"Cache-Control", "max-age=86400"}}};
    };
    server.addRoute("GET", QStringLiteral("/tiles"), tile);
    // The tile service's own layout: four servers "01".."04" under one base, "appmaptile?style=…".
    server.addRoute("GET", QStringLiteral("/maptile/{server}/appmaptile"), tile);
}

} // namespace sim

#pragma once

// The small world of the field screens' Qt Quick tests: the screens' shared world with the real
// field store and field layer. QML reaches it as the "FieldWorld" singleton.

#include "geo/Sphere.h"
#include "practical/FieldLayer.h"
#include "practical/FieldStore.h"
#include "support/StoresWorld.h"

namespace fieldtest {

class FieldWorld : public testsupport::StoresWorld {
    Q_OBJECT
public:
    FieldWorld()
    {
        m_stores.fieldStore = &m_fields;
        m_stores.fieldLayer = &m_layer;
        // As the composition root wires it: another account empties the list.
        connect(&service.session, &pelmora::SessionStore::userInfoChanged, &m_fields, &pelmora::FieldStore::forgetAccount);
    }

    // The position metres east of lng, lat.
    Q_INVOKABLE QVariantList east(double lng, double lat, double metres) const
    {
        const pelmora::geo::LngLat p = pelmora::geo::destination({lng, lat}, metres / 1000, 90);
        return {p.lng, p.lat};
    }

protected:
    // The grade lists, answered.
    void signedIn() override
    {
        m_common.getEnvGradeList();
        respond(QStringLiteral("/train/v1/envs"), 200,
                {{"data", QJsonArray{QJsonObject{{"id", 11}, {"gradeName", "一级"}}, QJsonObject{{"id", 12}, {"gradeName", "二级"}}}}});
        m_common.getLicGradeList();
        respond(QStringLiteral("/user/licenseGrades"), 200,
                {{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "视距内"}}, QJsonObject{{"id", 2}, {"name", "超视距"}}}}});
    }

private:
    pelmora::FieldStore m_fields{service.rest};
    pelmora::FieldLayer m_layer;
};

} // namespace fieldtest

/*
 * Supplies the left column's menu as label and icon pairs and turns a chosen label back into an
 * action. The label is the only key between the two halves, so items() and activate() share the
 * constants below. The student and connection states are asked through callbacks at the moment of
 * use and not stored, so refresh() must announce a role change.
 */
#include "app/MainMenu.h"

#include "app/Router.h"
#include "app/Toasts.h"
#include "app/UiBus.h"

namespace pelmora {

namespace {
const QString Scan = QStringLiteral("扫码登录");
const QString Training = QStringLiteral("训练与考试");
const QString GcsSettings = QStringLiteral("地面站设置");
const QString Help = QStringLiteral("使用帮助");
const QString Factory = QStringLiteral("工厂调参");
} // namespace

MainMenu::MainMenu(UiBus &bus, Router &router, Toasts &toasts, std::function<bool()> isStudent,
                   std::function<bool()> isConnected, QObject *parent)
    : QObject(parent), m_bus(bus), m_router(router), m_toasts(toasts), m_isStudent(std::move(isStudent)),
      m_isConnected(std::move(isConnected))
{
}

QVariantList MainMenu::items() const
{
    QVariantList out{
        QVariantMap{{"label", Scan}, {"icon", "scan"}},
        QVariantMap{{"label", Training}, {"icon", "fn"}},
        QVariantMap{{"label", GcsSettings}, {"icon", "setting"}},
        QVariantMap{{"label", Help}, {"icon", "book"}},
    };
    if (!m_isStudent())
        out.append(QVariantMap{{"label", Factory}, {"icon", "panel"}});
    return out;
}

void MainMenu::activate(const QString &label)
{
    if (label == Scan) {
        m_bus.publish(QStringLiteral("showQr"));
    } else if (label == Training) {
        // Goes straight to a screen, as the plain "/edu" route has a panel but no screen of its
        // own.
        m_router.navigate(QStringLiteral("/edu/praxis-flight"));
    } else if (label == GcsSettings) {
        m_router.navigate(QStringLiteral("/gcs-settings/flight-setting"));
    } else if (label == Help) {
        m_router.navigate(QStringLiteral("/"));
    } else if (label == Factory && !m_isStudent()) {
        // The role is tested again in the condition above because a caller can pass this label
        // even when items() leaves it out.
        if (!m_isConnected())
            m_toasts.warning(QStringLiteral("请先连接无人机"));
        else
            m_router.navigateByName(QStringLiteral("LayoutSettingView"));
    }
}

} // namespace pelmora

#pragma once

#include "app/ServiceError.h"
#include "app/Toasts.h"
#include "config/ParamMetadata.h"
#include "link/DroneLinkStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace pelmora {

// The value record of one settings page and the steps every page shares: Load all (cached values
// at once, a read for each missing one), Load one (always a read), Write (type resolution,
// updateParam, then Load one at once), the standby guard and the confirmation text. The screen
// creates it with the link and the toasts and names its page; failures show as warnings with
// the failure's message, and a read nobody answered leaves its slot empty without a word.
class ParamPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::DroneLinkStore *link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(pelmora::Toasts *toasts MEMBER m_toasts NOTIFY toastsChanged)
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY pageChanged)
    // The page's rows in record order (ParamMeta::toVariant).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY pageChanged)
    Q_PROPERTY(bool guarded READ guarded NOTIFY pageChanged)
    // id -> value as the vehicle sent it; an id without a value has no key.
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
public:
    static constexpr auto StandbyStatus = "已上锁";
    static constexpr auto NotInStandby = "无人机未上锁";

    explicit ParamPage(QObject *parent = nullptr);

    DroneLinkStore *link() const { return m_link; }
    void setLink(DroneLinkStore *link);
    QString page() const { return m_page.name; }
    void setPage(const QString &page);
    QVariantList rows() const;
    bool guarded() const { return m_page.guarded; }
    QVariantMap values() const { return m_values; }

    // The rows of one group.
    Q_INVOKABLE QVariantList rowsIn(int group) const;
    // What the page does when it is shown: Load all (a page that follows the link only while the
    // link is connected; it loads again whenever a vehicle identity arrives).
    Q_INVOKABLE void open();
    Q_INVOKABLE void loadAll();
    Q_INVOKABLE void loadOne(const QString &id);
    Q_INVOKABLE void write(const QString &id, double value);
    // Standby guard: true when the page needs none or the vehicle is in standby; else warns.
    Q_INVOKABLE bool guard();
    // Guard, then Write; the changes of the pages without confirmation.
    Q_INVOKABLE void change(const QString &id, double value);
    // "设置" + name + "为" + the value as the row shows it (percent, option text or number).
    Q_INVOKABLE QString confirmText(const QString &id, double value) const;
    // The type code a write of id would carry now.
    Q_INVOKABLE int typeCode(const QString &id) const;

    // The record's value of id; nullopt for an empty slot.
    std::optional<double> value(const QString &id) const;

signals:
    void linkChanged();
    void toastsChanged();
    void pageChanged();
    void valuesChanged();
    // Every warning the page raises (the toasts merge a repeated text into one).
    void warned(const QString &text);

protected:
    void warnText(const QString &text);
    // Write, completing once the read-back has answered (true) or failed (false).
    QFuture<bool> writeAndReadBack(const QString &id, double value);
    QFuture<bool> readBack(const QString &id);

private:
    void store(const QString &id, double value);
    void warn(const ServiceError &error);
    void headerArrived();

    QPointer<DroneLinkStore> m_link;
    QPointer<Toasts> m_toasts;
    PageMeta m_page;
    bool m_opened = false;
    QList<ParamMeta> m_rows;
    QVariantMap m_values;
};

} // namespace pelmora

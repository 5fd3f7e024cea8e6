/*
 * Holds the values of one settings page and moves them between the page and the linked vehicle.
 * Choosing a page copies its rows and empties the record; opening it, or the arrival of a vehicle
 * identity, fills the record from the link's cache and requests what the cache lacks. A write
 * never touches the record itself: it sends the value, then reads the parameter back, and that
 * answer is what gets stored. Warnings go out as a signal and, when toasts are set, as a toast.
 */
#include "config/ParamPage.h"

#include "app/Pending.h"
#include "config/ParamTypes.h"

#include <cmath>

namespace pelmora {

ParamPage::ParamPage(QObject *parent) : QObject(parent) {}

void ParamPage::setLink(DroneLinkStore *link)
{
    // Setting the same link again must not connect headerChanged twice, or each identity would
    // load the page twice.
    if (m_link == link)
        return;
    // Drops every connection from the old link to this object, those made by a subclass included.
    if (m_link)
        disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    if (m_link)
        connect(m_link, &DroneLinkStore::headerChanged, this, &ParamPage::headerArrived);
    // Emitted after m_link has changed, because a subclass connects to the new link from this
    // signal.
    emit linkChanged();
}

void ParamPage::setPage(const QString &page)
{
    if (m_page.name == page)
        return;
    // Rows and values are both replaced before the first signal, so a listener never sees the new
    // rows with the old page's values.
    m_page = findPage(page);
    m_rows = pageParams(page);
    m_values.clear();
    emit pageChanged();
    emit valuesChanged();
}

QVariantList ParamPage::rows() const
{
    QVariantList list;
    for (const ParamMeta &m : m_rows)
        list.append(m.toVariant());
    return list;
}

QVariantList ParamPage::rowsIn(int group) const
{
    QVariantList list;
    for (const ParamMeta &m : m_rows)
        if (m.group == group)
            list.append(m.toVariant());
    return list;
}

void ParamPage::open()
{
    // Set even when nothing loads now: a page opened while disconnected is then filled by
    // headerArrived.
    m_opened = true;
    if (!m_page.followsLink || (m_link && m_link->isConnected()))
        loadAll();
}

// A vehicle identity arrived (a drone linked, or another one): an open page shows that vehicle's
// values, read again, never the previous one's.
void ParamPage::headerArrived()
{
    // A system id of 0 counts as no identity and leaves the values alone.
    if (m_opened && m_link && m_link->header().systemId != 0)
        loadAll();
}

void ParamPage::loadAll()
{
    if (!m_link)
        return;
    const QJsonObject cache = m_link->params();
    bool changed = false;
    for (const ParamMeta &m : m_rows) {
        // A missing entry, an entry without a value and a value that is not a number all end up
        // failing isDouble, so one test covers them.
        const QJsonValue cached = cache.value(m.id).toObject().value(QLatin1String("value"));
        if (cached.isDouble()) {
            m_values.insert(m.id, cached.toDouble());
            changed = true;
        } else {
            changed |= m_values.remove(m.id) > 0; // empty until this vehicle answers
            loadOne(m.id);
        }
    }
    // One signal covers all cached and removed values; values read from the vehicle announce
    // themselves later through store.
    if (changed)
        emit valuesChanged();
}

void ParamPage::loadOne(const QString &id)
{
    readBack(id);
}

QFuture<bool> ParamPage::readBack(const QString &id)
{
    if (!m_link)
        return QtFuture::makeReadyFuture(false);
    auto read = thenAlive(m_link->commands().readParam(id), this, [this, id](const ParamEntry &entry) {
        // A NaN or infinite answer is not stored: the slot keeps what it had and the result is
        // false.
        if (!std::isfinite(entry.value))
            return false;
        store(id, entry.value);
        return true;
    });
    return onFailedAlive(read, this, [this](const ServiceError &e) { warn(e); });
}

void ParamPage::write(const QString &id, double value)
{
    writeAndReadBack(id, value);
}

QFuture<bool> ParamPage::writeAndReadBack(const QString &id, double value)
{
    if (!m_link)
        return QtFuture::makeReadyFuture(false);
    // Resolved from the cache at the moment of writing, so a type the vehicle has reported wins
    // over the page's fallback.
    const int code = typeCode(id);
    // The read is requested without waiting for the outcome of the update. A failed update only
    // warns; the returned result is that of the read.
    onFailedAlive(m_link->commands().updateParam(id, value, code), this, [this](const ServiceError &e) { warn(e); });
    return readBack(id);
}

bool ParamPage::guard()
{
    // A guarded page without a link counts as not in standby and warns; an unguarded page passes
    // even without a link.
    if (!m_page.guarded || (m_link && m_link->sysStatus() == QString::fromUtf8(StandbyStatus)))
        return true;
    warnText(QString::fromUtf8(NotInStandby));
    return false;
}

void ParamPage::change(const QString &id, double value)
{
    if (guard())
        write(id, value);
}

QString ParamPage::confirmText(const QString &id, double value) const
{
    const ParamMeta *m = findParam(m_page.name, id);
    if (!m)
        return {};
    // Default formatting keeps six significant digits, so 0.1234567 reads 0.123457.
    QString shown = QString::number(value);
    if (m->display == ParamDisplay::Percent) {
        // Rounded, not truncated: 0.29 * 100 is slightly below 29 in floating point and would
        // otherwise read 28%.
        shown = QString::number(std::lround(value * 100)) + QLatin1Char('%');
    } else if (m->display == ParamDisplay::Option) {
        // Compared with a tolerance, so 2.0000001 still finds option 2. With no match the plain
        // number stays.
        for (const ParamOption &o : m->options)
            if (std::abs(o.value - value) < 1e-6)
                shown = o.text;
    }
    return QStringLiteral("设置") + (m->confirmName.isEmpty() ? m->label : m->confirmName) + QStringLiteral("为") + shown;
}

int ParamPage::typeCode(const QString &id) const
{
    const ParamMeta *m = findParam(m_page.name, id);
    return resolveTypeCode(m_link ? m_link->params() : QJsonObject(), id, m ? m->fallbackType : QString());
}

std::optional<double> ParamPage::value(const QString &id) const
{
    const auto it = m_values.constFind(id);
    if (it == m_values.cend())
        return std::nullopt;
    return it->toDouble();
}

void ParamPage::store(const QString &id, double value)
{
    m_values.insert(id, value);
    emit valuesChanged();
}

void ParamPage::warn(const ServiceError &error)
{
    // An error without a message stays silent.
    if (error.hasMsg())
        warnText(error.msg());
}

void ParamPage::warnText(const QString &text)
{
    emit warned(text);
    if (m_toasts)
        m_toasts->warning(text);
}

} // namespace pelmora

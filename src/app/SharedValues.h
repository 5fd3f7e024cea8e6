#pragma once

#include <QObject>
#include <QVariantMap>

namespace pelmora {

// One application-wide dictionary shared by screens that do not know each other.
class SharedValues : public QObject {
    Q_OBJECT
public:
    explicit SharedValues(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void set(const QString &key, const QVariant &value) { m_values.insert(key, value); }
    Q_INVOKABLE QVariant get(const QString &key) const { return m_values.value(key); }
    // Removing an absent key does nothing.
    Q_INVOKABLE void del(const QString &key) { m_values.remove(key); }

private:
    QVariantMap m_values;
};

} // namespace pelmora

#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sim {

// The flight controller's parameters: value, range and MAVLink type of each, in index order.
class ParamTable {
public:
    struct Param {
        QString id;
        double value;
        double min;
        double max;
        QString type; // MAV_PARAM_TYPE_* name
    };

    ParamTable();

    int count() const { return int(m_params.size()); }
    const Param &at(int index) const { return m_params[size_t(index)]; }
    int indexOf(const QString &id) const;
    std::optional<double> value(const QString &id) const;
    double valueOr(const QString &id, double fallback) const;

    // Stores a write as the controller would: clamped to the range, rounded for integer types.
    // Returns the index of the parameter, or -1 for an unknown id.
    int set(const QString &id, double value);

    static bool isIntegerType(const QString &type);
    static QString typeName(int code); // 1..10, "" otherwise

private:
    std::vector<Param> m_params;
};

} // namespace sim

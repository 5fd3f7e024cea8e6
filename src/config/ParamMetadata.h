#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <limits>

namespace pelmora {

// Ids the page models address by name (the table below holds them too).
namespace paramid {
inline const QString LinkLossTime = QStringLiteral("GCS_DISCONT_DT");
inline const QString FailsafeActions = QStringLiteral("FS_CONF_A");
} // namespace paramid

struct ParamOption {
    double value;
    QString text;
};

enum class ParamControl { Slider, Number, Options, Packed };
// How a proposed value reads in a confirmation: the number, the number as a whole percent of 1,
// or the text of its option.
enum class ParamDisplay { Number, Percent, Option };

// One row of a settings page: a flight-controller parameter as that page shows and writes it.
// A parameter edited on two pages has a row on each (labels and fallback types may differ).
struct ParamMeta {
    QString page; // route name of the page ("ParamSettingView" ...)
    int group = 0; // section, card or column of the page, from 1
    QString id;
    QString label;
    ParamControl control = ParamControl::Number;
    double min = 0;
    double max = std::numeric_limits<double>::infinity(); // infinity: no upper limit
    double step = 1;
    QString unit; // shown after the value; never in a confirmation
    QString fallbackType; // MAV_PARAM_TYPE name used while the cache has no type
    QList<ParamOption> options;
    QString hint;
    ParamDisplay display = ParamDisplay::Number;
    QString confirmName; // name in a confirmation, when not the label
    bool inlineOptions = false; // options on the label's line

    int decimals() const; // of the step
    // {id, group, label, control ("slider", "number", "options", "packed"), min, max, step,
    //  decimals, unit, options [{value, text}], hint, inlineOptions}
    QVariantMap toVariant() const;
};

// Which shared rules a page follows: the standby guard before a change, and a reload whenever a
// vehicle identity arrives (the page then loads only while the link is connected).
struct PageMeta {
    QString name;
    bool guarded = false;
    bool followsLink = false;
};

// Every parameter the settings pages edit, page by page in each page's record order.
const QList<ParamMeta> &paramMetadata();
const QList<PageMeta> &pageMetadata();

QList<ParamMeta> pageParams(const QString &page);
const ParamMeta *findParam(const QString &page, const QString &id);
PageMeta findPage(const QString &page); // an unknown page: no rows, no guard

} // namespace pelmora

#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// A JPEG cover picture of a training field seen from above: grass, the figure-eight circles and the name.
QByteArray paintFieldCover(const QString &name);

} // namespace sim

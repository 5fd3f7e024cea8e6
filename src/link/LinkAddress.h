#pragma once

#include <QString>
#include <QUrl>

namespace pelmora {

// The drone link address: the service base URL + "/data/ws" with the scheme "http"/"https" turned
// into "ws"/"wss", and the serial number and token as percent-encoded query values, so neither
// can add or change query keys. The result carries the token: never log it.
QUrl linkAddress(const QString &serviceBaseUrl, const QString &droneSn, const QString &token);

} // namespace pelmora

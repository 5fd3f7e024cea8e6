#pragma once

#include <QLoggingCategory>

namespace pelmora {
// "pelmora.link": link session, decoder and parameter service. Never logs tokens or link addresses.
Q_DECLARE_LOGGING_CATEGORY(lcLink)
} // namespace pelmora

#pragma once

#include <QLoggingCategory>

namespace pelmora {
// "pelmora.service": REST client, credential store and sign-in. Never logs tokens or URLs.
Q_DECLARE_LOGGING_CATEGORY(lcService)
} // namespace pelmora

#pragma once

#include <QLoggingCategory>

// Diagnostic log categories. Nothing is written to files; tokens and URLs carrying tokens are
// never logged.
namespace pelmora {
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcShell)
// What the user was shown (toasts), for support and scripted checks.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
} // namespace pelmora

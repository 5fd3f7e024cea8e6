/*
 * Defines the logging categories that Log.h declares, one for each area.
 */
#include "app/Log.h"

namespace pelmora {
Q_LOGGING_CATEGORY(lcApp, "pelmora.app")
Q_LOGGING_CATEGORY(lcShell, "pelmora.shell")
Q_LOGGING_CATEGORY(lcUi, "pelmora.ui")
} // namespace pelmora

#include "app/Log.h"

namespace pelmora {
Q_LOGGING_CATEGORY(lcApp, "pelmora.app")
Q_LOGGING_CATEGORY(lcShell, "pelmora.shell")
} // namespace pelmora

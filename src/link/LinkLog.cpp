#include "link/LinkLog.h"

namespace pelmora {
Q_LOGGING_CATEGORY(lcLink, "pelmora.link")
} // namespace pelmora

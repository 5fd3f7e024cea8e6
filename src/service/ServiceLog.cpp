/*
 * Defines the logging category the service code's messages go through.
 */
#include "service/ServiceLog.h"

namespace pelmora {
Q_LOGGING_CATEGORY(lcService, "pelmora.service")
} // namespace pelmora

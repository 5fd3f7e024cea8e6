// libFuzzer target: any byte string as an inbound link frame, decoded and applied to a telemetry
// state that persists across inputs. Decoding must never crash, hang or read out of bounds.

#include "link/LinkDecoder.h"
#include "link/VehicleState.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static pelmora::Telemetry telemetry;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const pelmora::LinkUpdate update = pelmora::decodeLinkFrame(QString::fromUtf8(bytes));
    pelmora::applyUpdate(telemetry, update);
    if (size % 7 == 0)
        pelmora::resetStaleTelemetry(telemetry);
    return 0;
}

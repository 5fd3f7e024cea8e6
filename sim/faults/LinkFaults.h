#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace sim {

// How a drone link misbehaves, as data. Chosen per drone or for the next connection through the
// control interface; all members off by default.
struct LinkFaultMode {
    bool ignorePing = false;   // "ping" gets no answer
    int closeAfterMs = -1;     // close the socket this long after the fault is in effect
    bool closeAfterAnswer = false; // close (closeCode) on the tick after answering the opening frame
    int closeCode = 1000;      // with this close code
    int refuseForMs = 0;       // close new connections of the drone at once (1001) for this long
    QString malformed;         // inject one malformed frame of this kind every second
    bool duplicate = false;    // every frame twice
    int delayMs = 0;           // every frame this late
    bool silent = false;       // no telemetry while the socket stays open
    // Flight-controller faults: SYS_STATUS fault words and a failing compass calibration.
    quint32 errorsCount1 = 0;
    quint32 errorsCount2 = 0;
    quint32 errorsCount3 = 0;
    bool compassFails = false;

    // Reads the keys above (unknown keys or wrong types are an error, with a message).
    static std::optional<LinkFaultMode> fromJson(const QJsonObject &json, QString *error);
    QJsonObject toJson() const;
};

namespace malformed {
QStringList kinds(); // "not-json", "not-object", "wrong-types", "huge-numbers", "non-finite", "deep-nesting"
QByteArray frame(const QString &kind);
} // namespace malformed

} // namespace sim

/*
 * Checks the decoder alone, without a store or sockets: a frame string goes in and the resulting
 * LinkUpdate is compared with expectations kept in a JSON fixture. For each case, record() fetches
 * every known member by name; members the case lists go on to compareRecord(), and the rest must
 * be unset. Two further tests replay stored fuzz inputs through decoding, applying and resetting,
 * and check that an overlong frame is rejected.
 */
#include "geo/Gcj02.h"
#include "link/LinkDecoder.h"
#include "link/VehicleState.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QTest>
#include <cmath>

using namespace pelmora;

// Frame in, records out: each fixture names the records a frame replaces and their fields;
// every record it does not name must stay untouched.
class TestLinkDecoder : public QObject {
    Q_OBJECT

    static QVariant record(const LinkUpdate &u, const QString &member)
    {
        // An unset optional becomes an invalid QVariant, which is how fixtures() recognises an
        // untouched record. Empty faults and a false gpsFromInput are mapped to the same result
        // further down.
        auto wrap = [](const auto &opt) { return opt ? QVariant::fromValue(*opt) : QVariant(); };
        if (member == u"header") return wrap(u.header);
        if (member == u"time") return wrap(u.time);
        if (member == u"battery") return wrap(u.battery);
        if (member == u"gps") return wrap(u.gps);
        if (member == u"position") return wrap(u.position);
        if (member == u"attitude") return wrap(u.attitude);
        if (member == u"home") return wrap(u.home);
        if (member == u"modeName") return wrap(u.modeName);
        if (member == u"sysStatus") return wrap(u.sysStatus);
        if (member == u"extra") return wrap(u.extra);
        if (member == u"motors") return wrap(u.motors);
        if (member == u"rcChannels") return wrap(u.rcChannels);
        if (member == u"magCalibStage") return wrap(u.magCalibStage);
        if (member == u"voicePrompt") return wrap(u.voicePrompt);
        if (member == u"countdown") return wrap(u.countdown);
        if (member == u"errorInfo") return wrap(u.errorInfo);
        if (member == u"reappear") return wrap(u.reappear);
        // The pair is flattened into one JSON object, so it is compared as a whole and a fixture
        // has to give name, value and type together.
        if (member == u"param" && u.param)
            return QJsonObject{{"name", u.param->first}, {"value", u.param->second.value}, {"type", u.param->second.type}};
        if (member == u"faults" && !u.faults.isEmpty()) {
            QJsonArray faults;
            for (const FaultWord &f : u.faults)
                faults.append(QJsonArray{f.word, f.value});
            return faults;
        }
        if (member == u"gpsFromInput" && u.gpsFromInput) return true;
        return {};
    }

    // Drives the check for untouched records, so a new record needs its name both here and in
    // record(). A name that record() does not know would look untouched in every case.
    static const QStringList &members()
    {
        static const QStringList all{"header", "time", "battery", "gps", "position", "attitude", "home", "modeName",
                                     "sysStatus", "extra", "motors", "rcChannels", "magCalibStage", "voicePrompt",
                                     "countdown", "errorInfo", "reappear", "param", "faults", "gpsFromInput"};
        return all;
    }

    // null stands for NaN, "inf"/"-inf" for infinities; numbers match to 1e-9.
    static bool sameValue(const QVariant &actual, const QJsonValue &expected)
    {
        if (expected.isNull())
            return actual.canConvert<double>() && std::isnan(actual.toDouble());
        if (expected == QJsonValue(u"inf"_qs) || expected == QJsonValue(u"-inf"_qs))
            return std::isinf(actual.toDouble()) && (actual.toDouble() > 0) == (expected.toString() == u"inf");
        // The tolerance is relative above 1 and absolute below: 1e-9 for an expected 0.5, but 5e-7
        // for 500. Text values skip this branch, so a string is not accepted merely because it
        // parses to a nearby number.
        if (expected.isDouble() && actual.typeId() != QMetaType::QString)
            return std::abs(actual.toDouble() - expected.toDouble()) <= 1e-9 * std::max(1.0, std::abs(expected.toDouble()));
        if (expected.isObject() || expected.isArray())
            return QJsonValue::fromVariant(actual) == expected;
        return actual == expected.toVariant();
    }

    // Gadget records are compared property by property, and just for the fields the fixture gives,
    // so a case can leave out the ones it has no interest in. Values without a meta object, such
    // as a mode name or a JSON object, are compared whole.
    static void compareRecord(const QString &member, const QVariant &actual, const QJsonValue &expected)
    {
        const QMetaObject *meta = actual.metaType().metaObject();
        if (!meta || !expected.isObject()) {
            QVERIFY2(sameValue(actual, expected), qPrintable(member));
            return;
        }
        const QJsonObject fields = expected.toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const int index = meta->indexOfProperty(it.key().toLatin1());
            // Fails on a field name the record does not have, so a misspelt fixture key cannot
            // pass unnoticed.
            QVERIFY2(index >= 0, qPrintable(member + u'.' + it.key()));
            const QVariant value = meta->property(index).readOnGadget(actual.constData());
            QVERIFY2(sameValue(value, it.value()),
                     qPrintable(QStringLiteral("%1.%2 = %3, expected %4")
                                    .arg(member, it.key(), value.toString(),
                                         QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)))));
        }
    }

private slots:
    void fixtures_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QJsonObject>("expect");
        QFile file(QFINDTESTDATA("fixtures/frames.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
        // A parse error yields a null document whose array is empty, so this also catches a
        // fixture file that is not valid JSON.
        QVERIFY(!cases.isEmpty());
        for (const QJsonValue &c : cases) {
            QTest::newRow(qPrintable(c[u"name"].toString())) << c[u"frame"].toString() << c[u"expect"].toObject();
        }
    }
    void fixtures()
    {
        QFETCH(QString, frame);
        QFETCH(QJsonObject, expect);
        const LinkUpdate u = decodeLinkFrame(frame);
        // Indexed by the numeric value of LinkUpdate::Kind, so the order must follow the
        // enumerators.
        static const QStringList kinds{"Malformed", "Telemetry", "TrainingEvent", "Ignored"};
        QCOMPARE(kinds.value(int(u.kind)), expect.value(u"kind").toString());
        // Coordinates in the fixture are WGS-84 when it says so; the records hold GCJ-02.
        if (expect.value(u"wgs84").toBool()) {
            for (const char *member : {"position", "home", "errorInfo"}) {
                QJsonObject r = expect.value(QLatin1String(member)).toObject();
                // Skips records the case does not name. Writing coordinates into one would add it
                // to the expectations and demand a record the frame never produced.
                if (r.isEmpty())
                    continue;
                const geo::LngLat g = geo::wgs84ToGcj02({r[u"lng"].toDouble(), r[u"lat"].toDouble()});
                r[u"lng"] = g.lng;
                r[u"lat"] = g.lat;
                expect[QLatin1String(member)] = r;
            }
        }
        for (const QString &member : members()) {
            const QVariant actual = record(u, member);
            if (!expect.contains(member)) {
                // Catches a decoder that writes more than the frame carries, for instance an empty
                // record that would wipe a good one when applied.
                QVERIFY2(!actual.isValid(), qPrintable(member + QStringLiteral(" should be untouched")));
                continue;
            }
            QVERIFY2(actual.isValid(), qPrintable(member + QStringLiteral(" should be written")));
            compareRecord(member, actual, expect.value(member));
            // A failed QVERIFY2 inside compareRecord() leaves just that function, so the loop has
            // to stop itself.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Every input the fuzz target ever crashed on stays here as a regression case, with its seeds.
    void fuzzInputsDecodeSafely_data()
    {
        QTest::addColumn<QByteArray>("input");
        for (const char *folder : {"fuzz/crashers", "fuzz/seeds"}) {
            const QDir dir(QFINDTESTDATA(folder));
            for (const QFileInfo &file : dir.entryInfoList(QDir::Files)) {
                QFile f(file.filePath());
                QVERIFY(f.open(QIODevice::ReadOnly));
                QTest::newRow(qPrintable(file.fileName())) << f.readAll();
            }
        }
    }
    // There is nothing to compare: an input passes if the three calls return. Each row starts from
    // an empty Telemetry and always runs the reset, whereas the fuzz target keeps one state across
    // inputs and resets it for some sizes.
    void fuzzInputsDecodeSafely()
    {
        QFETCH(QByteArray, input);
        Telemetry t;
        applyUpdate(t, decodeLinkFrame(QString::fromUtf8(input)));
        resetStaleTelemetry(t);
    }

    void oversizedFramesAreNotParsed()
    {
        // Well-formed JSON apart from its length, which is the limit plus the 23 characters of the
        // envelope, so size is the one reason left to reject it.
        const QString huge = u"{\"msgType\":2,\"data\":\""_qs + QString(kMaxLinkFrameChars, u'x') + u"\"}"_qs;
        QCOMPARE(decodeLinkFrame(huge).kind, LinkUpdate::Kind::Malformed);
    }
};

QTEST_GUILESS_MAIN(TestLinkDecoder)
#include "tst_link_decoder.moc"

// Tile loading: URLs, the disk cache without a network, bad answers and their retry.

#include "app/ManualClock.h"
#include "map/TileSource.h"
#include "map/TileStub.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora;
using testsupport::TileStub;

namespace {
// urlFor() fills in {x}, {y} and {z} and appends the result to the server template, so {s} may
// stand in the server part alone.
const QString kImagery = QStringLiteral("appmaptile?style=6&x={x}&y={y}&z={z}");
// At zoom 18 the indices run from 0 to 262143, so both numbers name a real tile at the last zoom
// these sources accept.
const geo::TileId kTile{217619, 106389, 18};

// True means the image is there, whether load() had it at once or a request brought it. False
// covers three cases: no request started, no signal within 5 s, or a finished request without an
// image.
bool loadAndWait(TileSource &source, geo::TileId tile)
{
    if (source.load(tile))
        return true;
    // Attaching the spy after load() works because the answer arrives through the event loop,
    // which runs inside wait(). isFetching() is asked first so that a refused load fails at once
    // instead of waiting out the 5 s.
    QSignalSpy finished(&source, &TileSource::tileFinished);
    return source.isFetching() && finished.wait(5000) && !source.image(tile).isNull();
}
} // namespace

// Each test builds its own clock, network manager and sources, so no image, failure mark or retry
// delay carries over to the next. A slot ending in _data supplies the rows for the slot it is
// named after.
class TstTiles : public QObject {
    Q_OBJECT
private slots:
    void urlFromTemplate_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("server");
        // With y fixed at 0, four neighbouring columns must go to four servers, numbered from 01
        // with two digits: x = 4 gives 01 and x = 7 gives 04.
        QTest::newRow("01") << 4 << "01";
        QTest::newRow("02") << 5 << "02";
        QTest::newRow("03") << 6 << "03";
        QTest::newRow("04") << 7 << "04";
    }
    void urlFromTemplate()
    {
        QFETCH(int, x);
        QFETCH(QString, server);
        ManualClock clock;
        QNetworkAccessManager network;
        TileSource source(QStringLiteral("tile1"), kImagery, 18, network, clock);
        source.setUrlTemplate(QStringLiteral("http://t{s}.example/"));
        QCOMPARE(source.urlFor({x, 0, 9}).toString(),
                 QStringLiteral("http://t%1.example/appmaptile?style=6&x=%2&y=0&z=9").arg(server).arg(x));
    }

    void cacheServesTilesWithTheNetworkGone()
    {
        QTemporaryDir cache;
        ManualClock clock;
        QNetworkAccessManager network;
        // Declared outside the block so the second source gets the same address after the stub has
        // gone.
        QString urlTemplate;
        {
            TileStub stub;
            urlTemplate = stub.urlTemplate();
            TileSource online(QStringLiteral("tile1"), kImagery, 18, network, clock);
            online.setUrlTemplate(urlTemplate);
            online.setCacheFolder(cache.path());
            // The tile has to arrive before the block ends, since the stub is destroyed there.
            QVERIFY(loadAndWait(online, kTile));
            QCOMPARE(stub.requests(), 1);
            QVERIFY(stub.paths().first().contains(QLatin1String("style=6&x=217619&y=106389&z=18")));
        } // the server is gone
        // A fresh source holds no image in memory, so a load() that succeeds on the first call can
        // only have read the folder.
        TileSource offline(QStringLiteral("tile1"), kImagery, 18, network, clock);
        offline.setUrlTemplate(urlTemplate);
        offline.setCacheFolder(cache.path());
        QVERIFY(offline.load(kTile));
        QCOMPARE(offline.image(kTile).size(), QSize(256, 256));
        QVERIFY(!offline.isFetching());
    }

    void badAnswersStayBlankAndAreRetried_data()
    {
        QTest::addColumn<TileStub::Mode>("mode");
        QTest::newRow("404") << TileStub::Mode::NotFound;
        QTest::newRow("not an image") << TileStub::Mode::NotAnImage;
    }
    void badAnswersStayBlankAndAreRetried()
    {
        QFETCH(TileStub::Mode, mode);
        QTemporaryDir cache;
        TileStub stub;
        stub.setMode(mode);
        ManualClock clock;
        QNetworkAccessManager network;
        TileSource source(QStringLiteral("tile1"), kImagery, 18, network, clock);
        source.setUrlTemplate(stub.urlTemplate());
        source.setCacheFolder(cache.path());
        QVERIFY(!loadAndWait(source, kTile));
        // Tells a bad answer from a mere timeout, as loadAndWait() returns false for both.
        QVERIFY(source.hasFailed(kTile));
        QVERIFY(source.image(kTile).isNull());
        // Not asked again at once...
        QVERIFY(!source.load(kTile));
        QVERIFY(!source.isFetching());
        QCOMPARE(stub.requests(), 1);
        // ...but after the retry delay, and then it arrives.
        QSignalSpy retry(&source, &TileSource::retryDue);
        // The delay passes in virtual time. The mode is switched before the next load(), so the
        // second request gets a good answer: 1 + 1 = 2 requests.
        clock.advance(TileSource::kRetryMs);
        QCOMPARE(retry.size(), 1);
        stub.setMode(TileStub::Mode::Ok);
        QVERIFY(loadAndWait(source, kTile));
        QCOMPARE(stub.requests(), 2);
        // A bad answer is not cached.
        QCOMPARE(QDir(cache.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    }

    // A server that never answers blocks nothing: loading returns at once and other tiles still come.
    void silentServerBlocksNothing()
    {
        TileStub silent;
        silent.setMode(TileStub::Mode::Silent);
        ManualClock clock;
        QNetworkAccessManager network;
        TileSource source(QStringLiteral("tile1"), kImagery, 18, network, clock);
        source.setUrlTemplate(silent.urlTemplate());
        QVERIFY(!source.load(kTile));
        QVERIFY(source.isFetching());
        TileStub good;
        source.setUrlTemplate(good.urlTemplate()); // a new service: the pending request is dropped
        QVERIFY(!source.isFetching());
        // The same tile is asked for again: dropping its request must not leave it marked as
        // failed, or load() would refuse it until the retry delay is over.
        QVERIFY(loadAndWait(source, kTile));
    }

    // Imagery exists up to zoom 18: deeper tiles are never asked for.
    void noRequestsBeyondTheLastZoom()
    {
        TileStub stub;
        ManualClock clock;
        QNetworkAccessManager network;
        TileSource source(QStringLiteral("tile1"), kImagery, 18, network, clock);
        source.setUrlTemplate(stub.urlTemplate());
        // Doubling both indices gives a tile inside kTile one level down, 435238 and 212778 at
        // zoom 19. The indices are valid there, so the refusal comes from the zoom alone.
        QVERIFY(!source.load({kTile.x * 2, kTile.y * 2, 19}));
        QVERIFY(!source.isFetching());
    }
};

QTEST_MAIN(TstTiles)
#include "tst_tiles.moc"

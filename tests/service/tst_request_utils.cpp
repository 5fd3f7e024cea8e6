/*
 * Checks, table by table, the helpers that prepare request data: filling path placeholders,
 * picking known keys, keeping only URLs of the service's own origin and fitting a data-URL picture
 * into a box. The tables for paths and pictures use an empty or invalid expectation to mean
 * failure, and their tests then compare the error text too. No test depends on another.
 */
#include "service/RequestUtils.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QTest>

using namespace pelmora;

class TestRequestUtils : public QObject {
    Q_OBJECT

    static QString dataUrl(int w, int h, const char *format, const QString &mime)
    {
        // The format decides the real bytes and mime only the label, so the two can disagree; the
        // WebP row uses this.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return QStringLiteral("data:%1;base64,").arg(mime) + QString::fromLatin1(bytes.toBase64());
    }

private slots:
    void fillPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected"); // "" = fails
        QTest::newRow("braces") << "/train/v1/airfields/{id}" << QStringList{"12"} << "/train/v1/airfields/12";
        QTest::newRow("colon") << "/a/:id/b/:other" << QStringList{"1", "2"} << "/a/1/b/2";
        QTest::newRow("no placeholder") << "/train/v1/airfields" << QStringList{} << "/train/v1/airfields";
        // Fewer values than placeholders is an error; the next row shows that a partly filled path
        // is not returned either.
        QTest::newRow("too few") << "/train/v1/airfields/{id}" << QStringList{} << "";
        QTest::newRow("one of two") << "/a/{x}/{y}" << QStringList{"1"} << "";
        // A slash inside a value is escaped to %2F, so the value cannot open further path
        // segments.
        QTest::newRow("slash stays in the segment") << "/a/{id}" << QStringList{"1/../x"} << "/a/1%2F..%2Fx";
        QTest::newRow("query cannot be added") << "/a/{id}" << QStringList{"1?x=2#f"} << "/a/1%3Fx%3D2%23f";
        // Percent-encoding leaves dots alone, and a segment of ".." would climb one level when the
        // URL is resolved, so the value is refused like a missing one.
        QTest::newRow("dot segment") << "/a/{id}" << QStringList{".."} << "";
        QTest::newRow("empty value") << "/a/{id}" << QStringList{""} << "";
        QTest::newRow("unicode") << "/a/{name}" << QStringList{"场"} << "/a/%E5%9C%BA";
    }
    void fillPath()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QString error;
        // Qualified because the test slot of the same name hides the function inside this class.
        const auto filled = pelmora::fillPath(path, values, &error);
        if (expected.isEmpty()) {
            QVERIFY(!filled);
            QCOMPARE(error, QStringLiteral("URI 参数不足"));
        } else {
            QVERIFY(filled);
            QCOMPARE(*filled, expected);
        }
    }

    void pickKeys()
    {
        const QStringList airfieldKeys{"name", "envGradeId", "licenseGradeId", "circle1Lng", "circle1Lat",
                                       "circle2Lng", "circle2Lat", "imageUrl"};
        QCOMPARE(pelmora::pickKeys({{"name", "A"}, {"extra", 1}}, airfieldKeys), (QJsonObject{{"name", "A"}}));
        // An explicit null is a present key and survives; a key that is absent from the input is
        // not added.
        QCOMPARE(pelmora::pickKeys({{"imageUrl", QJsonValue::Null}}, airfieldKeys),
                 (QJsonObject{{"imageUrl", QJsonValue::Null}}));
        QCOMPARE(pelmora::pickKeys({}, airfieldKeys), QJsonObject());
    }

    void serviceOriginUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("service picture") << "http://127.0.0.1:8080/files/a.png" << true;
        QTest::newRow("with a query") << "http://127.0.0.1:8080/files/a.png?x=1" << true;
        // Scheme, host and port must all match the service's address; path and query are free.
        QTest::newRow("other port") << "http://127.0.0.1:9090/files/a.png" << false;
        QTest::newRow("other host") << "http://example.invalid:8080/a.png" << false;
        QTest::newRow("other scheme") << "https://127.0.0.1:8080/files/a.png" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/Pelmora/images/logo.png" << false;
        QTest::newRow("relative") << "/files/a.png" << false;
        // Refused although scheme, host and port match: a URL with user info is not passed on.
        QTest::newRow("user info") << "http://me@127.0.0.1:8080/files/a.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void serviceOriginUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        // A kept URL comes back unchanged, a refused one as an empty string.
        QCOMPARE(pelmora::serviceOriginUrl(url, QUrl("http://127.0.0.1:8080/")), kept ? url : QString());
    }
    void defaultPortsAreOneOrigin()
    {
        // 443 is the default port of https, so leaving it out names the same origin; the base
        // URL's path plays no part.
        QCOMPARE(pelmora::serviceOriginUrl("https://svc.example/p.png", QUrl("https://svc.example:443/api/")),
                 QString("https://svc.example/p.png"));
    }

    void prepareImage_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QSize>("expected"); // invalid = fails
        QTest::addColumn<QString>("mime");
        // The box is 240 x 240 and the tighter side sets the scale: 1000 x 500 shrinks by 0.24 to
        // 240 x 120, and the next row by 0.4 to 120 x 240. Smaller pictures are not enlarged.
        QTest::newRow("jpeg scaled by width") << dataUrl(1000, 500, "JPG", "image/jpeg") << QSize(240, 120) << "image/jpeg";
        QTest::newRow("png scaled by height") << dataUrl(300, 600, "PNG", "image/png") << QSize(120, 240) << "image/png";
        QTest::newRow("small kept") << dataUrl(100, 50, "JPG", "image/jpeg") << QSize(100, 50) << "image/jpeg";
        // Qt reads GIF but does not write it, so a GIF that already fits has to keep its own
        // bytes.
        QTest::newRow("gif within box") << "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"
                                        << QSize(1, 1) << "image/gif";
        // The bytes are a readable PNG, so it is the label alone that gets this refused.
        QTest::newRow("webp refused") << dataUrl(20, 10, "PNG", "image/webp") << QSize() << "";
        QTest::newRow("not a data url") << "hello" << QSize() << "";
        QTest::newRow("bad base64") << "data:image/png;base64,@@@" << QSize() << "";
        QTest::newRow("not an image") << "data:image/png;base64,aGVsbG8=" << QSize() << "";
    }
    void prepareImage()
    {
        QFETCH(QString, input);
        QFETCH(QSize, expected);
        QFETCH(QString, mime);
        const PreparedImage out = pelmora::prepareImage(input, 240, 240);
        if (!expected.isValid()) {
            QVERIFY(!out.ok());
            QCOMPARE(out.error, QStringLiteral("Invalid Base64 format"));
            return;
        }
        QVERIFY2(out.ok(), qPrintable(out.error));
        QCOMPARE(out.mimeType, mime);
        QImage image;
        // Dropping the six characters of "image/" leaves the format name, for example "png".
        QVERIFY(image.loadFromData(out.bytes, mime.mid(6).toLatin1()));
        QCOMPARE(image.size(), expected);
    }
};

QTEST_MAIN(TestRequestUtils)
#include "tst_request_utils.moc"

/*
 * Checks that Settings takes valid values from its ini file and falls back to its defaults for an
 * unusable address, binary rubbish, an empty file or a missing one. Each data row writes its bytes
 * to a file in a fresh temporary folder before Settings is constructed on that path.
 */
#include "app/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void readsTheFileOrFallsBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("tiles");
        const QString defBase = Settings::DefaultServiceBaseUrl;
        const QString defTiles = Settings::DefaultTileUrlTemplate;
        QTest::newRow("good") << QByteArray("[service]\nbaseUrl=http://10.1.2.3:9000/api\n[map]\n"
                                            "tileUrlTemplate=http://t{s}.example.org/\n")
                              << "http://10.1.2.3:9000/api" << "http://t{s}.example.org/";
        // The colon is missing after ftp, so the base address falls back; the tile template is not
        // in the file at all.
        QTest::newRow("not a url") << QByteArray("[service]\nbaseUrl=ftp//nope\n") << defBase << defTiles;
        QTest::newRow("garbage") << QByteArray("\x01\x02[[[=\n\xff\xfe") << defBase << defTiles;
        QTest::newRow("empty") << QByteArray() << defBase << defTiles;
    }
    void readsTheFileOrFallsBack()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, baseUrl);
        QFETCH(QString, tiles);
        QTemporaryDir dir;
        const QString path = dir.filePath("Pelmora.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the bytes; Settings opens the path itself and could otherwise find the
        // file still empty.
        f.close();
        // Fails the row on a warning that mentions neither "default" nor "cannot be read". It must
        // be set before the constructor runs.
        QTest::failOnWarning(QRegularExpression("^(?!.*(default|cannot be read)).*$"));
        Settings settings(path);
        QCOMPARE(settings.serviceBaseUrl(), baseUrl);
        QCOMPARE(settings.tileUrlTemplate(), tiles);
    }

    void missingFileGivesDefaults()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no settings file"));
        Settings settings("/nonexistent/dir/Pelmora.ini");
        QCOMPARE(settings.serviceBaseUrl(), QString(Settings::DefaultServiceBaseUrl));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

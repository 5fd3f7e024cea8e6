// config_snap SCENE.qml OUT.png [WIDTHxHEIGHT]: renders a settings page scene offscreen in the
// world of ConfigWorld.h and writes it as a PNG. For looking; not a test.
#include "ConfigWorld.h"

#include "support/WorldSnap.h"

int main(int argc, char *argv[])
{
    QSize size(940, 1100);
    if (argc > 3) {
        const QStringList wh = QString::fromLocal8Bit(argv[3]).split('x');
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    return testsupport::snapWorldMain(argc, argv, {"ConfigTest", "ConfigWorld", size, " [WIDTHxHEIGHT]"},
                                      [](int, char **) { return std::make_unique<configtest::ConfigWorld>(); });
}

// Renders the application icon's SVG as a square PNG of the given size (for the hicolor theme).
//   pelmora-icon-render IN.svg SIZE OUT.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int size = args.size() == 4 ? args.at(2).toInt() : 0;
    QSvgRenderer svg(args.value(1));
    if (size <= 0 || !svg.isValid()) {
        std::fprintf(stderr, "usage: pelmora-icon-render IN.svg SIZE OUT.png\n");
        return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return image.save(args.at(3), "PNG") ? 0 : 1;
}

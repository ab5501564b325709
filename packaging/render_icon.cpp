// Draws the program's SVG icon as a square PNG of a given size, for the desktop's icon theme,
// which wants fixed sizes beside the scalable one.
//
//     velmora-render-icon vlmora.svg 48 out.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velmora-render-icon SVG SIZE PNG\n");
        return 2;
    }
    // Drawing needs no screen; the offscreen platform keeps the build free of a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    bool validSize = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&validSize);
    if (!validSize || size < 1 || size > 1024) {
        std::fprintf(stderr, "velmora-render-icon: bad size %s\n", argv[2]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "velmora-render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "velmora-render-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

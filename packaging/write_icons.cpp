// quorvel-icons DIR NAME: writes the program's icon into DIR as the hicolor theme lays it out,
// DIR/32x32/apps/NAME.png … DIR/256x256/apps/NAME.png, drawn by the window icon's own code at
// each size. Used by the build; needs no display.

#include "base/icons.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        std::fputs("usage: quorvel-icons DIR NAME\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : {32, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = dir.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!dir.mkpath(folder) || !computerIconImage(IconVariant::Computer, size).save(file, "PNG")) {
            std::fprintf(stderr, "quorvel-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

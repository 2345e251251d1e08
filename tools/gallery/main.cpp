// Writes every strip picture of the program as PNG, at its natural size (or at a given
// device pixel ratio), and one HTML page that shows them case by case for review:
//   DIR/title/strip.png, DIR/case01/slot01.png … DIR/case27/slot07.png, DIR/index.html

#include "cases/case_pictures.h"
#include "ecg/strip_pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <cstdio>

namespace {

// The rhythm of each case, as its screen's title names it.
constexpr std::array<const char *, 27> kCaseNames = {
    "阵发性房性心动过速", "房性早搏", "心房扑动", "心房颤动", "室性早搏", "多源性室早", "室早二联律",
    "室早三联律", "室性心动过速", "心室颤动", "心搏骤停", "窦性停搏", "窦性心律不齐", "窦性心动过速",
    "窦性心动过缓", "正常心电图", "交界性早搏", "交界性心律", "交界性心动过速", "一度房室传导阻滞",
    "二度Ⅰ型房室传导阻滞", "二度Ⅱ型房室传导阻滞", "三度房室传导阻滞", "右束支传导阻滞", "左束支传导阻滞",
    "无搏动心电", "预激综合症",
};

QString describe(const PictureContent &c)
{
    QString text = c.background == StripBackground::Monitor ? QStringLiteral("监护仪") : QStringLiteral("记录纸");
    switch (c.marking) {
    case StripMarking::None: break;
    case StripMarking::AtrialArrows: text += QStringLiteral("，箭头指P波"); break;
    case StripMarking::RArrows: text += QStringLiteral("，箭头指R波"); break;
    case StripMarking::AtrialWaves: text += QStringLiteral("，标出P波"); break;
    case StripMarking::PrIntervals: text += QStringLiteral("，标出PR间期"); break;
    case StripMarking::QrsComplexes: text += QStringLiteral("，标出QRS波"); break;
    }
    if (c.highlights)
        text += QStringLiteral("，圈出要点");
    return text;
}

bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "quorvel-gallery: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qreal ratio = 1.0;
    if (const int at = args.indexOf(QStringLiteral("--ratio")); at >= 0 && at + 1 < args.size()) {
        ratio = args.at(at + 1).toDouble();
        args.remove(at, 2);
    }
    if (args.size() != 1 || ratio <= 0) {
        std::fprintf(stderr, "usage: quorvel-gallery DIR [--ratio R]\n");
        return 2;
    }
    const QDir dir(args.first());
    if (!dir.mkpath(QStringLiteral("title")))
        return 1;

    QString html;
    QTextStream page(&html);
    page << "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>Quorvel 心电图条图</title>\n"
            "<style>body{font-family:sans-serif;background:#eee;margin:16px}"
            "h2{margin:28px 0 6px}figure{display:inline-block;margin:6px;vertical-align:top;background:#fff;padding:6px}"
            "img{display:block;width:auto}figcaption{font-size:12px;color:#333;max-width:640px}</style></head><body>\n"
            "<h1>Quorvel 心电图条图</h1>\n";

    bool ok = save(renderStrip(StripId::title(), ratio), dir.filePath(QStringLiteral("title/strip.png")));
    page << "<h2>标题画面</h2><figure><img src=\"title/strip.png\" width=\"632\"><figcaption>632 × 106，"
            "与病历16的监护条图相同</figcaption></figure>\n";

    for (int n = 1; n <= 27; ++n) {
        const QString folder = QStringLiteral("case%1").arg(n, 2, 10, QLatin1Char('0'));
        dir.mkpath(folder);
        const CasePictures &pictures = casePictures(n);
        page << "<h2>病历" << n << "　" << QString::fromUtf8(kCaseNames[static_cast<std::size_t>(n - 1)])
             << "</h2>\n";
        for (int s = 1; s <= pictures.slotCount; ++s) {
            const QString file = folder + QStringLiteral("/slot%1.png").arg(s, 2, 10, QLatin1Char('0'));
            ok = save(renderStrip({n, s}, ratio), dir.filePath(file)) && ok;
            const PictureSlot &slot = pictures.slot(s);
            page << "<figure><img src=\"" << file << "\" width=\"" << slot.width << "\"><figcaption>" << s << "号："
                 << slot.width << " × " << slot.height << "，Top " << slot.top << "，" << describe(pictures.content(s));
            if (pictures.pictureSlot(s) != s)
                page << "（同" << pictures.pictureSlot(s) << "号）";
            page << "</figcaption></figure>\n";
        }
    }
    page << "</body></html>\n";

    QFile index(dir.filePath(QStringLiteral("index.html")));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "quorvel-gallery: cannot write %s\n", qPrintable(index.fileName()));
        return 1;
    }
    index.write(html.toUtf8());
    return ok ? 0 : 1;
}

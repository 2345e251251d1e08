// Writes every strip picture of the program as PNG, at its natural size (or at a given
// device pixel ratio), one HTML page that shows them case by case for review, with each
// case's title, music, next caption and twelve teaching texts, the case catalogue as JSON, and
// the case index chart as the program draws it:
//   DIR/title/strip.png, DIR/case01/slot01.png … DIR/case27/slot07.png, DIR/index.html,
//   DIR/catalogue.json, DIR/screens/index.png
// It also grabs the real case screens, at scale 1, in each of their views: at the start and after
// each of the twelve content buttons, clicked in the order of the buttons:
//   DIR/screens/case01/00-start.png, 01-command11-HEAD.png … 12-Command13-TREAT.png

#include "base/credits_line.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/navigator.h"
#include "cases/case_panels.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"
#include "catalogue/case_pictures.h"
#include "index/case_index_screen.h"
#include "rhythm/rhythms.h"
#include "strips/strip_pictures.h"
#include "sound/sound_cue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// 11 or 12, as the sound folder names the music.
int musicNumber(const CaseRecord &record) { return fromUtf8(cueName(record.musicCue())).toInt(); }

// One case as catalogue.json holds it: the record's fields, the item names as keys.
QJsonObject caseJson(const CaseRecord &record)
{
    QJsonObject pictures;
    QJsonObject texts;
    for (const CaseItem item : kAllCaseItems) {
        const QString name = fromUtf8(caseItemName(item));
        pictures.insert(name, record.picture(item));
        const QString key = QString::fromStdString(textKeyName(record.textKey(item)));
        texts.insert(name, QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("text"), fromUtf8(record.text(item))}});
    }
    return QJsonObject{
        {QStringLiteral("number"), record.number},
        {QStringLiteral("screen"), fromUtf8(record.screen)},
        {QStringLiteral("title"), fromUtf8(record.title)},
        {QStringLiteral("nextCaption"), fromUtf8(record.nextCaption)},
        {QStringLiteral("musicCue"), musicNumber(record)},
        {QStringLiteral("titleLeft"), record.titleLeft},
        {QStringLiteral("titleWidth"), record.titleWidth},
        {QStringLiteral("titleCentred"), record.titleCentred},
        {QStringLiteral("answerLeft"), record.answerLeft},
        {QStringLiteral("answerTop"), record.answerTop},
        {QStringLiteral("causesKeepsStrip"), record.causesKeepsStrip},
        {QStringLiteral("itemPicture"), pictures},
        {QStringLiteral("texts"), texts},
    };
}

// The lead a case's strip is drawn in: lead II, the monitor's, unless its rhythm names another.
QString leadOf(int caseNumber)
{
    const std::string_view lead = ecg::rhythmRow(caseNumber).lead;
    return lead.empty() ? QStringLiteral("Ⅱ") : fromUtf8(lead);
}

// The case's texts as a table: item, the slot it shows, its key where it shares another's
// text, and the text with its blanks kept.
void writeTexts(QTextStream &page, const CaseRecord &record)
{
    page << "<p class=\"facts\">导联：" << leadOf(record.number).toHtmlEscaped() << "　下一按钮："
         << fromUtf8(record.nextCaption).toHtmlEscaped() << "　音乐：" << musicNumber(record) << "</p>\n<table>";
    for (const CaseItem item : kAllCaseItems) {
        const TextKey key = record.textKey(item);
        const std::string_view text = record.text(item);
        page << "<tr><th>" << fromUtf8(caseItemName(item)) << "</th><td class=\"slot\">" << record.picture(item)
             << "号</td><td class=\"key\">";
        if (key != TextKey{record.number, item})
            page << "=" << QString::fromStdString(textKeyName(key));
        page << "</td><td class=\"text\">" << fromUtf8(text).toHtmlEscaped() << "</td><td class=\"len\">"
             << fromUtf8(text).toUcs4().size() << "字</td></tr>\n";
    }
    page << "</table>\n";
}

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

// The screens drawn here are never shown and never left.
class StillNavigator final : public Navigator {
public:
    void arrive(ScreenId) override {}
    void showBackdrop() override {}
    void hideBackdrop() override {}
    void endProgram() override {}
    bool isEnding() const override { return false; }
};

// A screen's client area as the program draws it, at the given device pixel ratio.
QImage grabScreen(QWidget &screen, qreal ratio = 1.0)
{
    QPixmap pixmap(screen.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    screen.render(&pixmap);
    return pixmap.toImage();
}

// The views of one case screen as PNG files, with a line of links to them for the review page.
bool writeScreens(const QDir &dir, const CaseRecord &record, QTextStream &page)
{
    const QString folder = QStringLiteral("screens/case%1").arg(record.number, 2, 10, QLatin1Char('0'));
    if (!dir.mkpath(folder))
        return false;
    StillNavigator navigator;
    CaseScreen screen(navigator, record);
    screen.runLoad();
    screen.show();
    screen.runActivate();
    // The monitor with the trace wholly uncovered, and the credit line on its way across, still:
    // no timer runs while the pictures are taken.
    MonitorSweep &sweep = screen.sweep();
    while (sweep.state() == MonitorSweep::State::Uncovering)
        sweep.tickUncover();
    sweep.halt();
    for (int i = 0; i < 24; ++i)
        screen.creditsLine()->tick();

    bool ok = true;
    page << "<p class=\"facts\">画面：";
    const auto shot = [&](int number, const QString &name, const QString &caption) {
        const QString file = folder + QStringLiteral("/%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(name);
        ok = save(grabScreen(screen), dir.filePath(file)) && ok;
        page << (number ? "　" : "") << "<a href=\"" << file << "\">" << caption.toHtmlEscaped() << "</a>";
    };
    shot(0, QStringLiteral("start"), QStringLiteral("开始"));
    int number = 0;
    for (const ButtonEffect &effect : kButtonEffects) {
        QPushButton *button = screen.button(effect.item);
        button->click();
        shot(++number, button->objectName() + QLatin1Char('-') + fromUtf8(caseItemName(effect.item)), button->text());
    }
    page << "</p>\n";
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // The tool only writes files: it needs no display, so it runs the same over ssh or on a build
    // server. QT_QPA_PLATFORM, when set, still chooses.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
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
            "h2{margin:28px 0 6px;white-space:pre-wrap}"
            "figure{display:inline-block;margin:6px;vertical-align:top;background:#fff;padding:6px}"
            "img{display:block;width:auto}figcaption{font-size:12px;color:#333;max-width:640px}"
            "table{border-collapse:collapse;background:#fff;margin:6px;max-width:1300px}"
            "th,td{border:1px solid #ccc;padding:3px 6px;vertical-align:top;font-size:13px}"
            "td.text{white-space:pre-wrap;color:#00f;font-weight:bold}"
            "td.key,td.slot,td.len{color:#666;white-space:nowrap}"
            ".facts{margin:4px 6px}</style></head><body>\n"
            "<h1>Quorvel 心电图条图</h1>\n"
            "<p class=\"facts\">图片按原尺寸显示（96 dpi）：走纸速度25 mm/s，定标10 mm/mV；记录纸小格1 mm"
            "（0.04秒、0.1 mV），大格5 mm（0.20秒、0.5 mV），1秒约94.5像素。各病历的导联写在其图片下方"
            "（监护导联为Ⅱ导联）；用其他导联的，记录纸左上角印有导联名。</p>\n";

    bool ok = save(renderStrip(StripId::title(), ratio), dir.filePath(QStringLiteral("title/strip.png")));
    page << "<h2>标题画面</h2><figure><img src=\"title/strip.png\" width=\"632\"><figcaption>632 × 106，"
            "与病历16的监护条图相同</figcaption></figure>\n";

    QJsonArray catalogue;
    for (int n = 1; n <= kCaseCount; ++n) {
        const QString folder = QStringLiteral("case%1").arg(n, 2, 10, QLatin1Char('0'));
        dir.mkpath(folder);
        const CasePictures &pictures = casePictures(n);
        const CaseRecord &record = caseRecord(n);
        page << "<h2 id=\"" << folder << "\">" << fromUtf8(record.title).toHtmlEscaped() << "</h2>\n";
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
        writeTexts(page, record);
        ok = writeScreens(dir, record, page) && ok;
        catalogue.append(caseJson(record));
    }
    page << "</body></html>\n";

    QFile json(dir.filePath(QStringLiteral("catalogue.json")));
    if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        json.write(QJsonDocument(catalogue).toJson(QJsonDocument::Indented)) < 0) {
        std::fprintf(stderr, "quorvel-gallery: cannot write %s\n", qPrintable(json.fileName()));
        return 1;
    }

    QFile index(dir.filePath(QStringLiteral("index.html")));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "quorvel-gallery: cannot write %s\n", qPrintable(index.fileName()));
        return 1;
    }
    index.write(html.toUtf8());

    // The chart, from the real screen with the program's fonts.
    StillNavigator navigator;
    CaseIndexScreen chart(navigator);
    ok = dir.mkpath(QStringLiteral("screens")) && ok;
    ok = save(grabScreen(chart, ratio), dir.filePath(QStringLiteral("screens/index.png"))) && ok;
    return ok ? 0 : 1;
}

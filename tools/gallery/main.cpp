// Writes every picture of the program as PNG, at its natural size (or at a given device pixel
// ratio), one HTML page that shows them for review, with each case's title, music, next caption
// and twelve teaching texts and each quiz question's captions, the case catalogue and the question
// bank as JSON, a page of the quiz's strips alone for a reader who is to name their rhythms, and
// the case index chart as the program draws it:
//   DIR/title/strip.png, DIR/case01/slot01.png … DIR/case27/slot07.png, DIR/index.html,
//   DIR/catalogue.json, DIR/quiz/q01.png … q50.png, grid.png, tick.png, cross.png,
//   DIR/quiz/bank.json, DIR/quiz-blind.html, DIR/screens/index.png
// It also grabs the real case screens, at scale 1, in each of their views: at the start and after
// each of the twelve content buttons, clicked in the order of the buttons:
//   DIR/screens/case01/00-start.png, 01-command11-HEAD.png … 12-Command13-TREAT.png
// and the quiz screen at the start, while asking, after a right and after a wrong answer, and at
// the end of a quiz (at the given ratio, as the chart):
//   DIR/screens/quiz-start.png, quiz-asking.png, quiz-right.png, quiz-wrong.png, quiz-end.png
// and the learner's record in its three views, drawn from a made-up history:
//   DIR/screens/record-rhythms.png, record-totals.png, record-wrong.png
// and practice asking, after a right and after a wrong answer, and asking among all 27 rhythms
// (the same strips on every run):
//   DIR/screens/practice-asking.png, practice-right.png, practice-wrong.png, practice-hard.png
// and the printed case book as the program writes it (dated today), and a worksheet of twelve
// strips from a fixed seed (the same pages on every run, its file dated today as well):
//   DIR/casebook.pdf, DIR/worksheet.pdf
// and a practice strip of each rhythm, drawn fresh from a fixed seed, with what each shows:
//   DIR/practice/r01.png … r27.png, DIR/practice/practice.json
// With --blind-practice N SEED DIR it writes only N fresh strips of rhythms drawn from SEED, for a
// reader to name without their keys: DIR/strip001.png …, DIR/blind.html (the bedside line above
// each arrest strip) and, apart, DIR/key.json.

#include "base/credits_line.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/navigator.h"
#include "base/text.h"
#include "cases/case_panels.h"
#include "cases/case_screen.h"
#include "catalogue/case_catalogue.h"
#include "catalogue/case_pictures.h"
#include "clock/stepped_clock.h"
#include "common/units.h"
#include "index/case_index_screen.h"
#include "practice/practice_screen.h"
#include "print/case_book.h"
#include "print/worksheet.h"
#include "quiz/quiz_screen.h"
#include "quiz/quiz_widgets.h"
#include "quizbank/question_bank.h"
#include "history/sample_history.h"
#include "record/record_screen.h"
#include "store/history_store.h"
#include "rhythm/rhythms.h"
#include "sound/sound_cue.h"
#include "generator/fresh_strip.h"
#include "index/index_chart.h"
#include "rhythm/random.h"
#include "strips/fresh_pictures.h"
#include "strips/quiz_pictures.h"
#include "strips/strip_pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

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
QString leadOf(const CaseRecord &record)
{
    const std::string_view lead = ecg::rhythmTraits(record.trace.rhythm).lead;
    return lead.empty() ? QStringLiteral("Ⅱ") : fromUtf8(lead);
}

// The case's texts as a table: item, the slot it shows, its key where it shares another's
// text, and the text with its blanks kept.
void writeTexts(QTextStream &page, const CaseRecord &record)
{
    page << "<p class=\"facts\">导联：" << leadOf(record).toHtmlEscaped() << "　下一按钮："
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

// The rhythm's name as its case's title gives it: "病历8  室早三联律" names "室早三联律".
QString rhythmName(ecg::Rhythm rhythm)
{
    const QString title = fromUtf8(caseTeaching(rhythm).title);
    return title.mid(title.indexOf(QLatin1Char(' '))).trimmed();
}

// The rates a question's strip shows, per minute, over the beats whose peaks lie on it: the
// mean ventricular rate and, where the RR intervals vary, the slowest and fastest; the atrial
// rate where the atria keep one of their own (flutter, AV block).
struct StripRates {
    std::optional<int> ventricular;
    std::optional<std::pair<int, int>> range;
    std::optional<int> atrial;
};

StripRates questionRates(int number)
{
    const ecg::StripModel strip = buildQuestionStrip(number);
    const double width = secondsAt(quizPictureSize(QuizPicture::questionStrip(number)).width());
    std::vector<double> peaks;
    for (const ecg::BeatInfo &b : strip.beats)
        if (b.hasComplex && b.peak >= 0 && b.peak < width)
            peaks.push_back(b.peak);
    StripRates rates;
    if (peaks.size() >= 2) {
        rates.ventricular = static_cast<int>(std::lround(60 * (peaks.size() - 1) / (peaks.back() - peaks.front())));
        double shortest = 1e9, longest = 0;
        for (std::size_t i = 0; i + 1 < peaks.size(); ++i) {
            shortest = std::min(shortest, peaks[i + 1] - peaks[i]);
            longest = std::max(longest, peaks[i + 1] - peaks[i]);
        }
        if (longest - shortest > 0.06)
            rates.range = {static_cast<int>(std::lround(60 / longest)), static_cast<int>(std::lround(60 / shortest))};
    }
    if (const double atrial = questionStrip(number).atrialRate; atrial > 0)
        rates.atrial = static_cast<int>(std::lround(atrial));
    return rates;
}

QString ratesText(int number, const StripRates &rates)
{
    QString text = rates.ventricular ? QStringLiteral("心室率 %1 次/分").arg(*rates.ventricular)
                                     : QStringLiteral("无可测的心室率");
    if (rates.range)
        text += QStringLiteral("（%1–%2）").arg(rates.range->first).arg(rates.range->second);
    if (rates.atrial) {
        const bool flutter = questionStrip(number).rhythm == ecg::Rhythm::AtrialFlutter;
        text += (flutter ? QStringLiteral("，F波 %1 次/分") : QStringLiteral("，心房率 %1 次/分")).arg(*rates.atrial);
    }
    return text;
}

bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "quorvel-gallery: cannot write %s\n", qPrintable(path));
    return false;
}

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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "quorvel-gallery: cannot write %s\n", qPrintable(path));
    return false;
}

// The quiz: its pictures, a section of the review page with each strip, its four captions and
// the right one marked, quiz/bank.json, and quiz-blind.html with the strips and their numbers only.
bool writeQuiz(const QDir &dir, qreal ratio, QTextStream &page)
{
    if (!dir.mkpath(QStringLiteral("quiz")))
        return false;
    bool ok = true;
    page << "<h2 id=\"quiz\">测验题</h2>\n";
    const std::pair<QuizPicture, const char *> marks[] = {
        {QuizPicture::grid(), "grid"}, {QuizPicture::tick(), "tick"}, {QuizPicture::cross(), "cross"}};
    const char *markCaptions[] = {"Image1：空白记录纸", "Picture2：答对（勾）", "Picture1：答错（叉）"};
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        const QString file = QStringLiteral("quiz/%1.png").arg(QLatin1String(marks[i].second));
        ok = save(renderQuizPicture(marks[i].first, ratio), dir.filePath(file)) && ok;
        const QSize size = quizPictureSize(marks[i].first);
        page << "<figure><img src=\"" << file << "\" width=\"" << size.width() << "\"><figcaption>"
             << markCaptions[i] << "，" << size.width() << " × " << size.height() << "</figcaption></figure>\n";
    }

    QString blindHtml;
    QTextStream blind(&blindHtml);
    blind << "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>Quorvel 测验题条图</title>\n"
             "<style>body{font-family:sans-serif;background:#eee;margin:16px}"
             "figure{margin:10px 6px;background:#fff;padding:6px;display:inline-block}"
             "figcaption{font-size:15px;font-weight:bold;margin-bottom:4px}img{display:block}</style></head><body>\n"
             "<h1>测验题条图</h1>\n<p>走纸速度 25 mm/s，10 mm/mV；小格 1 mm（0.04 秒），大格 5 mm（0.20 秒）。"
             "请写出每条心电图的诊断。</p>\n";

    QJsonArray bank;
    for (const QuizQuestion &q : questionBank()) {
        const QString file = QStringLiteral("quiz/q%1.png").arg(q.number, 2, 10, QLatin1Char('0'));
        const QuizPicture picture = QuizPicture::questionStrip(q.number);
        ok = save(renderQuizPicture(picture, ratio), dir.filePath(file)) && ok;
        const QSize size = quizPictureSize(picture);
        const ecg::Rhythm rhythm = questionStrip(q.number).rhythm;
        const StripRates rates = questionRates(q.number);

        page << "<figure id=\"q" << q.number << "\"><img src=\"" << file << "\" width=\"" << size.width()
             << "\"><figcaption>第" << q.number << "题（Image" << q.number + 1 << "）：所画为"
             << rhythmName(rhythm).toHtmlEscaped() << "，" << ratesText(q.number, rates)
             << "<ol class=\"captions\">";
        for (int o = 1; o <= 4; ++o)
            page << "<li" << (o == q.right ? " class=\"right\"" : "") << ">"
                 << fromUtf8(q.captions[static_cast<std::size_t>(o - 1)]).toHtmlEscaped() << "</li>";
        page << "</ol></figcaption></figure>\n";

        blind << "<figure><figcaption>第" << q.number << "题</figcaption><img src=\"" << file << "\" width=\""
              << size.width() << "\"></figure>\n";

        QJsonArray captions;
        for (const std::string_view c : q.captions)
            captions.append(fromUtf8(c));
        QJsonObject entry{
            {QStringLiteral("number"), q.number},
            {QStringLiteral("captions"), captions},
            {QStringLiteral("right"), q.right},
            {QStringLiteral("rhythm"), rhythmName(rhythm)},
            {QStringLiteral("case"), caseTeaching(rhythm).number},
            {QStringLiteral("ventricularRate"), rates.ventricular ? QJsonValue(*rates.ventricular) : QJsonValue()},
        };
        if (rates.range)
            entry.insert(QStringLiteral("ventricularRateRange"), QJsonArray{rates.range->first, rates.range->second});
        if (rates.atrial)
            entry.insert(QStringLiteral("atrialRate"), *rates.atrial);
        bank.append(entry);
    }
    blind << "</body></html>\n";
    ok = writeFile(dir.filePath(QStringLiteral("quiz/bank.json")), QJsonDocument(bank).toJson(QJsonDocument::Indented)) && ok;
    ok = writeFile(dir.filePath(QStringLiteral("quiz-blind.html")), blindHtml.toUtf8()) && ok;
    return ok;
}

// The chart's caption of a rhythm ("3.心房扑动").
QString chartCaption(ecg::Rhythm rhythm)
{
    return fromUtf8(chartRhythmLabels()[static_cast<std::size_t>(caseTeaching(rhythm).number - 1)].caption);
}

// What a fresh strip shows, measured from its own beats, as JSON: its rates per minute.
QJsonObject freshJson(const fresh::FreshStrip &strip)
{
    const fresh::Measured m = fresh::measure(strip.rhythm(), fresh::buildStrip(strip));
    QJsonObject entry{
        {QStringLiteral("rhythm"), chartCaption(strip.rhythm())},
        {QStringLiteral("case"), caseTeaching(strip.rhythm()).number},
        {QStringLiteral("seed"), QString::number(strip.seed())},
        {QStringLiteral("ventricularRate"), m.beats >= 2 ? QJsonValue(qRound(m.ventricularRate)) : QJsonValue()},
        {QStringLiteral("arrest"), fresh::isArrest(strip.rhythm())},
    };
    // the atria's own rate where they keep one apart from the ventricles (F waves, AV block); the
    // sinus rate around ectopic beats
    const bool apart = m.flutterWaves > 0 || m.blockedP > 0 ||
                       ecg::rhythmTraits(strip.rhythm()).atrial == ecg::AtrialActivity::Independent;
    entry.insert(QStringLiteral("atrialRate"), apart && m.atrialRate > 0 ? QJsonValue(qRound(m.atrialRate)) : QJsonValue());
    if (m.sinusRate > 0)
        entry.insert(QStringLiteral("sinusRate"), qRound(m.sinusRate));
    return entry;
}

// The bedside line above an arrest strip, and the strip.
void figure(QTextStream &html, const QString &caption, const QString &file, const fresh::FreshStrip &strip)
{
    html << "<figure><figcaption>" << caption << "</figcaption>";
    if (fresh::isArrest(strip.rhythm()))
        html << "<p class=\"bedside\">" << fromUtf8(fresh::kBedsideLine) << "</p>";
    html << "<img src=\"" << file << "\" width=\"" << freshStripSize().width() << "\"></figure>\n";
}

// The seed of the gallery's practice strips: the same strips on every run.
constexpr std::uint64_t kPracticeSeed = 0x5072'6163'7469'6365ull;
// The worksheet's seed: the same sheet on every run.
constexpr std::uint64_t kGalleryWorksheetSeed = 20240611;

// A practice strip of each rhythm, with its reason, on the review page; practice/practice.json
// naming each strip's file, rhythm, seed and measured rates.
bool writePractice(const QDir &dir, qreal ratio, QTextStream &page)
{
    if (!dir.mkpath(QStringLiteral("practice")))
        return false;
    bool ok = true;
    page << "<h2 id=\"practice\">练习条图（每种心律一条，固定种子）</h2>\n";
    QJsonArray strips;
    for (std::size_t i = 0; i < ecg::kRhythmCount; ++i) {
        const auto rhythm = static_cast<ecg::Rhythm>(i);
        const fresh::FreshStrip strip = fresh::drawStrip(rhythm, kPracticeSeed + i);
        const int number = caseTeaching(rhythm).number;
        const QString file = QStringLiteral("practice/r%1.png").arg(number, 2, 10, QLatin1Char('0'));
        ok = save(renderFreshStrip(strip, ratio), dir.filePath(file)) && ok;
        const fresh::Reason reason = fresh::explain(strip);
        QString caption = chartCaption(rhythm).toHtmlEscaped() + QStringLiteral("<ul>");
        for (const std::string &finding : reason.findings)
            caption += QStringLiteral("<li>") + QString::fromStdString(finding).toHtmlEscaped() + QStringLiteral("</li>");
        caption += QStringLiteral("</ul><b>") + QString::fromStdString(reason.deciding).toHtmlEscaped() + QStringLiteral("</b>");
        figure(page, caption, file, strip);
        QJsonObject entry = freshJson(strip);
        entry.insert(QStringLiteral("file"), file.mid(file.indexOf(QLatin1Char('/')) + 1));
        strips.append(entry);
    }
    return writeFile(dir.filePath(QStringLiteral("practice/practice.json")),
                     QJsonDocument(strips).toJson(QJsonDocument::Indented)) &&
           ok;
}

// N fresh strips for a blind reading: the rhythms in rounds of all 27, each round in an order
// drawn from the seed, each strip from a seed of its own; the page shows them numbered, the
// bedside line above each arrest strip, and key.json, apart, names them.
int writeBlindPractice(int count, std::uint64_t seed, const QDir &dir, qreal ratio)
{
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    ecg::Random random(seed);
    std::vector<ecg::Rhythm> order;
    QString html;
    QTextStream page(&html);
    page << "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>Quorvel 练习条图</title>\n"
            "<style>body{font-family:sans-serif;background:#eee;margin:16px}"
            "figure{margin:10px 6px;background:#fff;padding:6px;display:inline-block}"
            "figcaption{font-size:15px;font-weight:bold;margin-bottom:4px}img{display:block}"
            ".bedside{color:#b00;font-weight:bold;margin:2px 0 4px}</style></head><body>\n"
            "<h1>练习条图</h1>\n<p>走纸速度 25 mm/s，10 mm/mV；小格 1 mm（0.04 秒），大格 5 mm（0.20 秒），"
            "Ⅱ导联（束支传导阻滞为 V1 导联，记录纸上印有导联名）。每条 6.7 秒。请写出每条心电图的诊断；"
            "条图上方的红字是床旁所见。</p>\n";
    QJsonArray key;
    bool ok = true;
    for (int n = 1; n <= count; ++n) {
        if (order.empty()) {
            for (std::size_t i = 0; i < ecg::kRhythmCount; ++i)
                order.push_back(static_cast<ecg::Rhythm>(i));
            for (std::size_t k = order.size(); k > 1; --k)
                std::swap(order[k - 1], order[static_cast<std::size_t>(random.next() % k)]);
        }
        const ecg::Rhythm rhythm = order.back();
        order.pop_back();
        const fresh::FreshStrip strip = fresh::drawStrip(rhythm, random.next());
        const QString file = QStringLiteral("strip%1.png").arg(n, 3, 10, QLatin1Char('0'));
        ok = save(renderFreshStrip(strip, ratio), dir.filePath(file)) && ok;
        figure(page, QStringLiteral("第%1条").arg(n), file, strip);
        QJsonObject entry = freshJson(strip);
        entry.insert(QStringLiteral("number"), n);
        entry.insert(QStringLiteral("file"), file);
        entry.insert(QStringLiteral("reason"), QString::fromStdString(fresh::explain(strip).deciding));
        key.append(entry);
    }
    page << "</body></html>\n";
    ok = writeFile(dir.filePath(QStringLiteral("blind.html")), html.toUtf8()) && ok;
    ok = writeFile(dir.filePath(QStringLiteral("key.json")), QJsonDocument(key).toJson(QJsonDocument::Indented)) && ok;
    return ok ? 0 : 1;
}

} // namespace

// The questions the quiz's pictures show, in turn: the same pictures on every run.
class FixedDraws final : public UniformSource {
public:
    void reseedFromClock() override {}
    double next() override
    {
        // Two values a draw, its two digits: questions 8, 25, 42, 9, 26, … (a flutter strip first).
        const int n = (8 + 17 * (m_values / 2)) % 50;
        const int digit = m_values % 2 == 0 ? n / 10 : n % 10;
        ++m_values;
        return digit / 10.0 + 0.05;
    }

private:
    int m_values = 0;
};

// The quiz screen at its five moments, with the credit line on its way across and no timer
// running (their clock stands still): the strips are written in whole before each picture.
bool writeQuizScreens(const QDir &dir, qreal ratio)
{
    SteppedClock still; // never advanced
    StillNavigator navigator(still);
    QuizScreen quiz(navigator, std::make_unique<FixedDraws>());
    quiz.runLoad();
    quiz.show();
    quiz.runActivate();
    for (int i = 0; i < 24; ++i)
        quiz.creditsLine()->tick();

    const auto shot = [&](const char *name) {
        return save(grabScreen(quiz, ratio), dir.filePath(QStringLiteral("screens/quiz-%1.png").arg(QLatin1String(name))));
    };
    const auto drawWhole = [&] {
        quiz.drawButton()->click();
        while (quiz.wipeTimer().isActive())
            quiz.wipeStep();
    };
    const auto answer = [&](bool right) {
        const int rightOption = quizQuestion(*quiz.progress().shownQuestion()).right;
        quiz.option(right ? rightOption : rightOption % 4 + 1)->click();
        quiz.okButton()->click();
    };
    bool ok = shot("start");
    drawWhole();
    ok = shot("asking") && ok;
    answer(true);
    ok = shot("right") && ok;
    drawWhole();
    answer(false);
    ok = shot("wrong") && ok;
    // 21 right of 25: 总得分: 84 分, GOOD!
    for (int i = 2; i < kQuizLength; ++i) {
        drawWhole();
        answer(i % 8 != 0);
    }
    return shot("end") && ok;
}

// The record's three views over a made-up history of sixteen quizzes and sixteen practice
// sessions, kept in a file of its own for as long as the pictures take; the rhythms' view also
// with practice's tallies.
bool writeRecordScreens(const QDir &dir, qreal ratio)
{
    QTemporaryDir folder;
    HistoryStore store(folder.filePath(QStringLiteral("history.sqlite")));
    const SampleHistory sample = makeSampleHistory(16, 3);
    for (const RunRecord &run : sample.runs)
        store.addRun(run);
    if (!store.addAnswers(sample.answers) || !store.addPractice(sample.practice, sample.cards))
        return false;
    SteppedClock still;
    StillNavigator navigator(still);
    RecordScreen record(navigator);
    record.setHistory(&store);
    record.runLoad();
    record.show();
    record.runActivate();
    const auto shot = [&](const char *name) {
        return save(grabScreen(record, ratio), dir.filePath(QStringLiteral("screens/record-%1.png").arg(QLatin1String(name))));
    };
    bool ok = shot("rhythms");
    record.practiceTalliesButton()->click();
    ok = shot("practice") && ok;
    record.quizTalliesButton()->click();
    record.totalsButton()->click();
    ok = shot("totals") && ok;
    record.wrongButton()->click();
    return shot("wrong") && ok;
}

// Practice at four moments, from a fixed seed and an empty history, a minute and a half into its
// session: asking, after a right answer, after a wrong one, and asking among all 27 rhythms.
bool writePracticeScreens(const QDir &dir, qreal ratio)
{
    SteppedClock clock;
    StillNavigator navigator(clock);
    PracticeScreen practice(navigator, 2612);
    practice.runLoad();
    practice.show();
    practice.runActivate();
    clock.advance(95'000);
    const auto shot = [&](const char *name) {
        return save(grabScreen(practice, ratio), dir.filePath(QStringLiteral("screens/practice-%1.png").arg(QLatin1String(name))));
    };
    const auto option = [&](bool right) {
        const PracticeSession &s = *practice.session();
        for (int n = 1; n <= 4; ++n)
            if ((s.options()[static_cast<std::size_t>(n - 1)] == s.rhythm()) == right)
                return practice.option(n);
        return practice.option(1);
    };
    bool ok = shot("asking");
    option(true)->click();
    ok = shot("right") && ok;
    practice.nextButton()->click();
    clock.advance(12'000);
    option(false)->click();
    ok = shot("wrong") && ok;
    practice.nextButton()->click();
    practice.hardModeBox()->setChecked(true);
    return shot("hard") && ok;
}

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
    if (const int at = args.indexOf(QStringLiteral("--blind-practice")); at >= 0) {
        if (at + 3 >= args.size()) {
            std::fprintf(stderr, "usage: quorvel-gallery --blind-practice N SEED DIR [--ratio R]\n");
            return 2;
        }
        bool countOk = false, seedOk = false;
        const int count = args.at(at + 1).toInt(&countOk);
        const std::uint64_t seed = args.at(at + 2).toULongLong(&seedOk);
        const QString folder = args.at(at + 3);
        args.remove(at, 4);
        if (!countOk || !seedOk || count < 1 || !args.isEmpty() || ratio <= 0) {
            std::fprintf(stderr, "usage: quorvel-gallery --blind-practice N SEED DIR [--ratio R]\n");
            return 2;
        }
        return writeBlindPractice(count, seed, QDir(folder), ratio);
    }
    // An option it does not know (--help among them) is no folder to write into.
    if (args.size() != 1 || ratio <= 0 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: quorvel-gallery DIR [--ratio R]\n"
                             "       quorvel-gallery --blind-practice N SEED DIR [--ratio R]\n");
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
            ".facts{margin:4px 6px}"
            "ol.captions{margin:4px 0 0 22px;padding:0;font-size:14px}ol.captions li{white-space:pre}"
            "li.right{color:#070;font-weight:bold}li.right::after{content:'  ✔ 正确答案'}"
            ".bedside{color:#b00;font-weight:bold;margin:2px 0 4px}"
            "</style></head><body>\n"
            "<h1>Quorvel 心电图条图</h1>\n"
            "<p class=\"facts\">图片按原尺寸显示（96 dpi）：走纸速度25 mm/s，定标10 mm/mV；记录纸小格1 mm"
            "（0.04秒、0.1 mV），大格5 mm（0.20秒、0.5 mV），1秒约94.5像素。各病历的导联写在其图片下方"
            "（监护导联为Ⅱ导联）；用其他导联的，记录纸左上角印有导联名。</p>\n"
            "<p><a href=\"#quiz\">测验题</a>　<a href=\"quiz-blind.html\">测验题条图（不附答案）</a>　"
            "<a href=\"#practice\">练习条图</a></p>\n";

    bool ok = save(renderStrip(StripId::title(), ratio), dir.filePath(QStringLiteral("title/strip.png")));
    page << "<h2>标题画面</h2><figure><img src=\"title/strip.png\" width=\"632\"><figcaption>632 × 106，"
            "与病历16的监护条图相同</figcaption></figure>\n";

    QJsonArray catalogue;
    for (int n = 1; n <= kCaseCount; ++n) {
        const QString folder = QStringLiteral("case%1").arg(n, 2, 10, QLatin1Char('0'));
        dir.mkpath(folder);
        const CaseRecord &record = caseRecord(n);
        const CasePictures &pictures = record.pictures();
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
    ok = writeQuiz(dir, ratio, page) && ok;
    ok = writePractice(dir, ratio, page) && ok;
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
    ok = writeQuizScreens(dir, ratio) && ok;
    ok = writeRecordScreens(dir, ratio) && ok;
    ok = writePracticeScreens(dir, ratio) && ok;

    QString reason;
    if (!writeCaseBook(dir.filePath(QStringLiteral("casebook.pdf")), QDate::currentDate(), &reason)) {
        std::fprintf(stderr, "quorvel-gallery: casebook.pdf: %s\n", qPrintable(reason));
        ok = false;
    }
    if (!writeWorksheet(dir.filePath(QStringLiteral("worksheet.pdf")), {kGalleryWorksheetSeed, 12, {}}, &reason)) {
        std::fprintf(stderr, "quorvel-gallery: worksheet.pdf: %s\n", qPrintable(reason));
        ok = false;
    }
    return ok ? 0 : 1;
}

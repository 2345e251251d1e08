// The gallery tool, run without a display into a fresh folder: its catalogue.json holds the 27 case records in
// order, every field and every text byte for byte as the program shows it, its review page
// shows each case's title and texts, it links a picture of every case screen in each view, and
// screens/index.png holds the case index chart; its quiz/bank.json holds the 50 questions as the
// quiz asks them, its review page each question's strip and captions, and quiz-blind.html the
// strips alone; casebook.pdf is the printed case book, worksheet.pdf a worksheet.

#include "base/text.h"
#include "catalogue/case_catalogue.h"
#include "quizbank/question_bank.h"
#include "sound/sound_cue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QSet<QString> keysOf(const QJsonObject &object)
{
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

class Gallery : public testing::Test {
protected:
    // One run of the tool for all the tests: it draws every picture.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        // As on a build server or over ssh: no display, and no platform chosen.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUORVEL_GALLERY_TOOL), {s_dir->path()});
        ASSERT_TRUE(tool.waitForFinished(60000));
        s_exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        QFile json(s_dir->filePath(QStringLiteral("catalogue.json")));
        if (json.open(QIODevice::ReadOnly)) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(json.readAll(), &error);
            s_parseError = error.error != QJsonParseError::NoError;
            s_catalogue = doc.array();
        }
        QFile index(s_dir->filePath(QStringLiteral("index.html")));
        if (index.open(QIODevice::ReadOnly))
            s_index = QString::fromUtf8(index.readAll());
        QFile bank(s_dir->filePath(QStringLiteral("quiz/bank.json")));
        if (bank.open(QIODevice::ReadOnly))
            s_bank = QJsonDocument::fromJson(bank.readAll()).array();
        QFile blind(s_dir->filePath(QStringLiteral("quiz-blind.html")));
        if (blind.open(QIODevice::ReadOnly))
            s_blind = QString::fromUtf8(blind.readAll());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QJsonObject caseAt(int number) { return s_catalogue.at(number - 1).toObject(); }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline int s_exitCode = -1;
    static inline bool s_parseError = true;
    static inline QJsonArray s_catalogue;
    static inline QString s_index;
    static inline QJsonArray s_bank;
    static inline QString s_blind;
};

TEST_F(Gallery, WritesTheCatalogueOfThe27CasesInOrder)
{
    EXPECT_EQ(0, s_exitCode);
    ASSERT_FALSE(s_parseError);
    ASSERT_EQ(kCaseCount, s_catalogue.size());
    const QSet<QString> fields = {"number",    "screen",     "title",        "nextCaption", "musicCue",
                                  "titleLeft", "titleWidth", "titleCentred", "answerLeft",  "answerTop",
                                  "causesKeepsStrip", "itemPicture", "texts"};
    QSet<QString> items;
    for (const CaseItem item : kAllCaseItems)
        items.insert(fromUtf8(caseItemName(item)));
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        const QJsonObject c = caseAt(record.number);
        EXPECT_EQ(fields, keysOf(c));
        EXPECT_EQ(record.number, c["number"].toInt());
        EXPECT_EQ(fromUtf8(record.screen), c["screen"].toString());
        EXPECT_EQ(fromUtf8(record.title), c["title"].toString());
        EXPECT_EQ(fromUtf8(record.nextCaption), c["nextCaption"].toString());
        EXPECT_EQ(fromUtf8(cueName(record.musicCue())).toInt(), c["musicCue"].toInt(-1));
        EXPECT_EQ(record.titleLeft, c["titleLeft"].toInt());
        EXPECT_EQ(record.titleWidth, c["titleWidth"].toInt());
        EXPECT_TRUE(c["titleCentred"].isBool());
        EXPECT_EQ(record.titleCentred, c["titleCentred"].toBool());
        EXPECT_EQ(record.answerLeft, c["answerLeft"].toInt());
        EXPECT_EQ(record.answerTop, c["answerTop"].toInt());
        EXPECT_TRUE(c["causesKeepsStrip"].isBool());
        EXPECT_EQ(record.causesKeepsStrip, c["causesKeepsStrip"].toBool());

        const QJsonObject pictures = c["itemPicture"].toObject();
        const QJsonObject texts = c["texts"].toObject();
        EXPECT_EQ(items, keysOf(pictures));
        EXPECT_EQ(items, keysOf(texts));
        for (const CaseItem item : kAllCaseItems) {
            const QString name = fromUtf8(caseItemName(item));
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(record.picture(item), pictures[name].toInt());
            const QJsonObject text = texts[name].toObject();
            EXPECT_EQ(textKeyName(record.textKey(item)), text["key"].toString().toStdString());
            // Byte for byte: blanks, full-width signs and Roman numerals as the texts file has them.
            EXPECT_EQ(std::string(caseText(record.textKey(item))), text["text"].toString().toUtf8().toStdString());
        }
    }
}

// Values that a lax writer would lose: blanks at either end, "Ⅰ" (not "I"), a caption that
// is no case number, the seven-slot cases' pictures, and the music as the number 11 or 12.
// The printed case book and a worksheet, as the program writes them: their own tests read them
// back page by page.
TEST_F(Gallery, HoldsTheCaseBookAndAWorksheet)
{
    for (const char *name : {"casebook.pdf", "worksheet.pdf"}) {
        QFile pdf(s_dir->filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(pdf.read(5) == "%PDF-") << name;
        EXPECT_GT(pdf.size(), 50000) << name;
    }
}

TEST_F(Gallery, KeepsTheValuesALaxWriterWouldLose)
{
    ASSERT_EQ(kCaseCount, s_catalogue.size());
    const auto text = [](int number, const char *item) {
        return caseAt(number)["texts"].toObject()[QLatin1String(item)].toObject()["text"].toString();
    };
    EXPECT_EQ(QStringLiteral(" 心房颤动 "), text(4, "HEAD"));
    EXPECT_EQ(QStringLiteral(" ") + text(26, "DIAG"), text(26, "HEAD"));
    EXPECT_EQ(QStringLiteral("二度Ⅰ型房室传导阻滞（文氏现象）"), text(21, "HEAD"));
    EXPECT_EQ(QStringLiteral("测验题"), caseAt(27)["nextCaption"].toString());
    EXPECT_EQ(QStringLiteral("病历23   三度房室传导阻滞"), caseAt(23)["title"].toString());
    EXPECT_EQ(4, caseAt(1)["itemPicture"].toObject()["VR"].toInt());
    EXPECT_EQ(2, caseAt(27)["itemPicture"].toObject()["DIAG"].toInt());
    EXPECT_TRUE(caseAt(22)["causesKeepsStrip"].toBool());
    EXPECT_FALSE(caseAt(1)["titleCentred"].toBool());
    for (const QJsonValue &c : s_catalogue) {
        const int number = c.toObject()["number"].toInt();
        const bool secondTune = (number >= 2 && number <= 8) || (number >= 24 && number <= 26);
        EXPECT_EQ(secondTune ? 12 : 11, c.toObject()["musicCue"].toInt()) << "case " << number;
    }
}

TEST_F(Gallery, ReviewPageShowsEachCasesTitleAndTextsWithTheirBlanks)
{
    ASSERT_FALSE(s_index.isEmpty());
    EXPECT_TRUE(s_index.contains(QStringLiteral("white-space:pre-wrap")));
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        EXPECT_TRUE(s_index.contains(fromUtf8(record.title).toHtmlEscaped()));
        EXPECT_TRUE(s_index.contains(fromUtf8(record.nextCaption).toHtmlEscaped()));
        for (const CaseItem item : kAllCaseItems)
            EXPECT_TRUE(s_index.contains(QStringLiteral(">") + fromUtf8(record.text(item)).toHtmlEscaped() +
                                         QStringLiteral("</td>")))
                << caseItemName(item);
    }
    // "<0.12秒" stands escaped, so no text can open a tag.
    EXPECT_TRUE(s_index.contains(QStringLiteral("&lt;0.12秒")));
}

TEST_F(Gallery, WritesTheIndexChartAsTheScreenDrawsIt)
{
    const QImage chart(s_dir->filePath(QStringLiteral("screens/index.png")));
    ASSERT_FALSE(chart.isNull());
    EXPECT_EQ(chart.size(), QSize(632, 453));
    EXPECT_EQ(chart.pixelColor(620, 440), QColor(128, 255, 128)); // the window's green
    EXPECT_EQ(chart.pixelColor(480, 12), QColor(255, 128, 255));  // inside "总测验"
    EXPECT_EQ(chart.pixelColor(368, 48), QColor(255, 0, 0));      // the bar under "异常心电图"
    EXPECT_EQ(chart.pixelColor(8, 24), QColor(0, 0, 0));          // the border of "16.正常心电图"
}

// Practice at its four moments (from a fixed seed), each a picture of its own on practice's colour.
TEST_F(Gallery, GrabsPracticeAskingAndAnswered)
{
    const char *moments[] = {"asking", "right", "wrong", "hard"};
    std::vector<QImage> shots;
    for (const char *moment : moments) {
        const QImage shot(s_dir->filePath(QStringLiteral("screens/practice-%1.png").arg(QLatin1String(moment))));
        EXPECT_EQ(shot.size(), QSize(632, 453)) << moment;
        EXPECT_EQ(shot.pixelColor(628, 20), QColor(192, 192, 255)) << moment;
        shots.push_back(shot);
    }
    for (std::size_t i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i - 1], shots[i]) << moments[i];
}

// The quiz at its five moments, each a picture of its own: the introduction over the grid and the
// tick; a strip with its four diagnoses; the tick, then the cross; the total and the grade.
TEST_F(Gallery, GrabsTheQuizScreenAtItsFiveMoments)
{
    const char *moments[] = {"start", "asking", "right", "wrong", "end"};
    std::vector<QImage> shots;
    for (const char *moment : moments) {
        const QImage shot(s_dir->filePath(QStringLiteral("screens/quiz-%1.png").arg(QLatin1String(moment))));
        EXPECT_EQ(shot.size(), QSize(632, 453)) << moment;
        EXPECT_EQ(shot.pixelColor(620, 440), QColor(192, 192, 255)) << moment; // the quiz's own colour
        shots.push_back(shot);
    }
    for (std::size_t i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i - 1], shots[i]) << moments[i];
    // The tick's red over the options after a right answer, none after a wrong one.
    const auto hasRed = [](const QImage &shot) {
        for (int y = 192; y < 385; ++y)
            for (int x = 32; x < 320; ++x)
                if (const QColor c = shot.pixelColor(x, y); c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasRed(shots[2]));
    EXPECT_FALSE(hasRed(shots[3]));
}

TEST_F(Gallery, GrabsEveryCaseScreenInEachOfItsViews)
{
    EXPECT_EQ(0, s_exitCode);
    const QStringList views = {"00-start",        "01-command11-HEAD", "02-Command2-P",   "03-Command3-QRS",
                               "04-Command4-VR",  "05-Command5-PP",    "06-Command6-RR",  "07-Command7-PR",
                               "08-Command8-AR",  "09-Command9-FEAT",  "10-Command10-DIAG", "11-Command12-CAUSE",
                               "12-Command13-TREAT"};
    for (int n = 1; n <= kCaseCount; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        const QString folder = QStringLiteral("screens/case%1/").arg(n, 2, 10, QLatin1Char('0'));
        const QDir dir(s_dir->filePath(folder));
        EXPECT_EQ(dir.entryList(QDir::Files).size(), views.size());
        for (const QString &view : views) {
            const QString file = folder + view + QStringLiteral(".png");
            EXPECT_EQ(QImageReader(s_dir->filePath(file)).size(), QSize(632, 453)) << file.toStdString();
            EXPECT_TRUE(s_index.contains(QStringLiteral("href=\"") + file + QStringLiteral("\""))) << file.toStdString();
        }
    }
    // Each view is a picture of its own: the monitor, the paper strip with its heading, the causes.
    const auto picture = [](const char *file) { return QImage(s_dir->filePath(QLatin1String(file))); };
    EXPECT_NE(picture("screens/case05/00-start.png"), picture("screens/case05/01-command11-HEAD.png"));
    EXPECT_NE(picture("screens/case05/01-command11-HEAD.png"), picture("screens/case05/11-Command12-CAUSE.png"));
    EXPECT_NE(picture("screens/case05/02-Command2-P.png"), picture("screens/case06/02-Command2-P.png"));
}

TEST_F(Gallery, WritesTheQuizPicturesAtTheirSizes)
{
    for (int n = 1; n <= kQuestionCount; ++n) {
        const QImage strip(s_dir->filePath(QStringLiteral("quiz/q%1.png").arg(n, 2, 10, QLatin1Char('0'))));
        EXPECT_EQ(QSize(632, 107), strip.size()) << "question " << n;
    }
    EXPECT_EQ(QSize(632, 107), QImage(s_dir->filePath(QStringLiteral("quiz/grid.png"))).size());
    EXPECT_EQ(QSize(239, 183), QImage(s_dir->filePath(QStringLiteral("quiz/tick.png"))).size());
    EXPECT_EQ(QSize(239, 183), QImage(s_dir->filePath(QStringLiteral("quiz/cross.png"))).size());
}

// For a teacher to check: each question's captions exactly as stored, the right option, the
// rhythm drawn and its rates.
TEST_F(Gallery, WritesTheQuestionBankForATeacherToCheck)
{
    ASSERT_EQ(kQuestionCount, s_bank.size());
    for (const QuizQuestion &q : questionBank()) {
        SCOPED_TRACE("question " + std::to_string(q.number));
        const QJsonObject entry = s_bank.at(q.number - 1).toObject();
        EXPECT_EQ(q.number, entry["number"].toInt());
        const QJsonArray captions = entry["captions"].toArray();
        ASSERT_EQ(4, captions.size());
        for (int o = 0; o < 4; ++o)
            EXPECT_EQ(std::string(q.captions[static_cast<std::size_t>(o)]), captions.at(o).toString().toUtf8().toStdString());
        EXPECT_EQ(q.right, entry["right"].toInt());
        const int caseNumber = caseTeaching(questionStrip(q.number).rhythm).number;
        EXPECT_EQ(caseNumber, entry["case"].toInt());
        const QString title = fromUtf8(caseRecord(caseNumber).title);
        EXPECT_TRUE(title.endsWith(QStringLiteral(" ") + entry["rhythm"].toString())) << title.toStdString();
        EXPECT_EQ(questionStrip(q.number).atrialRate > 0, entry.contains(QStringLiteral("atrialRate")));
    }
    const auto at = [](int n) { return s_bank.at(n - 1).toObject(); };
    EXPECT_EQ(QStringLiteral(" 三度房室传导阻滞"), at(19)["captions"].toArray().at(1).toString());
    EXPECT_EQ(QStringLiteral("交界性心律  "), at(50)["captions"].toArray().at(1).toString());
    EXPECT_EQ(QStringLiteral("室早三联律"), at(22)["rhythm"].toString());
    EXPECT_TRUE(at(26)["ventricularRate"].isNull()) << "a single complex has no rate";
    EXPECT_TRUE(at(30)["ventricularRate"].isNull()) << "nor has fibrillation";
    EXPECT_NEAR(88, at(2)["ventricularRate"].toInt(), 1);
    EXPECT_EQ(300, at(7)["atrialRate"].toInt()) << "flutter waves";
}

TEST_F(Gallery, ShowsTheQuizWithItsAnswersAndApartWithoutThem)
{
    for (const QuizQuestion &q : questionBank()) {
        const QString strip = QStringLiteral("quiz/q%1.png").arg(q.number, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(s_index.contains(strip));
        EXPECT_TRUE(s_blind.contains(strip));
        EXPECT_TRUE(s_index.contains(QStringLiteral("<li class=\"right\">") + fromUtf8(q.rightCaption()).toHtmlEscaped()))
            << "question " << q.number;
    }
    // the page for a reader naming the rhythms gives no caption and no rhythm away
    for (const QuizQuestion &q : questionBank())
        for (const std::string_view c : q.captions)
            EXPECT_FALSE(s_blind.contains(fromUtf8(c).trimmed())) << c;
    EXPECT_FALSE(s_blind.contains(QStringLiteral("case")));
}


// A practice strip of each rhythm, named in practice.json by file, the chart's caption, its seed
// and its rates, as the quiz's bank names its strips.
TEST_F(Gallery, WritesAPracticeStripOfEachRhythmWithWhatItShows)
{
    QFile json(s_dir->filePath(QStringLiteral("practice/practice.json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonArray strips = QJsonDocument::fromJson(json.readAll()).array();
    ASSERT_EQ(27, strips.size());
    QSet<QString> rhythms;
    for (const QJsonValue &value : strips) {
        const QJsonObject entry = value.toObject();
        const QString file = entry["file"].toString();
        EXPECT_EQ(QSize(632, 107), QImage(s_dir->filePath(QStringLiteral("practice/") + file)).size()) << file.toStdString();
        EXPECT_TRUE(s_index.contains(QStringLiteral("practice/") + file));
        const int caseNumber = entry["case"].toInt();
        EXPECT_TRUE(entry["rhythm"].toString().startsWith(QString::number(caseNumber) + QLatin1Char('.')));
        rhythms.insert(entry["rhythm"].toString());
        EXPECT_FALSE(entry["seed"].toString().isEmpty());
        // arrest strips: ventricular fibrillation, asystole, pulseless electrical activity
        EXPECT_EQ(caseNumber == 10 || caseNumber == 11 || caseNumber == 26, entry["arrest"].toBool());
        if (caseNumber != 10 && caseNumber != 11) {
            EXPECT_FALSE(entry["ventricularRate"].isNull()) << file.toStdString();
        }
    }
    EXPECT_EQ(27, rhythms.size());
    EXPECT_TRUE(s_index.contains(QStringLiteral("患者意识丧失，无大动脉搏动")));
}

// For a blind reading: N strips numbered, the bedside line above each arrest strip, and the key
// apart; the same seed, the same strips.
TEST(GalleryBlindPractice, WritesStripsForABlindReadingAndTheirKeyApart)
{
    QTemporaryDir first, second;
    for (QTemporaryDir *dir : {&first, &second}) {
        QProcess tool;
        tool.start(QStringLiteral(QUORVEL_GALLERY_TOOL), {QStringLiteral("--blind-practice"), QStringLiteral("30"),
                                                          QStringLiteral("7"), dir->path()});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(0, tool.exitCode());
    }
    QFile page(first.filePath(QStringLiteral("blind.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QFile keyFile(first.filePath(QStringLiteral("key.json")));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QJsonArray key = QJsonDocument::fromJson(keyFile.readAll()).array();
    ASSERT_EQ(30, key.size());
    QSet<QString> rhythms;
    int arrests = 0;
    for (const QJsonValue &value : key) {
        const QJsonObject entry = value.toObject();
        const QString file = entry["file"].toString();
        EXPECT_TRUE(html.contains(file));
        EXPECT_FALSE(html.contains(entry["rhythm"].toString())) << "the page gives no rhythm away";
        EXPECT_EQ(QSize(632, 107), QImage(first.filePath(file)).size());
        QFile a(first.filePath(file)), b(second.filePath(file));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << file.toStdString();
        rhythms.insert(entry["rhythm"].toString());
        arrests += entry["arrest"].toBool();
    }
    EXPECT_EQ(27, rhythms.size()) << "every rhythm within the first 27";
    EXPECT_EQ(arrests, html.count(QStringLiteral("患者意识丧失，无大动脉搏动")));
}

} // namespace

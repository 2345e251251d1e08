// Worksheets as the program writes them, read back with poppler: the strips measured on pages
// rendered at 300 dpi, the answer key against the generator called directly, the same seed giving
// the same sheet, the cases restricting the rhythms; and bad arguments and unwritable paths.
#include "catalogue/case_catalogue.h"
#include "generator/fresh_strip.h"
#include "print/worksheet_plan.h"
#include "support/pdf_pages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

// Converts pixel distances measured on rendered pages back to millimetres.
constexpr double kPxPerMm = kPdfPxPerMm;
// The fixed seed of the two shared sheets; checkKey looks for it on the first page and in the
// key's heading.
constexpr std::uint64_t kSeed = 20240611;

// Runs the program with the given arguments and returns its exit status and both output streams.
Outcome quorvel(const QStringList &arguments) { return run(QStringLiteral(QUORVEL_BINARY), arguments); }

// Builds the QString from the view's pointer and length, so the text needs no terminating null.
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// If pdfinfo fails or prints no Pages line, the empty capture converts to 0, so the caller sees a
// page-count mismatch.
int pageCount(const QString &pdf)
{
    const Outcome info = run(QStringLiteral("pdfinfo"), {pdf});
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out).captured(1).toInt();
}

// What the key must say of each strip: the generator called directly with the sheet's seed and cases.
struct Expected {
    ecg::Rhythm rhythm;
    QString title, deciding;
};

// Rebuilds the key without the program. planWorksheet gives each strip's rhythm and own seed,
// drawStrip draws that strip, and explain on the built strip gives its deciding criterion. The
// program's key must name these in the same order.
std::vector<Expected> expectedKey(std::uint64_t seed, int count, const std::vector<int> &cases)
{
    std::vector<Expected> key;
    for (const print::WorksheetStrip &s : print::planWorksheet(seed, count, cases)) {
        const fresh::FreshStrip strip = fresh::drawStrip(s.rhythm, s.seed);
        key.push_back({s.rhythm, utf8(fresh::rhythmTitle(s.rhythm)),
                       utf8(fresh::explain(s.rhythm, fresh::buildStrip(strip)).deciding)});
    }
    return key;
}

// The key's text from its title on: each strip's number and rhythm in order, its deciding
// criterion before the next strip's entry.
void expectKeyNames(const QString &pdf, const std::vector<Expected> &key)
{
    // Whitespace is stripped so that line breaks in the PDF cannot split a title or a criterion.
    const QString all = withoutSpace(pdfPageTexts(pdf).join(QString()));
    const qsizetype title = all.indexOf(QStringLiteral("答案（种子"));
    ASSERT_GE(title, 0);
    std::vector<qsizetype> entries;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const QString entry = QString::number(i + 1) + QLatin1Char('.') + withoutSpace(key[i].title);
        // Each entry is searched from just past the one before, so the numbers and titles must
        // come in order. The first search starts at the key heading, so strip pages that use the
        // same words do not count.
        entries.push_back(all.indexOf(entry, entries.empty() ? title : entries.back() + 1));
        ASSERT_GE(entries.back(), 0) << "strip " << i + 1 << " " << key[i].title.toStdString();
    }
    // An end marker, so the last strip's criterion is bounded by the end of the text.
    entries.push_back(all.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The criterion must fall between its own entry and the next. For example, strip 2's must
        // lie between the positions found for "2." and "3.".
        const qsizetype deciding = all.indexOf(withoutSpace(key[i].deciding), entries[i]);
        EXPECT_TRUE(deciding >= 0 && deciding < entries[i + 1]) << "strip " << i + 1;
    }
}

enum class Check { Strips, Key, SameSeed, Cases, BedsideLine, Fonts, RandomSeed };

std::string checkName(const testing::TestParamInfo<Check> &info)
{
    // Indexed by the enum's value, so the names must keep the order of Check.
    constexpr const char *kNames[] = {"Strips", "Key", "SameSeed", "Cases", "BedsideLine", "Fonts", "RandomSeed"};
    return kNames[static_cast<int>(info.param)];
}

// The default sheet of 12 is written twice from one seed; every check of the table reads them.
class WorksheetTest : public testing::TestWithParam<Check> {
protected:
    // Both files are written from kSeed with the default strip count. Each run must exit 0 and
    // print nothing on either stream, and checkSameSeed later compares the two files.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_sheet = s_dir->filePath(QStringLiteral("练习.pdf"));
        s_again = s_dir->filePath(QStringLiteral("again.pdf"));
        for (const QString &path : {s_sheet, s_again}) {
            const Outcome r = quorvel({QStringLiteral("--print-worksheet"), path, QStringLiteral("--seed"), QString::number(kSeed)});
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            ASSERT_TRUE(r.err.isEmpty()) << r.err.toStdString();
            ASSERT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
    }
    // Deleting the folder removes both sheets and every page rendered from them.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The file name joins the PDF's base name and the page number, for example "again-1" for page
    // 1 of again.pdf, so pages of different sheets do not overwrite each other.
    static QImage page(const QString &pdf, int number)
    {
        return renderPdfPage(pdf, number, s_dir->filePath(QStringLiteral("%1-%2").arg(QFileInfo(pdf).baseName()).arg(number)));
    }

    // Both strips of the first page: the grid's small squares over each strip's length, and the
    // calibration pulse's height above the baseline.
    static void checkStrips()
    {
        // 12 strips at two to a page make 6 pages, and the key adds a seventh.
        EXPECT_EQ(pageCount(s_sheet), 7); // six pages of two strips, the key
        const QImage image = page(s_sheet, 1);
        int from = 0;
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            // Each search starts below the bottom of the strip found before, so the second pass
            // finds the lower strip.
            const std::optional<StripOnPage> strip = findStrip(image, from);
            ASSERT_TRUE(strip.has_value());
            from = strip->bottom + 1;
            // The width is the 10 mm calibration stretch plus kStripSeconds of trace at 25 mm/s.
            EXPECT_NEAR((strip->right - strip->left + 1) / kPxPerMm, 10 + fresh::kStripSeconds * 25, 0.3);
            const StripGrid grid = measureGrid(image, *strip);
            ASSERT_GE(grid.rows.size(), 15u);
            EXPECT_GE(grid.along.spaces, 170);
            EXPECT_NEAR(grid.along.size / kPxPerMm, 1.0, 0.005);
            EXPECT_NEAR(grid.down.size / kPxPerMm, 1.0, 0.005);
            // Returns the centres of the ink runs down the column lying mm millimetres from the
            // strip's left edge.
            const auto inkAt = [&](double mm) {
                const int x = strip->left + static_cast<int>(std::lround(mm * kPxPerMm));
                return runCentres(strip->top, strip->bottom, [&](int y) { return image.pixel(x, y); }, isInk);
            };
            // At 1.5 mm the column crosses only the flat baseline, and at 4.5 mm only the pulse's
            // top. Each therefore yields one run, and the gap between them is the pulse height.
            const std::vector<double> flat = inkAt(1.5), pulse = inkAt(4.5);
            ASSERT_EQ(flat.size(), 1u);
            ASSERT_EQ(pulse.size(), 1u);
            EXPECT_NEAR((flat[0] - pulse[0]) / kPxPerMm, 10.0, 0.1);
        }
        // Nothing below the second strip may look like a third.
        EXPECT_FALSE(findStrip(image, from).has_value()) << "two strips to a page";
    }

    static void checkKey()
    {
        const QStringList pages = pdfPageTexts(s_sheet);
        EXPECT_TRUE(withoutSpace(pages.at(0)).contains(QStringLiteral("种子%1").arg(kSeed)));
        // Page index 6, the seventh page, is the key, and it opens with the heading that carries
        // the seed.
        EXPECT_TRUE(withoutSpace(pages.at(6)).startsWith(QStringLiteral("答案（种子%1）").arg(kSeed)));
        expectKeyNames(s_sheet, expectedKey(kSeed, 12, {}));
        // Question n is on page (n - 1) / 2: questions 1 and 2 are on page 0, and questions 11 and
        // 12 are on page 5.
        for (int n = 1; n <= 12; ++n)
            EXPECT_TRUE(withoutSpace(pages.at((n - 1) / 2)).contains(QStringLiteral("第%1题").arg(n))) << n;
    }

    // The same text and the same rendered pages, page for page (at 150 dpi, as raw pixel maps).
    static void checkSameSeed()
    {
        EXPECT_EQ(pdfPageTexts(s_sheet), pdfPageTexts(s_again));
        // Renders every page of one PDF with pdftoppm and returns the SHA-256 of each pixel map,
        // in file-name order. The "first" and "again" prefixes keep the two sets apart in the
        // shared folder.
        const auto rendered = [](const QString &pdf, const QString &name) {
            const QString prefix = s_dir->filePath(name);
            EXPECT_EQ(run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), pdf, prefix}).status, 0);
            QStringList pages;
            for (const QFileInfo &f : QDir(s_dir->path()).entryInfoList({name + QStringLiteral("-*.ppm")}, QDir::Files, QDir::Name)) {
                QFile file(f.filePath());
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                pages << QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
            }
            return pages;
        };
        const QStringList first = rendered(s_sheet, QStringLiteral("first")), again = rendered(s_again, QStringLiteral("again"));
        // The count guards against two empty lists comparing equal.
        EXPECT_EQ(first.size(), 7);
        EXPECT_EQ(first, again);
    }

    // The strips of a sheet from a few cases show only the rhythms those cases teach, mixed.
    static void checkCases()
    {
        const QString path = s_dir->filePath(QStringLiteral("cases.pdf"));
        const Outcome r = quorvel({QStringLiteral("--print-worksheet"), path, QStringLiteral("--seed"), QStringLiteral("7"),
                                   QStringLiteral("--strips"), QStringLiteral("9"), QStringLiteral("--cases"),
                                   QStringLiteral("3,4,20-23")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const std::vector<int> cases{3, 4, 20, 21, 22, 23};
        const std::vector<Expected> key = expectedKey(7, 9, cases);
        // The rhythms the chosen cases teach, taken from the catalogue.
        std::set<ecg::Rhythm> allowed;
        for (int n : cases)
            allowed.insert(caseRecord(n).trace.rhythm);
        std::set<ecg::Rhythm> shown;
        for (std::size_t i = 0; i < key.size(); ++i) {
            EXPECT_TRUE(allowed.count(key[i].rhythm)) << i;
            if (i > 0) {
                // No rhythm may follow itself.
                EXPECT_NE(key[i].rhythm, key[i - 1].rhythm) << i;
            }
            shown.insert(key[i].rhythm);
        }
        // Nine strips hold at least one full round of the six rhythms.
        EXPECT_EQ(shown, allowed) << "nine strips show all six";
        expectKeyNames(path, key);
        // The first page names the cases in the form they were given.
        EXPECT_TRUE(withoutSpace(pdfPageTexts(path).at(0)).contains(QStringLiteral("病历3,4,20-23的心律")));
        // the strips count is what was asked, one page of two and a key
        const Outcome one = quorvel({QStringLiteral("--print-worksheet"), path, QStringLiteral("--strips"), QStringLiteral("1"),
                                     QStringLiteral("--cases"), QStringLiteral("5")});
        ASSERT_EQ(one.status, 0) << one.err.toStdString();
        EXPECT_EQ(pageCount(path), 2);
        const QString text = withoutSpace(pdfPageTexts(path).join(QString()));
        EXPECT_TRUE(text.contains(QStringLiteral("1.") + withoutSpace(utf8(fresh::rhythmTitle(caseRecord(5).trace.rhythm)))));
        // Only one question may appear.
        EXPECT_FALSE(text.contains(QStringLiteral("第2题")));
    }

    // The arrest strips, and only they, have the bedside line above them.
    static void checkBedsideLine()
    {
        const QString path = s_dir->filePath(QStringLiteral("arrest.pdf"));
        std::vector<int> cases;
        int arrests = 0;
        // Every arrest case in the catalogue is collected; there must be exactly three, and case 1
        // is added to them.
        for (const CaseRecord &record : caseCatalogue())
            if (fresh::isArrest(record.trace.rhythm))
                cases.push_back(record.number);
        ASSERT_EQ(cases.size(), 3u);
        cases.push_back(1);
        QStringList list;
        for (int n : cases)
            list << QString::number(n);
        const Outcome r = quorvel({QStringLiteral("--print-worksheet"), path, QStringLiteral("--seed"), QStringLiteral("11"),
                                   QStringLiteral("--strips"), QStringLiteral("8"), QStringLiteral("--cases"), list.join(u',')});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QStringList pages = pdfPageTexts(path);
        const QString bedside = utf8(fresh::kBedsideLine);
        const std::vector<Expected> key = expectedKey(11, 8, cases);
        for (std::size_t i = 0; i < key.size(); ++i) {
            // Strip i is on page i / 2.
            const QString text = withoutSpace(pages.at(static_cast<qsizetype>(i / 2)));
            const qsizetype number = text.indexOf(QStringLiteral("第%1题").arg(i + 1));
            ASSERT_GE(number, 0);
            const bool arrest = fresh::isArrest(key[i].rhythm);
            arrests += arrest;
            // The bedside line must come straight after the question number exactly when that
            // strip's rhythm is an arrest.
            EXPECT_EQ(text.mid(number).startsWith(QStringLiteral("第%1题").arg(i + 1) + bedside), arrest) << i + 1;
        }
        EXPECT_GE(arrests, 4);
        qsizetype lines = 0;
        // The 8 strips fill pages 0 to 3. Counting the line over all four pages catches a bedside
        // line printed where no arrest strip stands.
        for (qsizetype p = 0; p < 4; ++p)
            lines += withoutSpace(pages.at(p)).count(bedside);
        EXPECT_EQ(lines, arrests);
    }

    static void checkFonts()
    {
        const Outcome fonts = run(QStringLiteral("pdffonts"), {s_sheet});
        ASSERT_EQ(fonts.status, 0);
        // pdffonts prints two heading lines and then one line per font.
        const QStringList lines = fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ASSERT_GE(fields.size(), 6) << line.toStdString();
            // The emb column is counted from the end, fifth field back, because the name and type
            // columns can hold spaces.
            EXPECT_EQ(fields.at(fields.size() - 5), QStringLiteral("yes")) << line.toStdString();
        }
    }

    // Without a seed the sheet names the one it drew, and that seed makes the same sheet again.
    static void checkRandomSeed()
    {
        const QString first = s_dir->filePath(QStringLiteral("random.pdf")), again = s_dir->filePath(QStringLiteral("remade.pdf"));
        ASSERT_EQ(quorvel({QStringLiteral("--print-worksheet"), first, QStringLiteral("--strips"), QStringLiteral("2")}).status, 0);
        // The seed the program drew is read from the first page.
        const QRegularExpressionMatch seed =
            QRegularExpression(QStringLiteral("种子(\\d+)")).match(withoutSpace(pdfPageTexts(first).at(0)));
        ASSERT_TRUE(seed.hasMatch());
        ASSERT_EQ(quorvel({QStringLiteral("--print-worksheet"), again, QStringLiteral("--strips"), QStringLiteral("2"),
                           QStringLiteral("--seed"), seed.captured(1)})
                      .status,
                  0);
        // Remaking the sheet from that seed must give the same text.
        EXPECT_EQ(pdfPageTexts(first), pdfPageTexts(again));
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_sheet, s_again;
};

TEST_P(WorksheetTest, ReadBack)
{
    switch (GetParam()) {
    case Check::Strips: checkStrips(); break;
    case Check::Key: checkKey(); break;
    case Check::SameSeed: checkSameSeed(); break;
    case Check::Cases: checkCases(); break;
    case Check::BedsideLine: checkBedsideLine(); break;
    case Check::Fonts: checkFonts(); break;
    case Check::RandomSeed: checkRandomSeed(); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Worksheet, WorksheetTest,
                         testing::Values(Check::Strips, Check::Key, Check::SameSeed, Check::Cases, Check::BedsideLine,
                                         Check::Fonts, Check::RandomSeed),
                         checkName);

// The plan alone: rounds of the whole list, no rhythm twice in a row, the same from the same seed.
TEST(WorksheetPlan, RoundsOfTheListNeverTheSameTwiceInARow)
{
    // An empty list means every case; the other lists restrict the plan to those cases.
    for (const std::vector<int> &cases : {std::vector<int>{}, std::vector<int>{3, 4}, std::vector<int>{5, 6, 7}}) {
        // With no cases a round covers 27 rhythms.
        const std::size_t size = cases.empty() ? 27 : cases.size();
        // The seeds include 0 and the largest 64-bit value.
        for (std::uint64_t seed : {0ull, 1ull, 99ull, 18446744073709551615ull}) {
            const std::vector<print::WorksheetStrip> plan = print::planWorksheet(seed, 60, cases);
            ASSERT_EQ(plan.size(), 60u);
            EXPECT_EQ(plan, print::planWorksheet(seed, 60, cases));
            for (std::size_t i = 1; i < plan.size(); ++i)
                EXPECT_NE(plan[i].rhythm, plan[i - 1].rhythm) << seed << " " << i;
            // Only complete rounds are checked. With 27 rhythms the rounds start at 0 and 27 and
            // the last 6 strips go unchecked; with two cases there are 30 rounds.
            for (std::size_t round = 0; round + size <= plan.size(); round += size) {
                std::set<ecg::Rhythm> seen;
                for (std::size_t i = round; i < round + size; ++i)
                    seen.insert(plan[i].rhythm);
                EXPECT_EQ(seen.size(), size) << "every rhythm once a round";
            }
        }
    }
    // With one case every strip has its rhythm, yet each strip still draws from its own seed.
    const std::vector<print::WorksheetStrip> one = print::planWorksheet(4, 5, {9});
    for (const print::WorksheetStrip &s : one)
        EXPECT_EQ(s.rhythm, caseRecord(9).trace.rhythm);
    EXPECT_NE(one[0].seed, one[1].seed);
    // Different seeds must give different plans.
    EXPECT_NE(print::planWorksheet(1, 12, {}), print::planWorksheet(2, 12, {}));
}

TEST(WorksheetUsage, BadArgumentsPrintTheUsage)
{
    // Each row is a bad use: a missing file, a strip count of 0 or 61, a seed that is not a
    // number, cases 0 and 28, a reversed range, and options without --print-worksheet.
    const QStringList rows[] = {
        {QStringLiteral("--print-worksheet")},
        {QStringLiteral("--print-worksheet"), QStringLiteral("s.pdf"), QStringLiteral("--strips"), QStringLiteral("0")},
        {QStringLiteral("--print-worksheet"), QStringLiteral("s.pdf"), QStringLiteral("--strips"), QStringLiteral("61")},
        {QStringLiteral("--print-worksheet"), QStringLiteral("s.pdf"), QStringLiteral("--seed"), QStringLiteral("x")},
        {QStringLiteral("--print-worksheet"), QStringLiteral("s.pdf"), QStringLiteral("--cases"), QStringLiteral("0,28")},
        {QStringLiteral("--print-worksheet"), QStringLiteral("s.pdf"), QStringLiteral("--cases"), QStringLiteral("9-4")},
        {QStringLiteral("--strips"), QStringLiteral("3")},
    };
    QTemporaryDir dir;
    for (const QStringList &arguments : rows) {
        Outcome r;
        {
            // run in the temporary folder, so that a sheet written by mistake would be seen there
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(QStringLiteral(QUORVEL_BINARY), arguments);
            // Waits up to 60 seconds. The output is read after the process ends, with QProcess's
            // default channels kept separate.
            p.waitForFinished(60000);
            r = {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
        }
        EXPECT_EQ(r.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("--print-worksheet FILE.pdf"))) << r.err.toStdString();
    }
    // No bad use may leave a file in the working folder.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// An unwritable path: one line naming it, status 1, and nothing left behind.
TEST(WorksheetFailure, UnwritablePathsLeaveNothing)
{
    QTemporaryDir dir;
    // The folder "missing" is never made, so the file cannot be created.
    const QString missing = dir.filePath(QStringLiteral("missing/sheet.pdf"));
    const auto expectFailureNaming = [](const Outcome &r, const QString &path) {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    };
    expectFailureNaming(quorvel({QStringLiteral("--print-worksheet"), missing}), missing);
    EXPECT_FALSE(QFile::exists(missing));

    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/sheet.pdf");
    // Without root, taking away the owner's write right is enough.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        expectFailureNaming(quorvel({QStringLiteral("--print-worksheet"), path}), path);
    } else {
        // Root writes anywhere: the program runs as an ordinary user in a folder it may not write.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        // setpriv runs the program as uid and gid 65534 with no extra groups. The temporary folder
        // was opened above for read and execute, so that user can reach the locked folder, which
        // root owns and they cannot write.
        expectFailureNaming(run(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                         QStringLiteral("--clear-groups"), QStringLiteral(QUORVEL_BINARY),
                                                         QStringLiteral("--print-worksheet"), path}),
                            path);
    }
    // The program must leave no partial or temporary file in the locked folder.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

} // namespace

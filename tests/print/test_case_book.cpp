// The case book as the program writes it, read back with poppler: pages rendered at 300 dpi and
// measured, the text extracted, the fonts listed; and the ways writing it can fail, made for real.
#include "base/fonts.h"
#include "catalogue/case_catalogue.h"
#include "print/case_book.h"
#include "rhythm/strip_model.h"
#include "support/pdf_pages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double kPxPerMm = kPdfPxPerMm;

Outcome printCasebook(const QStringList &arguments)
{
    return run(QStringLiteral(QUORVEL_BINARY), arguments);
}

enum class Check { Pages, Text, Fonts, Strips };

std::string checkName(const testing::TestParamInfo<Check> &info)
{
    constexpr const char *kNames[] = {"Pages", "Text", "Fonts", "Strips"};
    return kNames[static_cast<int>(info.param)];
}

// The book is written once and every check of the table reads it back.
class CaseBookTest : public testing::TestWithParam<Check> {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_book = s_dir->filePath(QStringLiteral("病历图册.pdf"));
        const Outcome r = printCasebook({QStringLiteral("--print-casebook"), s_book});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        ASSERT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        installFontSubstitutions();
        s_contents = caseBookContents();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // One page of the book at 300 dpi.
    static QImage page(int number)
    {
        return renderPdfPage(s_book, number, s_dir->filePath(QStringLiteral("page%1").arg(number)));
    }

    // The text of every page; pages[0] is the cover.
    static QStringList pageTexts() { return pdfPageTexts(s_book); }

    // The pages the contents name: each case's title heads the page given for it.
    static void checkPages()
    {
        const Outcome info = run(QStringLiteral("pdfinfo"), {s_book});
        ASSERT_EQ(info.status, 0);
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out);
        ASSERT_TRUE(pages.hasMatch());
        EXPECT_EQ(pages.captured(1).toInt(), s_contents.pageCount);
        EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
            << info.out.toStdString();
        // each case's title heads the page the contents give it, and stands there beside that number
        const QStringList texts = pageTexts();
        ASSERT_GE(texts.size(), s_contents.pageCount);
        const QString contents = withoutSpace(texts.at(1));
        for (const CaseRecord &record : caseCatalogue()) {
            const int first = s_contents.casePage[static_cast<std::size_t>(record.number - 1)];
            const QString title = withoutSpace(QString::fromUtf8(record.title.data(), static_cast<qsizetype>(record.title.size())));
            EXPECT_TRUE(withoutSpace(texts.at(first - 1)).startsWith(title)) << record.number;
            EXPECT_TRUE(contents.contains(title + QString::number(first))) << record.number;
        }
    }

    // The text holds every case's title and its twelve texts.
    static void checkText()
    {
        const QString all = withoutSpace(pageTexts().join(QString()));
        for (const CaseRecord &record : caseCatalogue()) {
            const auto has = [&](std::string_view text) {
                return all.contains(withoutSpace(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
            };
            EXPECT_TRUE(has(record.title)) << record.number;
            for (CaseItem item : kItemsInScreenOrder)
                EXPECT_TRUE(has(record.text(item))) << record.number << " " << caseItemName(item);
        }
    }

    // Every font is embedded, the Chinese ones among them.
    static void checkFonts()
    {
        const Outcome fonts = run(QStringLiteral("pdffonts"), {s_book});
        ASSERT_EQ(fonts.status, 0);
        const QStringList lines = fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(lines.isEmpty());
        bool chinese = false;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ASSERT_GE(fields.size(), 6) << line.toStdString();
            EXPECT_EQ(fields.at(fields.size() - 5), QStringLiteral("yes")) << line.toStdString();
            chinese = chinese || !line.startsWith(QStringLiteral("DejaVu"));
        }
        EXPECT_TRUE(chinese) << fonts.out.toStdString();
    }

    // The paper strips of two cases, measured on the rendered page: the grid, the calibration
    // pulse, and the QRS peaks where the engine built the beats.
    static void checkStrips()
    {
        for (const int number : {5, 16}) {
            SCOPED_TRACE(number);
            const QImage image = page(s_contents.casePage[static_cast<std::size_t>(number - 1)]);
            const std::optional<StripOnPage> strip = findStrip(image);
            ASSERT_TRUE(strip.has_value());
            EXPECT_NEAR((strip->right - strip->left + 1) / kPxPerMm, 177.5, 0.3);
    
            // The grid's small squares down the calibration stretch and over the strip's whole length.
            const StripGrid grid = measureGrid(image, *strip);
            ASSERT_GE(grid.rows.size(), 15u);
            EXPECT_NEAR(grid.down.size / kPxPerMm, 1.0, 0.005);
            EXPECT_GE(grid.along.spaces, 175);
            EXPECT_NEAR(grid.along.size / kPxPerMm, 1.0, 0.005);
            const int column = strip->left + static_cast<int>(std::lround(1.5 * kPxPerMm));
    
            // The pulse: 10 mm from the baseline to its top, 0.2 s (5 mm) wide.
            const auto inkAt = [&](int x) {
                return runCentres(strip->top, strip->bottom, [&](int y) { return image.pixel(x, y); }, isInk);
            };
            const std::vector<double> flat = inkAt(column), pulse = inkAt(strip->left + static_cast<int>(std::lround(4.5 * kPxPerMm)));
            ASSERT_EQ(flat.size(), 1u);
            ASSERT_EQ(pulse.size(), 1u); // its top
            const double baseline = flat[0];
            EXPECT_NEAR((baseline - pulse[0]) / kPxPerMm, 10.0, 0.1);
            const std::vector<double> sides = runCentres(strip->left, strip->left + static_cast<int>(10 * kPxPerMm),
                                                         [&](int x) { return image.pixel(x, static_cast<int>(baseline - 5 * kPxPerMm)); }, isInk);
            ASSERT_EQ(sides.size(), 2u);
            EXPECT_NEAR((sides[1] - sides[0]) / kPxPerMm, 5.0, 0.1);
    
            // The trace's top edge column by column; its peaks taller than half the tallest are the R
            // waves, at the engine's beat times on 25 mm/s from the end of the calibration.
            const double traceLeft = strip->left + 10 * kPxPerMm;
            std::vector<double> height(static_cast<std::size_t>(strip->right + 1), 0);
            for (int x = static_cast<int>(traceLeft) + 2; x <= strip->right; ++x)
                for (int y = strip->top; y <= strip->bottom; ++y)
                    if (isInk(image.pixel(x, y))) {
                        height[static_cast<std::size_t>(x)] = baseline - y;
                        break;
                    }
            const double tallest = *std::max_element(height.begin(), height.end());
            std::vector<double> found;
            const int window = static_cast<int>(0.15 * 25 * kPxPerMm);
            for (int x = static_cast<int>(traceLeft) + window; x + window <= strip->right; ++x) {
                const double h = height[static_cast<std::size_t>(x)];
                if (h < tallest / 2)
                    continue;
                const auto from = height.begin() + x - window, to = height.begin() + x + window + 1;
                if (h < *std::max_element(from, to))
                    continue;
                // the middle of a flat top
                int last = x;
                while (height[static_cast<std::size_t>(last + 1)] == h)
                    ++last;
                found.push_back((x + last) / 2.0);
                x = last + window;
            }
            const ecg::StripModel &model = caseRecord(number).strip();
            std::vector<double> expected;
            for (const ecg::BeatInfo &b : model.beats) {
                const double x = traceLeft + b.peak * 25 * kPxPerMm;
                if (b.hasComplex && model.value(b.peak) > 0.5 * tallest / (10 * kPxPerMm) && x - window >= traceLeft &&
                    x + window <= strip->right)
                    expected.push_back(x);
            }
            ASSERT_EQ(found.size(), expected.size());
            ASSERT_GE(found.size(), 3u);
            for (std::size_t i = 0; i < found.size(); ++i)
                EXPECT_NEAR(found[i] / kPxPerMm, expected[i] / kPxPerMm, 0.5) << "beat " << i;
        }
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_book;
    static inline CaseBookContents s_contents;
};





TEST_P(CaseBookTest, ReadBack)
{
    switch (GetParam()) {
    case Check::Pages: checkPages(); break;
    case Check::Text: checkText(); break;
    case Check::Fonts: checkFonts(); break;
    case Check::Strips: checkStrips(); break;
    }
}

INSTANTIATE_TEST_SUITE_P(CaseBook, CaseBookTest, testing::Values(Check::Pages, Check::Text, Check::Fonts, Check::Strips),
                         checkName);

// Every failure to write ends with one line naming the file, status 1, and leaves nothing behind.
enum class Failure { NoSuchFolder, FolderWithoutTheRightToWrite, FullDisk };

std::string failureName(const testing::TestParamInfo<Failure> &info)
{
    constexpr const char *kNames[] = {"NoSuchFolder", "FolderWithoutTheRightToWrite", "FullDisk"};
    return kNames[static_cast<int>(info.param)];
}

class CaseBookFailureTest : public testing::TestWithParam<Failure> {
protected:
    QTemporaryDir dir;

    void noSuchFolder()
    {
        const QString path = dir.filePath(QStringLiteral("missing/book.pdf"));
        expectFailureNaming(printCasebook({QStringLiteral("--print-casebook"), path}), path);
        EXPECT_FALSE(QFile::exists(path));
    }

    void folderWithoutTheRightToWrite()
    {
        const QString folder = dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/book.pdf");
        if (::geteuid() != 0) {
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            expectFailureNaming(printCasebook({QStringLiteral("--print-casebook"), path}), path);
        } else {
            // Root writes anywhere: the program runs as an ordinary user, in a folder that user may
            // enter but not write.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
            const Outcome r = run(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                          QStringLiteral("--clear-groups"), QStringLiteral(QUORVEL_BINARY),
                                                          QStringLiteral("--print-casebook"), path});
            expectFailureNaming(r, path);
        }
        EXPECT_TRUE(QDir(folder).isEmpty()) << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    }

    void fullDisk()
    {
        // A 64 KiB file system of its own, mounted in a mount namespace of the child only.
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        const QString folder = dir.filePath(QStringLiteral("small"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/book.pdf");
        const QString script = QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99; \"$2\" --print-casebook \"$3\"; "
                                              "status=$?; ls -A \"$1\" >&2; exit $status");
        const Outcome r = run(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                                      QStringLiteral("sh"), folder, QStringLiteral(QUORVEL_BINARY), path});
        ASSERT_NE(r.status, 99) << r.err.toStdString();
        expectFailureNaming(r, path); // the one line, and an empty listing of the folder after it
    }

    static void expectFailureNaming(const Outcome &r, const QString &path)
    {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
};




TEST_P(CaseBookFailureTest, LeavesNothing)
{
    switch (GetParam()) {
    case Failure::NoSuchFolder: noSuchFolder(); break;
    case Failure::FolderWithoutTheRightToWrite: folderWithoutTheRightToWrite(); break;
    case Failure::FullDisk: fullDisk(); break;
    }
}

INSTANTIATE_TEST_SUITE_P(CaseBook, CaseBookFailureTest,
                         testing::Values(Failure::NoSuchFolder, Failure::FolderWithoutTheRightToWrite, Failure::FullDisk),
                         failureName);

TEST(CaseBookUsage, BadArgumentsPrintTheUsage)
{
    const QStringList rows[] = {
        {QStringLiteral("--print-casebook")},
        {QStringLiteral("--print-casebook"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf")},
        {QStringLiteral("--print-casebook"), QStringLiteral("--fast")},
        {QStringLiteral("a.pdf"), QStringLiteral("--print-casebook")},
    };
    for (const QStringList &arguments : rows) {
        const Outcome r = printCasebook(arguments);
        EXPECT_EQ(r.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("--print-casebook FILE.pdf"))) << r.err.toStdString();
    }
}

TEST(CaseBookUsage, NeedsNoDisplay)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    const Outcome r = run(QStringLiteral(QUORVEL_BINARY), {QStringLiteral("--print-casebook"), path}, env);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace

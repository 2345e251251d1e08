// The case index as the program shows it: the chart's labels and lines, the clicks that lead
// away, the music of each arrival, the pointing hand and the keyboard's way through the chart.
// CTest runs these at display scales 1 and 2.

#include "app/screen_set.h"
#include "base/clickable_label.h"
#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/geometry.h"
#include "base/pointing_hand.h"
#include "base/text.h"
#include "cases/case_screen.h"
#include "index/case_index_screen.h"
#include "index/index_chart.h"
#include "quiz/quiz_screen.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "support/screen_set_fixture.h"
#include "support/widget_mouse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <functional>
#include <tuple>

namespace {

// Gathers the rhythm labels first and the heading labels after them into one list, so a test can
// walk every label of the chart in a single loop.
std::vector<ChartLabel> allLabels()
{
    std::vector<ChartLabel> labels;
    for (const auto table : {chartRhythmLabels(), chartHeadingLabels()})
        labels.insert(labels.end(), table.begin(), table.end());
    return labels;
}

// The middle of a line, in the screen's pixels.
QPoint middle(const ChartLine &line)
{
    // Averages the two ends in twips before converting, and integer division drops any half twip.
    // A line from x 4560 to x 4561 gives 4560 before twipsToPixels turns it into a screen pixel.
    return {twipsToPixels((line.from.x + line.to.x) / 2), twipsToPixels((line.from.y + line.to.y) / 2)};
}

// The play that each arrival at the index is expected to record: music A's encoded cue, played
// asynchronously. Tests compare it with the recorded plays by equality.
const RecordingPlayer::Play kMusicA{sound::encodedCuePath(Cue::MusicA), PlayMode::Async};

// Every test starts with the index already arrived at. Its first music A is in the player's
// record, and index points at the screen set's own CaseIndexScreen.
class IndexTest : public ScreenSetTest {
protected:
    CaseIndexScreen *index = nullptr;

    void SetUp() override
    {
        // Installed before the base SetUp and the arrival, so the substitutions are in place
        // before the index and its labels are shown.
        installFontSubstitutions();
        ScreenSetTest::SetUp();
        screens->arrive(ScreenId::index());
        // A dynamic_cast to a reference throws std::bad_cast rather than giving null if the index
        // screen were some other type.
        index = &dynamic_cast<CaseIndexScreen &>(screens->get(ScreenId::index()));
    }

    // Lists the visible screens in a fixed order: cases 1 to kCaseCount, then title, index, quiz,
    // record and practice. existing() skips screens never made. Tests compare the result with
    // one-element vectors, so a second visible screen also fails them.
    std::vector<ScreenId> shown() const
    {
        std::vector<ScreenId> ids;
        for (int n = 1; n <= kCaseCount; ++n)
            if (Screen *s = screens->existing(ScreenId::caseScreen(n)); s && s->isVisible())
                ids.push_back(ScreenId::caseScreen(n));
        for (ScreenId id : {ScreenId::title(), ScreenId::index(), ScreenId::quiz(), ScreenId::record(), ScreenId::practice()})
            if (Screen *s = screens->existing(id); s && s->isVisible())
                ids.push_back(id);
        return ids;
    }

    // qobject_cast yields null when the named label exists but is not a ClickableLabel.
    ClickableLabel *clickable(std::string_view name) const { return qobject_cast<ClickableLabel *>(index->label(name)); }

    // Pumps events in 5 ms slices for up to 10 seconds until the index is the active window. Tab
    // and the focus frame depend on that, so the keyboard tests call this before their first key.
    void waitUntilActive()
    {
        QDeadlineTimer deadline(10000);
        while (QApplication::activeWindow() != index && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(QApplication::activeWindow(), index);
    }

    // A key pressed and let go, as the window system hands it over: to the widget with the focus.
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Before the first Tab nothing may have the focus, and then the key goes to the index
        // itself.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : index;
        QKeyEvent down(QEvent::KeyPress, code, modifiers);
        QKeyEvent up(QEvent::KeyRelease, code, modifiers);
        // sendEvent delivers synchronously, so by the time key() returns, both the press and the
        // release have been handled.
        QApplication::sendEvent(target, &down);
        QApplication::sendEvent(target, &up);
    }
};

TEST_F(IndexTest, EveryLabelStandsWhereTheChartPutsItWithItsLook)
{
    for (const ChartLabel &row : allLabels()) {
        SCOPED_TRACE(std::string(row.name));
        ScreenLabel *label = index->label(row.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->objectName(), fromUtf8(row.name));
        EXPECT_EQ(label->text(), fromUtf8(row.caption));
        // The chart's twip rectangle, converted to the pixels the label's position and size are
        // compared with.
        const QRect place = toPixels(row.place);
        EXPECT_EQ(label->pos(), place.topLeft());
        EXPECT_EQ(label->width(), place.width());
        // Bordered labels keep the chart's height exactly. Only unbordered headings may grow, and
        // only up to their font's line height.
        if (row.border)
            EXPECT_EQ(label->height(), place.height());
        else // a heading shorter than its line of type reaches down to the whole line
            EXPECT_EQ(label->height(), std::max(place.height(), label->fontMetrics().height()));
        EXPECT_EQ(label->font().family(), QStringLiteral("宋体"));
        EXPECT_EQ(label->font().pixelSize(), pointsToPixels(row.font.points));
        EXPECT_EQ(label->font().bold(), row.font.bold);
        EXPECT_EQ(label->hasSingleBorder(), row.border);
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask,
                  row.align == ChartAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
        EXPECT_EQ(label->palette().color(QPalette::Window), toQColor(row.background));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), toQColor(row.text));
        EXPECT_TRUE(label->autoFillBackground());
        // A row the table calls clickable must be built as a ClickableLabel and show the bitmap
        // cursor, and every other row a plain label with the arrow.
        EXPECT_EQ(qobject_cast<ClickableLabel *>(label) != nullptr, row.clickable());
        EXPECT_EQ(label->cursor().shape(), row.clickable() ? Qt::BitmapCursor : Qt::ArrowCursor);
    }
    // The headings in red, the rhythms in blue, "总测验" black on pink.
    EXPECT_EQ(index->label("Label30(2)")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(index->label("Label7")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(index->label("Label34")->palette().color(QPalette::Window), QColor(255, 128, 255));
    EXPECT_EQ(index->palette().color(QPalette::Window), QColor(128, 255, 128));
}

// Measures each caption with the label's own font against contentsRect, the area inside any
// border, and also against the window's right edge.
TEST_F(IndexTest, EveryCaptionShowsWhole)
{
    for (const ChartLabel &row : allLabels()) {
        SCOPED_TRACE(std::string(row.name));
        ScreenLabel *label = index->label(row.name);
        const QFontMetricsF metrics(label->font(), label);
        const QRect inside = label->contentsRect();
        EXPECT_LE(metrics.horizontalAdvance(label->text()), inside.width());
        EXPECT_LE(metrics.height(), inside.height());
        // Label28 reaches past the window's right edge; its text stops inside the window.
        const double textRight = label->x() + inside.left() + metrics.horizontalAdvance(label->text());
        EXPECT_LE(textRight, index->width());
    }
    // Confirms that Label28 really overruns the window, so the right-edge check above does test
    // something for it.
    EXPECT_GT(index->label("Label28")->geometry().right(), index->width());
}

// Where a label leads, read from its caption: the case whose number begins it, the quiz, the
// record or practice.
ScreenId targetOfCaption(const QString &caption)
{
    // The three fixed captions are matched first. Any other caption must start with a number and a
    // dot: "9.…" has its dot at 1, left(1) is "9", and it leads to case 9.
    if (caption == QStringLiteral("总测验"))
        return ScreenId::quiz();
    if (caption == QStringLiteral("学习记录"))
        return ScreenId::record();
    if (caption == QStringLiteral("练习"))
        return ScreenId::practice();
    const qsizetype dot = caption.indexOf(QLatin1Char('.'));
    bool isNumber = false;
    const int n = caption.left(dot).toInt(&isNumber);
    // When there is no dot, indexOf gives -1 and left(-1) is the whole caption, which does not
    // parse, so this expectation fails.
    EXPECT_TRUE(dot > 0 && isNumber) << caption.toStdString();
    return ScreenId::caseScreen(n);
}

// Each of the 30 labels is clicked from a fresh arrival, so the loop is on and the plays are empty
// beforehand. The target is hidden afterwards so that the next shown() sees only the new arrival.
TEST_F(IndexTest, EachLabelOpensItsScreenWithTheLoopOffAndNoCue)
{
    ASSERT_EQ(index->clickableLabels().size(), 30u);
    for (ClickableLabel *label : index->clickableLabels()) {
        SCOPED_TRACE(label->text().toStdString());
        const ScreenId target = targetOfCaption(label->text());
        screens->arrive(ScreenId::index());
        ASSERT_TRUE(index->musicLoop().isOn());
        player.plays.clear();
        click(label);
        EXPECT_EQ(shown(), std::vector<ScreenId>{target});
        EXPECT_FALSE(index->musicLoop().isOn());
        EXPECT_TRUE(player.plays.empty()); // leaving plays no cue: music A sounds on
        screens->get(target).hide();
    }
}

// Clicks every non-clickable heading and the middle of every line, then checks that nothing left
// the index, the loop still runs and no sound was played.
TEST_F(IndexTest, HeadingsAndLinesDoNothingAndShowTheArrow)
{
    player.plays.clear();
    for (const ChartLabel &row : chartHeadingLabels()) {
        if (row.clickable())
            continue;
        SCOPED_TRACE(std::string(row.name));
        click(index->label(row.name));
        EXPECT_EQ(index->label(row.name)->cursor().shape(), Qt::ArrowCursor);
    }
    for (const ChartLine &line : chartLines()) {
        SCOPED_TRACE(std::string(line.name));
        const QPoint at = middle(line);
        // A null childAt means the line's middle is not covered by any label, so the click lands
        // on the index itself.
        EXPECT_EQ(index->childAt(at), nullptr); // the line shows there
        click(index, at);
    }
    EXPECT_EQ(index->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(shown(), std::vector<ScreenId>{ScreenId::index()});
    EXPECT_TRUE(index->musicLoop().isOn());
    EXPECT_TRUE(player.plays.empty());
}

TEST_F(IndexTest, ThePointingHandIsDrawnForTheDisplayScale)
{
    // The device pixel ratio rounded to a whole scale; the hand is compared with the image
    // pointingHandImage draws for that scale.
    const int scale = static_cast<int>(std::lround(index->devicePixelRatioF()));
    for (ClickableLabel *label : index->clickableLabels()) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QCursor cursor = label->cursor();
        // At scale 2 the pixmap must be 64 by 64 and the hot spot (24, 2).
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32) * scale);
        EXPECT_EQ(cursor.hotSpot(), QPoint(12, 1) * scale);
        EXPECT_EQ(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), pointingHandImage(scale));
    }
    EXPECT_EQ(index->clickableLabels().size(), 30u);
}

TEST_F(IndexTest, EveryArrivalSwitchesTheLoopOnThenStartsMusicAFromItsBeginning)
{
    // The first arrival, in SetUp.
    EXPECT_EQ(player.plays, std::vector{kMusicA});
    EXPECT_TRUE(index->musicLoop().isOn());
    // The interval the loop is set to on arrival, checked as a literal number of milliseconds.
    EXPECT_EQ(index->musicLoop().intervalMs(), 38250);

    bool loopOnWhenMusicStarted = false;
    // Records the loop's state at the very moment music A starts, so the test proves the loop was
    // switched on before the music rather than after.
    player.onPlay = [&](const RecordingPlayer::Play &play) {
        if (play == kMusicA)
            loopOnWhenMusicStarted = index->musicLoop().isOn();
    };
    // Two ways back to the index: a case's goToIndex and the quiz's returnToIndex, each after
    // opening that screen from the index.
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"from a case's 病历检索",
         [&] {
             index->openCase(9);
             dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(9))).goToIndex();
         }},
        {"from the quiz's 返回学习",
         [&] {
             index->openQuiz();
             dynamic_cast<QuizScreen &>(screens->get(ScreenId::quiz())).returnToIndex();
         }},
    };
    for (const auto &[name, comeBack] : ways) {
        SCOPED_TRACE(name);
        loopOnWhenMusicStarted = false;
        player.plays.clear();
        comeBack();
        EXPECT_EQ(shown(), std::vector<ScreenId>{ScreenId::index()});
        ASSERT_FALSE(player.plays.empty());
        EXPECT_EQ(player.plays.back(), kMusicA); // after the case's stop cue, if any
        // Exactly one music A per arrival, and it is the last play, after anything the screen
        // being left plays.
        EXPECT_EQ(std::count(player.plays.begin(), player.plays.end(), kMusicA), 1);
        EXPECT_TRUE(loopOnWhenMusicStarted);
        EXPECT_TRUE(index->musicLoop().isOn());
    }
}

TEST_F(IndexTest, LinesAreFivePixelsWideInRedBehindTheLabelsSharpAtTheDisplayScale)
{
    // Read in device pixels: at scale 1.5 a line is 8 of them wide, at 2 ten, and at every scale
    // as wide everywhere, with nothing between the red and the green (a blurred edge would be).
    const QImage picture = index->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // The expected width in device pixels: 5 × 1.5 = 7.5 rounds to 8, and 5 × 2 gives 10.
    const int width = static_cast<int>(std::lround(5 * ratio));
    const QColor red(255, 0, 0);
    const QColor green(128, 255, 128);
    for (const ChartLine &line : chartLines()) {
        SCOPED_TRACE(std::string(line.name));
        const QPoint at = middle(line);
        const bool horizontal = line.from.y == line.to.y;
        const QPoint across = horizontal ? QPoint(0, 1) : QPoint(1, 0);
        // Takes the middle of the logical pixel, then truncates. At x 100 and ratio 2 that is 201,
        // inside the line rather than on its edge.
        const QPoint centre(static_cast<int>((at.x() + 0.5) * ratio), static_cast<int>((at.y() + 0.5) * ratio));
        const auto colourAt = [&](int k) {
            const QPoint p = centre + across * k;
            return picture.pixelColor(p.x(), p.y());
        };
        ASSERT_EQ(colourAt(0), red);
        int first = 0;
        int last = 0;
        // Walks outward across the line in both directions while the colour stays red. The first
        // non-red pixel on each side must then be the exact green, not a blend.
        while (colourAt(first - 1) == red)
            --first;
        while (colourAt(last + 1) == red)
            ++last;
        EXPECT_EQ(last - first + 1, width);
        EXPECT_EQ(colourAt(first - 1), green);
        EXPECT_EQ(colourAt(last + 1), green);
    }
    // Line2(14) ends on the top edge of 室性; the label hides the rest of its round end.
    const QRect ventricular = index->label("Label30(2)")->geometry();
    const auto logicalAt = [&](int x, int y) {
        return picture.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    };
    // At x 40, two pixels below the top of 室性 is green and one pixel above it is red. The line
    // reaches the label, and the label is drawn over the rest of its end.
    EXPECT_EQ(logicalAt(40, ventricular.top() + 2), green);
    EXPECT_EQ(logicalAt(40, ventricular.top() - 1), red);
}

TEST_F(IndexTest, TabVisitsTheCasesInOrderThenTheQuizTheRecordAndPractice)
{
    waitUntilActive();
    // The arrival puts the focus nowhere visible: the first Tab starts at case 1.
    for (ClickableLabel *label : index->clickableLabels())
        EXPECT_FALSE(label->showsFocusFrame()) << label->objectName().toStdString();
    QStringList visited;
    // 31 presses visit the 27 cases, then the quiz, the record and practice, and the last one
    // wraps around to Label1.
    for (int i = 0; i < 31; ++i) {
        key(Qt::Key_Tab);
        auto *focused = qobject_cast<ClickableLabel *>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->showsFocusFrame());
        visited << focused->objectName();
    }
    QStringList expected;
    for (int n = 1; n <= kCaseCount; ++n)
        expected << QStringLiteral("Label%1").arg(n);
    expected << QStringLiteral("Label34") << QStringLiteral("Label35") << QStringLiteral("Label36")
             << QStringLiteral("Label1");
    EXPECT_EQ(visited, expected);

    // From Label1, Shift+Tab goes back through practice, the record and the quiz to case 27, the
    // reverse of the order above.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), clickable("Label36"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), clickable("Label35"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), clickable("Label34"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), clickable("Label27"));
    // The single play is the SetUp arrival's music A; neither Tab nor Shift+Tab adds one.
    EXPECT_EQ(player.plays.size(), 1u); // moving the focus plays nothing: only the arrival's music
}

TEST_F(IndexTest, FirstShiftTabStartsAtPractice)
{
    waitUntilActive();
    // With nothing focused, the first Shift+Tab starts from the end of the order, at practice.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), clickable("Label36"));
    EXPECT_TRUE(clickable("Label36")->showsFocusFrame());
}

TEST_F(IndexTest, SpaceAndEnterOpenTheFocusedLabel)
{
    // Space, Return and the keypad's Enter each open the focused label, for cases, the quiz, the
    // record and practice.
    const std::tuple<const char *, int, ScreenId> rows[] = {{"Label2", Qt::Key_Space, ScreenId::caseScreen(2)},
                                                            {"Label2", Qt::Key_Return, ScreenId::caseScreen(2)},
                                                            {"Label26", Qt::Key_Enter, ScreenId::caseScreen(26)},
                                                            {"Label34", Qt::Key_Space, ScreenId::quiz()},
                                                            {"Label35", Qt::Key_Return, ScreenId::record()},
                                                            {"Label36", Qt::Key_Space, ScreenId::practice()}};
    for (const auto &[name, code, target] : rows) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(code));
        screens->arrive(ScreenId::index());
        waitUntilActive();
        // The focus is taken before the plays are cleared, so only the key press itself is checked
        // for sounds.
        clickable(name)->takeKeyboardFocus();
        player.plays.clear();
        key(code);
        EXPECT_EQ(shown(), std::vector<ScreenId>{target});
        EXPECT_FALSE(index->musicLoop().isOn());
        EXPECT_TRUE(player.plays.empty());
        screens->get(target).hide();
    }
}

TEST_F(IndexTest, TheFocusFrameShowsOnlyWhenTheKeyboardBroughtTheFocus)
{
    waitUntilActive();
    // Mouse clicks on a heading, on the bare chart at (300, 440) and on case 9. After coming back
    // from case 9, no label may show the focus frame.
    click(index->label("Label30(2)"));
    click(index, {300, 440});
    click(clickable("Label9"));
    dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(9))).goToIndex();
    waitUntilActive();
    for (ClickableLabel *label : index->clickableLabels())
        EXPECT_FALSE(label->showsFocusFrame()) << label->objectName().toStdString();

    // A keyboard user who opened case 5 finds the frame on it again when coming back.
    ClickableLabel *five = clickable("Label5");
    // Brought by the keyboard this time. After the return from case 5, the focus and its frame are
    // back on Label5, and Tab carries on from there to Label6.
    five->takeKeyboardFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(shown(), std::vector<ScreenId>{ScreenId::caseScreen(5)});
    dynamic_cast<CaseScreen &>(screens->get(ScreenId::caseScreen(5))).goToIndex();
    waitUntilActive();
    EXPECT_EQ(QApplication::focusWidget(), five);
    EXPECT_TRUE(five->showsFocusFrame());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), clickable("Label6"));
}

} // namespace

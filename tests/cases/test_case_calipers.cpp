// Calipers on the case screens' still paper strips, at the display scale this test runs with (CTest
// runs it at 1 and at 2): on every still picture and not on the monitor, the reading of two
// successive QRS peaks against the rhythm engine's beat times on every case, the label clear of the
// trace, what clears them, and a click that changes nothing.
#include "base/fonts.h"
#include "base/navigator.h"
#include "calipers/caliper_overlay.h"
#include "cases/answer_box.h"
#include "cases/case_screen.h"
#include "cases/still_picture.h"
#include "catalogue/case_catalogue.h"
#include "monitor/monitor_view.h"
#include "sound/play_cue.h"
#include "sound/recording_player.h"
#include "strips/strip_pictures.h"
#include "support/caliper_mouse.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using caliper_mouse::click;
using caliper_mouse::dragBetween;

std::vector<double> qrsPeaks(int caseNumber)
{
    std::vector<double> peaks;
    for (const ecg::BeatInfo &beat : caseRecord(caseNumber).strip().beats)
        if (beat.hasComplex)
            peaks.push_back(beat.peak);
    std::sort(peaks.begin(), peaks.end());
    return peaks;
}

class CaseCalipers : public testing::Test {
protected:
    StillNavigator navigator;
    RecordingPlayer player;

    void SetUp() override
    {
        installFontSubstitutions();
        sound::setPlayer(&player);
    }
    void TearDown() override { sound::setPlayer(nullptr); }

    static StillPicture *shownStill(const CaseScreen &screen)
    {
        return screen.view().still ? screen.still(screen.view().still) : nullptr;
    }
    static std::vector<CaliperOverlay *> shownCalipers(const CaseScreen &screen)
    {
        std::vector<CaliperOverlay *> shown;
        for (CaliperOverlay *c : screen.findChildren<CaliperOverlay *>())
            if (c->calipers().shown())
                shown.push_back(c);
        return shown;
    }
    // The paper strip in view with calipers on it, from 1.0 s to 1.8 s.
    static CaliperOverlay &measurePaperStrip(CaseScreen &screen)
    {
        screen.button(CaseItem::HEAD)->click();
        CaliperOverlay &calipers = *screen.still(2)->calipers();
        dragBetween(calipers, 1.0, 1.8, 90);
        EXPECT_TRUE(calipers.calipers().shown());
        return calipers;
    }
};

// Every still picture carries calipers over its whole picture, on the recorder's scale from the
// strip's start; the monitor carries none, and a drag over it measures nothing.
TEST_F(CaseCalipers, EveryStillPaperStripHasThemAndTheMonitorHasNone)
{
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        CaseScreen screen(navigator, record);
        screen.show();
        const int stills = record.pictures().slotCount - 1;
        EXPECT_EQ(screen.findChildren<CaliperOverlay *>().size(), stills);
        for (int slot = 2; slot <= record.pictures().slotCount; ++slot) {
            const StillPicture *still = screen.still(slot);
            const CaliperOverlay *calipers = still->calipers();
            ASSERT_NE(calipers, nullptr) << slot;
            EXPECT_EQ(calipers->parentWidget(), still);
            EXPECT_EQ(calipers->geometry(), still->rect());
            const CaliperPaper &paper = calipers->calipers().paper();
            EXPECT_EQ(paper.pxPerSecond, kPxPerSecond);
            EXPECT_EQ(paper.startSeconds, 0);
            EXPECT_EQ(paper.width, still->width());
            EXPECT_EQ(calipers->focusPolicy(), Qt::NoFocus); // Tab passes them by
        }
        // The mouse over the strip area reaches the monitor while it shows, the calipers of the
        // still picture once one shows.
        MonitorView *monitor = screen.monitor();
        const QPoint strip(300, 100);
        EXPECT_EQ(screen.childAt(strip), monitor);
        screen.button(CaseItem::HEAD)->click();
        EXPECT_EQ(screen.childAt(strip), screen.still(2)->calipers());
        screen.monitorButton()->click();
        EXPECT_EQ(screen.childAt(strip), monitor);
        EXPECT_TRUE(monitor->findChildren<CaliperOverlay *>().isEmpty());
        const QPoint from(100, monitor->height() / 2), to(300, monitor->height() / 2);
        QTest::mousePress(monitor, Qt::LeftButton, {}, from);
        QTest::mouseMove(monitor, to);
        QTest::mouseRelease(monitor, Qt::LeftButton, {}, to);
        EXPECT_TRUE(shownCalipers(screen).empty());
    }
}

// The teaching check: on every still picture of every case, the legs set by mouse on two
// successive QRS peaks, as the rhythm engine places them, read the interval within 0.01 s.
TEST_F(CaseCalipers, TwoSuccessivePeaksReadTheEnginesInterval)
{
    int cases = 0;
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        CaseScreen screen(navigator, record);
        screen.show();
        const std::vector<double> peaks = qrsPeaks(record.number);
        std::set<int> pictures;
        int pairs = 0;
        for (const ButtonEffect &effect : kButtonEffects) {
            screen.button(effect.item)->click();
            StillPicture *still = shownStill(screen);
            ASSERT_NE(still, nullptr);
            if (!pictures.insert(still->picture().slot).second)
                continue;
            for (const std::string &miss : caliper_mouse::readSuccessivePeaks(*still->calipers(), peaks, &pairs))
                ADD_FAILURE() << "slot " << still->picture().slot << ": " << miss;
        }
        EXPECT_EQ(static_cast<int>(pictures.size()), record.pictures().slotCount - 1);
        // Ventricular fibrillation and cardiac arrest have no two complexes to span.
        if (peaks.size() >= 2) {
            EXPECT_GE(pairs, static_cast<int>(pictures.size()));
            ++cases;
        }
    }
    EXPECT_GE(cases, 25);
}

// Where the picture has room above its trace, the label and the bar stand clear of it and of the
// arrows and brackets that mark it, in the pictures at Top 600 too.
TEST_F(CaseCalipers, TheLabelStandsClearOfTheDrawnTrace)
{
    for (const CaseRecord &record : caseCatalogue()) {
        SCOPED_TRACE("case " + std::to_string(record.number));
        CaseScreen screen(navigator, record);
        screen.show();
        for (int slot = 2; slot <= record.pictures().slotCount; ++slot) {
            const StripId id{record.number, slot};
            const QImage picture = renderStrip(id, 1.0);
            CaliperOverlay &calipers = *screen.still(slot)->calipers();
            for (const double from : {0.3, 2.2, 4.9}) {
                calipers.clear();
                dragBetween(calipers, from, from + 1.1, 90);
                const CaliperLayout l = calipers.calipers().layout();
                if (l.label.top == 0)
                    continue; // no room: at the top edge
                const int left = static_cast<int>(std::min(l.label.left, std::min(l.firstLegX, l.secondLegX)));
                const int right = static_cast<int>(
                    std::max(l.label.left + l.label.width, std::max(l.firstLegX, l.secondLegX)));
                for (int y = static_cast<int>(l.label.top); y <= static_cast<int>(l.barY) + 1; ++y)
                    for (int x = std::max(0, left); x <= std::min(right, picture.width() - 1); ++x) {
                        // the black trace, or the blue of an arrow or a bracket
                        const QColor c = picture.pixelColor(x, y);
                        ASSERT_FALSE(c.red() < 100 || c.blue() > c.red() + 100)
                            << "slot " << slot << ": ink at " << x << ", " << y << " under the label";
                    }
            }
        }
    }
}

// Any button of the screen clears the calipers, and so do Esc and leaving the screen.
TEST_F(CaseCalipers, AnyButtonEscAndLeavingClearThem)
{
    CaseScreen screen(navigator, caseRecord(2));
    screen.show();
    std::vector<QPushButton *> buttons{screen.monitorButton(), screen.nextButton(), screen.indexButton()};
    for (CaseItem item : kAllCaseItems)
        buttons.push_back(screen.button(item));
    for (QPushButton *button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        screen.show();
        measurePaperStrip(screen);
        if (!button->isVisible())
            continue;
        button->click();
        EXPECT_TRUE(shownCalipers(screen).empty());
    }

    // The same button pressed by keyboard.
    measurePaperStrip(screen);
    screen.button(CaseItem::HEAD)->setFocus();
    QTest::keyClick(screen.button(CaseItem::HEAD), Qt::Key_Space);
    EXPECT_TRUE(shownCalipers(screen).empty());

    // Esc, wherever the focus is.
    for (QWidget *focus : std::initializer_list<QWidget *>{screen.button(CaseItem::P), screen.answerBox()}) {
        measurePaperStrip(screen);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(shownCalipers(screen).empty()) << focus->objectName().toStdString();
    }

    // Leaving clears them before the next arrival shows the monitor; the picture comes back clear.
    measurePaperStrip(screen);
    screen.leaveTo(ScreenId::index());
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(shownCalipers(screen).empty());
    screen.show();
    screen.button(CaseItem::HEAD)->click();
    EXPECT_TRUE(shownCalipers(screen).empty());
}

// A student who never drags sees the screen exactly as before: a click on a still picture changes
// no pixel, plays nothing and moves no panel.
TEST_F(CaseCalipers, AClickOnAStripChangesNothing)
{
    CaseScreen screen(navigator, caseRecord(8));
    screen.show();
    screen.button(CaseItem::RR)->click(); // a picture at Top 600
    StillPicture *still = shownStill(screen);
    ASSERT_NE(still, nullptr);
    ASSERT_EQ(still->y(), 40);
    const CaseView view = screen.view();
    const std::size_t plays = player.plays.size();
    const QImage before = screen.grab().toImage();
    for (const QPointF at : {QPointF(50, 20), QPointF(300, 60), QPointF(600, 100)})
        click(*still->calipers(), at);
    QTest::mouseClick(still->calipers(), Qt::LeftButton, {}, QPoint(200, 50));
    EXPECT_EQ(screen.grab().toImage(), before);
    EXPECT_EQ(screen.view().still, view.still);
    EXPECT_EQ(screen.view().panel, view.panel);
    EXPECT_EQ(screen.view().text, view.text);
    EXPECT_EQ(player.plays.size(), plays);
    EXPECT_TRUE(shownCalipers(screen).empty());
}

} // namespace

// The rules of a case screen's twelve content buttons, as rows: from a state reached by some
// clicks, one button, and what the screen then shows, whether the music loop is on and whether
// the music cue sounded.
#include "cases/case_panels.h"
#include "catalogue/case_catalogue.h"
#include "clock/stepped_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Host final : SweepHost {
    int musicStarts = 0;
    bool musicLoopOn = false;
    std::function<void()> onHideOtherStrips;
    void sweepChanged() override {}
    void paintSweepNow() override {}
    void playBeat(SoundCue) override {}
    void setMusicLoopOn(bool on) override { musicLoopOn = on; }
    void startMusic() override { ++musicStarts; }
    void hideOtherStrips() override
    {
        if (onHideOtherStrips)
            onHideOtherStrips();
    }
};

// A case screen's logic as the screen holds it: the sweep and the panels, the monitor running.
struct Rig {
    SteppedClock clock;
    Host host;
    MonitorSweep sweep;
    CasePanels panels;

    explicit Rig(int caseNumber)
        : sweep(caseRecord(caseNumber).sweep(), host, clock), panels(caseRecord(caseNumber), sweep)
    {
        host.onHideOtherStrips = [this] { panels.monitorShown(); };
        sweep.activate();
        clock.advance(5 * MonitorSweep::kTickMs);
    }

    // "HEAD P MON": the buttons of those items, MON the monitor button Command1.
    void run(const std::string &steps)
    {
        std::istringstream words(steps);
        std::string word;
        while (words >> word) {
            if (word == "MON") {
                sweep.start();
                continue;
            }
            bool found = false;
            for (CaseItem item : kAllCaseItems)
                if (caseItemName(item) == word) {
                    panels.press(item);
                    found = true;
                }
            ASSERT_TRUE(found) << word;
        }
    }
    bool monitorShows() const
    {
        return panels.view().still == 0 && sweep.stripVisible() && sweep.coverVisible() && sweep.barVisible();
    }
    bool stillShows(int slot) const
    {
        return panels.view().still == slot && !sweep.stripVisible() && !sweep.coverVisible() && !sweep.barVisible();
    }
};

constexpr int kMonitor = 0;
constexpr bool kCue = true;

struct Row {
    int caseNumber;
    const char *before; // clicks that lead to the state the row starts from
    CaseItem button;
    int strip;          // the still picture's slot, or kMonitor
    PanelView panel;
    TwipRect answer;
    bool cue;           // the music cue sounded on this click
};

using enum CaseItem;
constexpr PanelView A = PanelView::Analysis, C = PanelView::Causes, T = PanelView::Treatment;
constexpr TwipRect kLeft{5160, 3720, 4095, 2175}, kWide{360, 3720, 8800, 2175};

const Row kRows[] = {
    // A ten-slot case, from the start (monitor running, paper analysis, empty box).
    {2, "", HEAD, 2, A, kLeft, kCue},
    {2, "", P, 5, A, kLeft, kCue},
    {2, "", QRS, 7, A, kLeft, kCue},
    {2, "", VR, 9, A, kLeft, kCue},
    {2, "", PP, 3, A, kLeft, kCue},
    {2, "", RR, 4, A, kLeft, kCue},
    {2, "", PR, 6, A, kLeft, kCue},
    {2, "", AR, 8, A, kLeft, kCue},
    {2, "", FEAT, 2, A, kLeft, kCue},
    {2, "", DIAG, 10, A, kLeft, kCue},
    {2, "", CAUSE, 2, C, kWide, kCue},
    {2, "", TREAT, 2, T, kWide, kCue},
    // From a still picture the monitor is stopped already: no cue.
    {2, "HEAD", P, 5, A, kLeft, !kCue},
    {2, "P", P, 5, A, kLeft, !kCue},
    {2, "DIAG", FEAT, 2, A, kLeft, !kCue},
    {2, "P", CAUSE, 2, C, kWide, !kCue},
    // From the causes and treatment panels.
    {2, "CAUSE", HEAD, 2, A, kLeft, !kCue},
    {2, "CAUSE", TREAT, 2, T, kWide, !kCue},
    {2, "CAUSE", CAUSE, 2, C, kWide, !kCue},
    {2, "TREAT", CAUSE, 2, C, kWide, !kCue},
    {2, "TREAT", HEAD, 2, A, kLeft, !kCue},
    // The monitor button restarts the sweep under any panel; the next click sounds again.
    {2, "CAUSE MON", CAUSE, 2, C, kWide, kCue},
    {2, "TREAT MON", HEAD, 2, A, kLeft, kCue},
    {2, "P MON", QRS, 7, A, kLeft, kCue},
    // Cases 1 and 27 have seven slots.
    {1, "", VR, 4, A, kLeft, kCue},
    {1, "", AR, 3, A, kLeft, kCue},
    {1, "", DIAG, 2, A, kLeft, kCue},
    {1, "", P, 5, A, kLeft, kCue},
    {1, "HEAD", QRS, 7, A, kLeft, !kCue},
    {1, "HEAD", PR, 6, A, kLeft, !kCue},
    {27, "", VR, 4, A, kLeft, kCue},
    {27, "", AR, 3, A, kLeft, kCue},
    {27, "", DIAG, 2, A, kLeft, kCue},
    // Case 22 keeps the strip area as it is for the causes: the monitor (stopped), or the picture.
    {22, "", CAUSE, kMonitor, C, kWide, kCue},
    {22, "P", CAUSE, 5, C, kWide, !kCue},
    {22, "DIAG", CAUSE, 10, C, kWide, !kCue},
    {22, "CAUSE", TREAT, 2, T, kWide, !kCue},
    {22, "CAUSE", HEAD, 2, A, kLeft, !kCue},
    // Case 3's box starts at Left 5040 and keeps it until command11 or Command9 move it.
    {3, "", P, 5, A, {5040, 3720, 4095, 2175}, kCue},
    {3, "P QRS", PR, 6, A, {5040, 3720, 4095, 2175}, !kCue},
    {3, "", HEAD, 2, A, kLeft, kCue},
    {3, "P", FEAT, 2, A, kLeft, !kCue},
    {3, "HEAD", P, 5, A, kLeft, !kCue},
    {3, "", CAUSE, 2, C, kWide, kCue},
    {3, "CAUSE", HEAD, 2, A, kLeft, !kCue},
    // Case 7's box stands at Top 3600 (and Left 5040) in every panel; case 12's at Top 3600.
    {7, "", P, 5, A, {5040, 3600, 4095, 2175}, kCue},
    {7, "", HEAD, 2, A, {5160, 3600, 4095, 2175}, kCue},
    {7, "", CAUSE, 2, C, {360, 3600, 8800, 2175}, kCue},
    {7, "CAUSE", FEAT, 2, A, {5160, 3600, 4095, 2175}, !kCue},
    {12, "", TREAT, 2, T, {360, 3600, 8800, 2175}, kCue},
    {12, "TREAT", HEAD, 2, A, {5160, 3600, 4095, 2175}, !kCue},
};

TEST(CasePanels, EachButtonFromEachState)
{
    for (const Row &row : kRows) {
        SCOPED_TRACE("case " + std::to_string(row.caseNumber) + ": \"" + row.before + "\" then " +
                     std::string(caseItemName(row.button)));
        Rig rig(row.caseNumber);
        rig.run(row.before);
        const int musicBefore = rig.host.musicStarts;
        rig.panels.press(row.button);
        const CaseView &view = rig.panels.view();
        if (row.strip == kMonitor)
            EXPECT_TRUE(rig.monitorShows());
        else
            EXPECT_TRUE(rig.stillShows(row.strip)) << "still " << view.still;
        EXPECT_EQ(view.panel, row.panel);
        EXPECT_EQ(view.answer.left, row.answer.left);
        EXPECT_EQ(view.answer.top, row.answer.top);
        EXPECT_EQ(view.answer.width, row.answer.width);
        EXPECT_EQ(view.answer.height, row.answer.height);
        EXPECT_EQ(view.text, row.button);
        EXPECT_EQ(rig.host.musicStarts - musicBefore, row.cue ? 1 : 0);
        // Stopped with the cover and the bar back at the left edge, the music loop on.
        EXPECT_EQ(rig.sweep.state(), MonitorSweep::State::Idle);
        EXPECT_EQ(rig.sweep.coverLeft(), 0);
        EXPECT_EQ(rig.sweep.barLeft(), 0);
        EXPECT_TRUE(rig.host.musicLoopOn);
    }
}

TEST(CasePanels, StartsOnTheMonitorWithAnEmptyBoxWhereTheRecordPutsIt)
{
    for (const int n : {1, 3, 7, 12, 22}) {
        SCOPED_TRACE(n);
        Rig rig(n);
        const CaseRecord &record = caseRecord(n);
        const CaseView &view = rig.panels.view();
        EXPECT_TRUE(rig.monitorShows());
        EXPECT_EQ(view.panel, PanelView::Analysis);
        EXPECT_FALSE(view.text.has_value());
        EXPECT_EQ(view.answer.left, record.answerLeft);
        EXPECT_EQ(view.answer.top, record.answerTop);
        EXPECT_EQ(view.answer.width, 4095);
        EXPECT_EQ(rig.host.musicStarts, 0);
    }
}

TEST(CasePanels, TheMonitorComesBackInPlaceOfThePictureAndKeepsThePanel)
{
    Rig rig(5);
    rig.run("CAUSE");
    rig.sweep.start(); // Command1
    EXPECT_TRUE(rig.monitorShows());
    EXPECT_EQ(rig.panels.view().panel, PanelView::Causes);
    EXPECT_EQ(rig.panels.view().text, CaseItem::CAUSE);
    rig.run("HEAD");
    rig.sweep.activate(); // the screen shown again
    EXPECT_TRUE(rig.monitorShows());
    EXPECT_EQ(rig.panels.view().text, CaseItem::HEAD);
    EXPECT_EQ(rig.panels.view().answer.left, 5160);
}

TEST(CasePanels, TheButtonTableNamesEveryItemOnce)
{
    for (CaseItem item : kAllCaseItems)
        EXPECT_EQ(std::count_if(std::begin(kButtonEffects), std::end(kButtonEffects),
                                [item](const ButtonEffect &e) { return e.item == item; }),
                  1)
            << caseItemName(item);
}

} // namespace

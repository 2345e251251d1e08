#pragma once

#include "common/units.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Calipers on a paper strip, as a student uses real ones: span two waves, read the interval and
// the rate it implies, walk the span along the strip to test regularity. Plain logic: the view
// feeds it the mouse in the picture's pixels and draws what it holds.
//
//   Calipers c(paper, metrics);
//   c.press(x, y); c.move(x, y); c.release(x, y);   // the left mouse button over the picture
//   if (c.shown()) draw(c.layout());                 // legs, bar and label where they stand
//   c.clear();                                       // Esc, a button, leaving the screen
//
// The legs are held as times on the strip, so a reading does not depend on the display's scale.

// The paper under the calipers: how its time runs across the picture, and its size.
struct CaliperPaper {
    double pxPerSecond = kPxPerSecond; // 25 mm/s on the drawn paper, in the picture's pixels
    double startSeconds = 0;           // the strip's time at the picture's left edge
    double width = 0;                  // px; the legs stay within
    double height = 0;                 // px
    // The highest point of the trace (least y, in px from the picture's top) between two times;
    // the label stands above it where there is room. Without it the label keeps to the top edge.
    std::function<double(double fromSeconds, double toSeconds)> traceTop;

    double timeAt(double x) const { return startSeconds + x / pxPerSecond; }
    double xAt(double seconds) const { return (seconds - startSeconds) * pxPerSecond; }
};

// The size of the label's text as the view will draw it, in px.
struct CaliperLabelMetrics {
    std::function<double(std::string_view text)> width;
    double height = 12;
};

// What the calipers read: the span to 0.01 s, in small squares of 1 mm (0.04 s), and the rate per
// minute it implies, given only for spans of at least 0.24 s, so that a PR interval does not read
// as a heart rate. The small squares and the rate follow from the seconds shown, as a student
// would work them out from the reading.
struct CaliperReading {
    int centiseconds = 0;
    int tenthsOfSquares = 0;
    std::optional<int> ratePerMinute;

    // "0.80秒 · 20小格 · 75次/分", in UTF-8.
    std::string label() const;
    double seconds() const { return centiseconds / 100.0; }
};
CaliperReading readSpan(double seconds);

// The shortest span that is read as a rate: anything shorter is an interval within a beat.
inline constexpr int kShortestRateCentiseconds = 24;

enum class CaliperGrip { None, FirstLeg, SecondLeg, Bar };

struct CaliperRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool contains(double x, double y) const { return x >= left && x <= left + width && y >= top && y <= top + height; }
};

// Where the legs, the bar and the label stand in the picture, in px.
struct CaliperLayout {
    double firstLegX = 0;
    double secondLegX = 0;
    double barY = 0;       // the bar joins the legs here; the legs run from it to the bottom edge
    CaliperRect label;     // the label's patch, its text centred in it
    std::string text;      // the label's text
};

class Calipers {
public:
    // A press that moves less than this across the strip is a click, and does nothing.
    static constexpr double kDragDistance = 4; // px
    // A leg or the bar is taken hold of within this distance.
    static constexpr double kGripReach = 4; // px
    // The legs keep half their width within the picture.
    static constexpr double kEdgeMargin = 0.5; // px
    // Room between the label and the bar, and between the bar and the trace.
    static constexpr double kLabelPadding = 2; // px around the text, within the patch
    static constexpr double kBarGap = 3;       // px

    explicit Calipers(CaliperPaper paper = {}, CaliperLabelMetrics metrics = {});

    // A new paper or size: the legs keep their times, within the new picture.
    void setPaper(CaliperPaper paper);
    const CaliperPaper &paper() const { return m_paper; }

    // The left mouse button over the picture, at the pointed pixel's centre.
    void press(double x, double y);
    void move(double x, double y);
    void release(double x, double y);
    // Takes the calipers away and drops any drag in progress.
    void clear();

    bool shown() const { return m_shown; }
    // Whether a press is held (a drag, or a press that may become one).
    bool pressed() const { return m_press.has_value(); }
    // What is being dragged; None while the press is still a click.
    CaliperGrip dragging() const;
    // The legs, in seconds from the strip's start (meaningful while shown).
    double firstLeg() const { return m_first; }
    double secondLeg() const { return m_second; }
    CaliperReading reading() const;
    CaliperLayout layout() const;
    // What a press at (x, y) would take hold of.
    CaliperGrip gripAt(double x, double y) const;

private:
    struct Press {
        double x = 0;
        double y = 0;
        CaliperGrip grip = CaliperGrip::None;
        double first = 0; // the legs when the press began
        double second = 0;
        bool dragging = false;
    };

    double clampX(double x) const;
    double legTime(double x) const { return m_paper.timeAt(clampX(x)); }
    void follow(double x);

    CaliperPaper m_paper;
    CaliperLabelMetrics m_metrics;
    bool m_shown = false;
    double m_first = 0;
    double m_second = 0;
    std::optional<Press> m_press;
};

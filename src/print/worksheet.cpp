/*
 * Turns a worksheet request into a PDF of practice strips followed by an answer key.
 * drawSheetStrips first generates every strip, with its model, its paper box and its key texts, so
 * painting only draws. writeWorksheet then hands those strips to a SheetWriter inside
 * writePdfFile's paint callback. SheetWriter puts two strips on each page under a header, then
 * starts a fresh page for the key, whose entries are placed by flow(). Every position is kept in
 * millimetres and converted to the writer's units through kPdfScale only when it is drawn.
 */
#include "print/worksheet.h"

#include "base/fonts.h"
#include "base/text.h"
#include "catalogue/case_pictures.h"
#include "generator/fresh_strip.h"
#include "print/print_parts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <vector>

namespace {

using namespace print;

const QColor kInk{0, 0, 0};
const QColor kCaptionInk{0, 0, 160};
const QColor kQuiet{96, 96, 96};
const QColor kAlarm{176, 0, 0};

// The page, mm.
constexpr double kHeaderHeight = 22;                  // the title and the sheet's line
// The strips start 37 mm from the top (15 + 22). The slot is (275 − 37) / 2 = 119 mm, so the
// second strip of a page starts at 156 mm.
constexpr double kStripsTop = kBodyTopMm + kHeaderHeight;
constexpr double kSlotHeight = (kBodyBottomMm - kStripsTop) / 2; // two strips to a page
constexpr double kLineHeight = 7;
constexpr double kAnswerLineGap = 9;  // from one answer line to the next
constexpr double kKeyGap = 3;

// One strip of the sheet, drawn and built, with what its key says.
struct SheetStrip {
    fresh::FreshStrip strip;
    ecg::StripModel model;
    StripBox box;
    QString rhythm;
    QString rates;
    QString deciding;
};

// The rates among the reason's findings, as practice gives them after an answer.
QString ratesOf(const fresh::Reason &reason)
{
    QStringList rates;
    // A finding counts as a rate when its UTF-8 text contains the rate unit; the search is a plain
    // byte search on the std::string.
    for (const std::string &finding : reason.findings)
        if (finding.find("次/分") != std::string::npos)
            rates << fromUtf8(finding);
    // When no finding carries a rate, a fixed text stands in its place; several rates are joined
    // with a full-width semicolon.
    return rates.isEmpty() ? QStringLiteral("无可数的心搏") : rates.join(QStringLiteral("；"));
}

// The strips follow planWorksheet's order, and each one is built from its planned rhythm and seed.
// The whole sheet therefore depends only on the request.
std::vector<SheetStrip> drawSheetStrips(const WorksheetRequest &request)
{
    std::vector<SheetStrip> strips;
    for (const WorksheetStrip &planned : planWorksheet(request.seed, request.strips, request.cases)) {
        SheetStrip s;
        s.strip = fresh::drawStrip(planned.rhythm, planned.seed);
        s.model = fresh::buildStrip(s.strip);
        s.box = paperStripOf(s.model, fresh::kStripSeconds);
        s.rhythm = fromUtf8(fresh::rhythmTitle(planned.rhythm));
        const fresh::Reason reason = fresh::explain(planned.rhythm, s.model);
        s.rates = ratesOf(reason);
        s.deciding = fromUtf8(reason.deciding);
        strips.push_back(std::move(s));
    }
    return strips;
}

// Runs of consecutive numbers collapse only when they are three or longer; pairs are listed. For
// example, {1,2,3,5,6,9} gives "1-3,5,6,9". The input order is kept, so an unsorted list is not
// merged across gaps.
QString casesText(const std::vector<int> &cases)
{
    if (cases.empty())
        return QStringLiteral("全部27个病历的心律");
    QStringList numbers;
    for (std::size_t i = 0; i < cases.size();) {
        std::size_t j = i;
        while (j + 1 < cases.size() && cases[j + 1] == cases[j] + 1)
            ++j;
        numbers << (j > i + 1 ? QStringLiteral("%1-%2").arg(cases[i]).arg(cases[j])
                              : QString::number(cases[i]));
        // A run of exactly two fell through as its first number above, so its second is added
        // here.
        if (j == i + 1)
            numbers << QString::number(cases[j]);
        i = j + 1;
    }
    return QStringLiteral("病历%1的心律").arg(numbers.join(QLatin1Char(',')));
}

// Holds references to the writer and the request, so it must not outlive either. It owns the
// strips it was given.
class SheetWriter {
public:
    SheetWriter(QPdfWriter &writer, const WorksheetRequest &request, std::vector<SheetStrip> strips)
        : m_writer(writer), m_request(request), m_strips(std::move(strips))
    {
    }

    void paint()
    {
        // When the painter cannot begin on the writer, nothing is painted and no page number is
        // drawn.
        if (!m_p.begin(&m_writer))
            return;
        for (std::size_t i = 0; i < m_strips.size(); ++i) {
            // An even index opens a page: a break before it (except for the first) and a header.
            // An odd index takes the lower slot of the same page.
            if (i % 2 == 0) {
                if (i > 0)
                    newPage();
                header();
            }
            strip(i, kStripsTop + static_cast<double>(i % 2) * kSlotHeight);
        }
        // The key always starts on a page of its own. This break also numbers the last strip page.
        newPage();
        answerKey();
        // newPage only numbers the page it leaves, so the last page of the key needs its folio
        // here.
        folio();
        m_p.end();
    }

private:
    // At 1200 dpi, 1 mm is about 47.24 device units.
    double u(double mm) const { return kPdfScale.units(mm); }
    QRectF mmRect(double left, double top, double width, double height) const
    {
        return {u(left), u(top), u(width), u(height)};
    }

    void text(const QRectF &mm, const QString &s, const QFont &font, const QColor &colour, int flags)
    {
        m_p.setFont(font);
        m_p.setPen(colour);
        m_p.drawText(mmRect(mm.x(), mm.y(), mm.width(), mm.height()), flags, s);
    }

    double textWidthMm(const QString &s, const QFont &font) const
    {
        // Measured with the writer as the paint device, so widths match the resolution the text is
        // drawn at.
        return kPdfScale.mm(QFontMetricsF(font, &m_writer).horizontalAdvance(s));
    }

    double textHeightMm(const QString &s, const QFont &font, double widthMm) const
    {
        // The box is given an effectively unbounded height so that only the width limits the
        // wrapping.
        return kPdfScale.mm(QFontMetricsF(font, &m_writer)
                                .boundingRect(QRectF(0, 0, u(widthMm), 1e9), Qt::TextWordWrap, s)
                                .height());
    }

    void newPage()
    {
        // The folio must go on before the break, because it draws on the current page. m_page then
        // becomes the number of the new page.
        folio();
        m_writer.newPage();
        ++m_page;
    }

    void folio()
    {
        m_p.setFont(printFont(kSansSerif, 9));
        m_p.setPen(kQuiet);
        // Centred across the whole page width, not the body.
        m_p.drawText(mmRect(0, kFolioTopMm, kPageWidthMm, 6), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("— %1 —").arg(m_page));
    }

    // The sheet's title, its seed and rhythms, and a line for the student's name.
    void header()
    {
        // The title and the name and date line share one 9 mm box: one is aligned top-left, the
        // other bottom-right.
        text({kBodyLeftMm, kBodyTopMm, kBodyWidthMm, 9}, QStringLiteral("心电图练习"), titleFont(), kInk,
             Qt::AlignLeft | Qt::AlignTop);
        text({kBodyLeftMm, kBodyTopMm, kBodyWidthMm, 9}, QStringLiteral("姓名 ________　　日期 ________"), bodyFont(),
             kInk, Qt::AlignRight | Qt::AlignBottom);
        text({kBodyLeftMm, kBodyTopMm + 10, kBodyWidthMm, 6},
             QStringLiteral("%1条 · %2 · 种子 %3 · 记录纸 25 mm/s，10 mm/mV")
                 .arg(m_request.strips)
                 .arg(casesText(m_request.cases))
                 .arg(m_request.seed),
             bodyFont(), kQuiet, Qt::AlignLeft | Qt::AlignTop);
        // The rule lies 17 mm below the body's top, inside the 22 mm header.
        m_p.setPen(QPen(kQuiet, u(0.2)));
        m_p.drawLine(QPointF(u(kBodyLeftMm), u(kBodyTopMm + 17)), QPointF(u(kBodyLeftMm + kBodyWidthMm), u(kBodyTopMm + 17)));
    }

    // Strip `index` from `top`: its number, the bedside line for an arrest, the strip, the lines.
    void strip(std::size_t index, double top)
    {
        const SheetStrip &s = m_strips[index];
        double y = top;
        text({kBodyLeftMm, y, kBodyWidthMm, kLineHeight}, QStringLiteral("第%1题").arg(index + 1), captionFont(),
             kCaptionInk, Qt::AlignLeft | Qt::AlignTop);
        y += kLineHeight;
        // An arrest strip gets an extra 7 mm line, which pushes the strip and its answer lines
        // down within the 119 mm slot.
        if (fresh::isArrest(s.strip.rhythm())) {
            text({kBodyLeftMm, y, kBodyWidthMm, kLineHeight}, fromUtf8(fresh::kBedsideLine), captionFont(), kAlarm,
                 Qt::AlignLeft | Qt::AlignTop);
            y += kLineHeight;
        }
        drawPaperStrip(m_p, kPdfScale, s.model, s.box, PictureContent{StripBackground::Paper, StripMarking::None, false},
                       kBodyLeftMm, y);
        y += s.box.heightMm + 6;
        answerLine(y, {{QStringLiteral("心室率"), 24, QStringLiteral("次/分")},
                       {QStringLiteral("心房率"), 24, QStringLiteral("次/分")},
                       {QStringLiteral("节律"), 32, QString()}});
        y += kAnswerLineGap;
        answerLine(y, {{QStringLiteral("PR间期"), 20, QStringLiteral("秒")},
                       {QStringLiteral("QRS时限"), 20, QStringLiteral("秒")},
                       {QStringLiteral("RR间期"), 26, QStringLiteral("秒")}});
        y += kAnswerLineGap;
        // A single field spans most of the body width.
        answerLine(y, {{QStringLiteral("诊断"), kBodyWidthMm - 12, QString()}});
    }

    struct Field {
        QString label;
        double lineMm;
        QString unit;
    };

    // Labels, each with a line to write on and its unit, along one line of the body.
    void answerLine(double top, std::initializer_list<Field> fields)
    {
        const QFont font = bodyFont();
        double x = kBodyLeftMm;
        for (const Field &f : fields) {
            const double label = textWidthMm(f.label, font);
            text({x, top, label + 1, kLineHeight}, f.label, font, kInk, Qt::AlignLeft | Qt::AlignBottom);
            x += label + 1.5;
            m_p.setPen(QPen(kInk, u(0.2)));
            m_p.drawLine(QPointF(u(x), u(top + kLineHeight)), QPointF(u(x + f.lineMm), u(top + kLineHeight)));
            x += f.lineMm + 1;
            if (!f.unit.isEmpty()) {
                const double unit = textWidthMm(f.unit, font);
                text({x, top, unit + 1, kLineHeight}, f.unit, font, kInk, Qt::AlignLeft | Qt::AlignBottom);
                x += unit;
            }
            x += 8;
        }
    }

    // Each strip's rhythm, rates and deciding criterion, flowing over as many pages as they take
    // (twelve strips fit one).
    void answerKey()
    {
        // The entries start 14 mm below the body's top, under the key's title.
        text({kBodyLeftMm, kBodyTopMm, kBodyWidthMm, 10}, QStringLiteral("答案（种子 %1）").arg(m_request.seed),
             titleFont(), kInk, Qt::AlignLeft | Qt::AlignTop);
        constexpr double kIndent = 10;
        constexpr double kWidth = kBodyWidthMm - kIndent;
        const QFont entry = printFont(kSongti, 10, true), small = printFont(kSongti, 9);
        std::vector<Block> blocks;
        std::vector<std::pair<double, double>> heights;
        for (const SheetStrip &s : m_strips) {
            // The wrapped heights are measured once and reused both for the flow and for drawing,
            // so placement and painting agree.
            heights.emplace_back(textHeightMm(s.rates, small, kWidth), textHeightMm(s.deciding, small, kWidth));
            // A block is a 6 mm rhythm line plus the wrapped rates plus the wrapped criterion,
            // with 3 mm kept before it unless it heads a page.
            blocks.push_back({kLineHeight - 1 + heights.back().first + heights.back().second, kKeyGap});
        }
        // The placements' page numbers count from the key's first page, not the sheet's.
        const std::vector<Placement> placed = flow(blocks, kBodyTopMm + 14);
        int page = 0;
        for (std::size_t i = 0; i < m_strips.size(); ++i) {
            const SheetStrip &s = m_strips[i];
            // Breaks pages until the entry's page is reached. Because the flow places blocks one
            // after another, this only ever moves forward.
            while (page < placed[i].page) {
                newPage();
                ++page;
            }
            double y = placed[i].topMm;
            const double left = kBodyLeftMm + kIndent;
            text({kBodyLeftMm, y, kIndent, kLineHeight}, QStringLiteral("%1.").arg(i + 1), entry, kInk,
                 Qt::AlignLeft | Qt::AlignTop);
            text({left, y, kWidth, kLineHeight}, s.rhythm, entry, kCaptionInk, Qt::AlignLeft | Qt::AlignTop);
            y += kLineHeight - 1;
            text({left, y, kWidth, heights[i].first + 1}, s.rates, small, kQuiet,
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
            y += heights[i].first;
            text({left, y, kWidth, heights[i].second + 1}, s.deciding, small, kInk,
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
    }

    QPdfWriter &m_writer;
    const WorksheetRequest &m_request;
    std::vector<SheetStrip> m_strips;
    QPainter m_p;
    // Starts at 1: the number of the page currently being painted.
    int m_page = 1;
};

} // namespace

bool writeWorksheet(const QString &path, const WorksheetRequest &request, QString *reason)
{
    // The strips are generated before the file is opened. The callback moves them into the writer
    // it builds, and writePdfFile calls it once.
    std::vector<SheetStrip> strips = drawSheetStrips(request);
    return writePdfFile(path, QStringLiteral("Quorvel 心电图练习"), [&](QPdfWriter &writer) {
        SheetWriter(writer, request, std::move(strips)).paint();
    }, reason);
}

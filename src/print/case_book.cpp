#include "print/case_book.h"

#include "base/colour_conversion.h"
#include "base/fonts.h"
#include "base/text.h"
#include "catalogue/case_catalogue.h"
#include "common/units.h"
#include "index/index_chart.h"
#include "print/page_layout.h"
#include "print/print_parts.h"
#include "rhythm/strip_model.h"
#include "strips/strip_painter.h"
#include "strips/strip_pictures.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace print;

constexpr DeviceScale kBookScale = kPdfScale;
// Trace samples per pixel of the screen's pictures: one every 0.07 mm of paper.
constexpr double kSamplesPerPx = 4;
// The paper strip: 6.7 s of the case's ECG, 167.5 mm.
constexpr double kStripSeconds = 6.7;
constexpr int kPaperStripSlot = 2;

const QColor kInk{0, 0, 0};
const QColor kCaptionInk{0, 0, 160};
const QColor kQuiet{96, 96, 96};

// Heights and gaps, mm.
constexpr double kTitleHeight = 12;
constexpr double kCaptionHeight = 6;
constexpr double kPictureGap = 5;
constexpr double kTextGap = 3;

// What the paper strip of a case shows: its extent over the strip's seconds, for the room above
// and below the baseline.
StripBox paperStripOf(const CaseRecord &record) { return print::paperStripOf(record.strip(), kStripSeconds); }

struct MarkedPicture {
    int slot = 0;
    QString caption; // the captions of the buttons that show it
};

// The pictures the item buttons show, in the screen's order of the buttons, each once; the paper
// strip, which the book prints at its head, left out.
std::vector<MarkedPicture> markedPictures(const CaseRecord &record)
{
    std::vector<MarkedPicture> pictures;
    for (CaseItem item : kItemsInScreenOrder) {
        const int slot = record.pictures().pictureSlot(record.picture(item));
        if (slot == kPaperStripSlot)
            continue;
        const QString caption = fromUtf8(caseItemCaption(item));
        auto found = std::find_if(pictures.begin(), pictures.end(), [&](const MarkedPicture &p) { return p.slot == slot; });
        if (found == pictures.end())
            pictures.push_back({slot, caption});
        else
            found->caption += QStringLiteral("、") + caption;
    }
    return pictures;
}

double pictureHeightMm(const CaseRecord &record, int slot) { return record.pictures().slot(slot).height / kPxPerMm; }
double pictureWidthMm(const CaseRecord &record, int slot) { return record.pictures().slot(slot).width / kPxPerMm; }

// One case's pages: its blocks in order (title, paper strip, marked pictures, texts) and where
// they stand.
struct CasePages {
    const CaseRecord *record = nullptr;
    StripBox strip;
    std::vector<MarkedPicture> pictures;
    std::vector<double> textHeights; // mm, by the items in the screen's order
    std::vector<Placement> placed;
    int firstPage = 0;
};

// The case's blocks flowed down the body of `paper`, the texts measured as `device` sets them.
CasePages layOutCase(const CaseRecord &record, const Paper &paper, QPaintDevice *device, const DeviceScale &scale)
{
    CasePages c;
    c.record = &record;
    c.strip = paperStripOf(record);
    c.pictures = markedPictures(record);
    std::vector<Block> blocks;
    blocks.push_back({kTitleHeight, 0});
    blocks.push_back({kCaptionHeight + c.strip.heightMm, 0});
    for (const MarkedPicture &p : c.pictures)
        blocks.push_back({kCaptionHeight + pictureHeightMm(record, p.slot), kPictureGap});
    const QFontMetricsF metrics(bodyFont(), device);
    for (CaseItem item : kItemsInScreenOrder) {
        const QRectF box = metrics.boundingRect(QRectF(0, 0, scale.units(kBodyWidthMm), 1e9), Qt::TextWordWrap,
                                                fromUtf8(record.text(item)));
        const double h = scale.mm(box.height());
        c.textHeights.push_back(h);
        blocks.push_back({kCaptionHeight + h, kTextGap});
    }
    c.placed = flow(blocks, kBodyTopMm, paper.bodyBottomMm());
    return c;
}

// Pages painted on a paged device in millimetres from the paper's top left corner, numbered at
// their foot from the second (the book's cover has none) or from the first.
class PageWriter {
public:
    PageWriter(QPagedPaintDevice &device, const DeviceScale &scale, const Paper &paper, int firstNumbered)
        : m_device(device), m_scale(scale), m_paper(paper), m_firstNumbered(firstNumbered)
    {
    }

    bool begin()
    {
        if (!m_p.begin(&m_device))
            return false;
        // A device that keeps margins puts its painter's origin inside them.
        const QPointF corner = m_device.pageLayout().paintRectPixels(static_cast<int>(m_scale.dpi)).topLeft();
        if (!corner.isNull())
            m_p.translate(-corner);
        return true;
    }

    bool end()
    {
        folio();
        return m_p.end();
    }

    void newPage()
    {
        folio();
        m_device.newPage();
        ++m_page;
    }

    // Draws the case's blocks from the top of the page the painter stands on.
    void casePages(const CasePages &c)
    {
        const CaseRecord &record = *c.record;
        const double left = m_paper.bodyLeftMm();
        std::size_t block = 0;
        int page = 0;
        // Moves to the page of the next block and gives its top.
        const auto next = [&]() {
            const Placement at = c.placed[block++];
            while (page < at.page) {
                newPage();
                ++page;
            }
            return at.topMm;
        };
        double y = next();
        text({left, y, kBodyWidthMm, kTitleHeight}, fromUtf8(record.title), titleFont(), kInk,
             Qt::AlignLeft | Qt::AlignTop);

        y = next();
        text({left, y, kBodyWidthMm, kCaptionHeight}, QStringLiteral("记录纸（25 mm/s，10 mm/mV）"), captionFont(),
             kCaptionInk, Qt::AlignLeft | Qt::AlignTop);
        paperStrip(record, c.strip, left, y + kCaptionHeight);

        for (const MarkedPicture &picture : c.pictures) {
            y = next();
            text({left, y, kBodyWidthMm, kCaptionHeight}, picture.caption, captionFont(), kCaptionInk,
                 Qt::AlignLeft | Qt::AlignTop);
            // the picture as the screen shows it, at true scale, in a thin frame
            const double width = pictureWidthMm(record, picture.slot), height = pictureHeightMm(record, picture.slot);
            atPicturePixels(left, y + kCaptionHeight,
                            [&] { drawStripVectors({record.number, picture.slot}, m_p, kSamplesPerPx); });
            m_p.setPen(QPen(kQuiet, u(0.1)));
            m_p.setBrush(Qt::NoBrush);
            m_p.drawRect(mmRect(left, y + kCaptionHeight, width, height));
        }

        for (std::size_t i = 0; i < kItemsInScreenOrder.size(); ++i) {
            const CaseItem item = kItemsInScreenOrder[i];
            y = next();
            text({left, y, kBodyWidthMm, kCaptionHeight}, fromUtf8(caseItemCaption(item)), captionFont(), kCaptionInk,
                 Qt::AlignLeft | Qt::AlignTop);
            text({left, y + kCaptionHeight, kBodyWidthMm, c.textHeights[i] + 1}, fromUtf8(record.text(item)), bodyFont(),
                 kInk, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
    }

protected:
    double u(double mm) const { return m_scale.units(mm); }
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

    QPainter m_p;

private:
    // The page's number at its foot; written last, so that a page's text reads from its top.
    void folio()
    {
        if (m_page < m_firstNumbered)
            return;
        m_p.setFont(printFont(kSansSerif, 9));
        m_p.setPen(kQuiet);
        m_p.drawText(mmRect(0, m_paper.folioTopMm(), m_paper.widthMm, 6), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("— %1 —").arg(m_page));
    }

    // Draws in the pictures' own pixels with its top left corner at (left, top) mm.
    void atPicturePixels(double left, double top, const auto &draw)
    {
        m_p.save();
        m_p.translate(u(left), u(top));
        m_p.scale(m_scale.unitsPerPicturePixel(), m_scale.unitsPerPicturePixel());
        draw();
        m_p.restore();
    }

    // The case's ECG on paper, by the screens' painter.
    void paperStrip(const CaseRecord &record, const StripBox &box, double left, double top)
    {
        drawPaperStrip(m_p, m_scale, record.strip(), box, record.pictures().content(kPaperStripSlot), left, top);
    }

    QPagedPaintDevice &m_device;
    DeviceScale m_scale;
    Paper m_paper;
    int m_firstNumbered = 1;
    int m_page = 1;
};

// The whole book on A4: the cover, the contents, the chart, then every case from a page of its own.
class CaseBook {
public:
    explicit CaseBook(QPaintDevice *metricsDevice)
    {
        int page = kFirstCasePage;
        for (const CaseRecord &record : caseCatalogue()) {
            CasePages c = layOutCase(record, Paper{}, metricsDevice, kBookScale);
            c.firstPage = page;
            page += pageCount(c.placed);
            m_cases.push_back(std::move(c));
        }
        m_pageCount = page - 1;
    }

    CaseBookContents contents() const
    {
        CaseBookContents c;
        c.chartPage = kChartPage;
        for (std::size_t i = 0; i < m_cases.size(); ++i)
            c.casePage[i] = m_cases[i].firstPage;
        c.pageCount = m_pageCount;
        return c;
    }

    void paint(QPdfWriter &writer, const QDate &date)
    {
        Writer w(writer, m_cases);
        w.begin();
        w.cover(date);
        w.newPage();
        w.tableOfContents();
        w.newPage();
        w.chart();
        for (const CasePages &c : m_cases) {
            w.newPage();
            w.casePages(c);
        }
        w.end();
    }

private:
    static constexpr int kChartPage = 3;
    static constexpr int kFirstCasePage = 4;

    // The book's own pages besides the cases'; the cover has no number.
    class Writer : public PageWriter {
    public:
        Writer(QPdfWriter &writer, const std::vector<CasePages> &cases)
            : PageWriter(writer, kBookScale, Paper{}, 2), m_cases(cases)
        {
        }

        void cover(const QDate &date)
        {
            text({0, 80, kPageWidthMm, 25}, QStringLiteral("Quorvel"), printFont(kSansSerif, 40, true), kInk,
                 Qt::AlignHCenter | Qt::AlignTop);
            text({0, 112, kPageWidthMm, 12}, QStringLiteral("心电监护与常见心律失常"), printFont(kSongti, 20, true), kInk,
                 Qt::AlignHCenter | Qt::AlignTop);
            text({0, 128, kPageWidthMm, 12}, QStringLiteral("病历图册"), printFont(kSongti, 20, true), kInk,
                 Qt::AlignHCenter | Qt::AlignTop);
            text({0, 150, kPageWidthMm, 8},
                 QStringLiteral("二十七个病历的心电图、分析与治疗；记录纸按实际比例印出：25 mm/s，10 mm/mV"),
                 printFont(kSongti, 11), kQuiet, Qt::AlignHCenter | Qt::AlignTop);
            text({0, 240, kPageWidthMm, 8},
                 QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day()), printFont(kSongti, 12),
                 kInk, Qt::AlignHCenter | Qt::AlignTop);
        }

        void tableOfContents()
        {
            text({kBodyLeftMm, kBodyTopMm, kBodyWidthMm, kTitleHeight}, QStringLiteral("目录"), titleFont(), kInk,
                 Qt::AlignLeft | Qt::AlignTop);
            double y = kBodyTopMm + kTitleHeight + 4;
            const auto row = [&](const QString &name, int page) {
                text({kBodyLeftMm, y, kBodyWidthMm - 15, 7}, name, bodyFont(), kInk, Qt::AlignLeft | Qt::AlignTop);
                text({kBodyLeftMm + kBodyWidthMm - 15, y, 15, 7}, QString::number(page), bodyFont(), kInk,
                     Qt::AlignRight | Qt::AlignTop);
                y += 8;
            };
            row(QStringLiteral("分类图"), kChartPage);
            for (const CasePages &c : m_cases)
                row(fromUtf8(c.record->title), c.firstPage);
        }

        // The case index chart: its labels and lines at their places, scaled to the page's width.
        void chart()
        {
            text({kBodyLeftMm, kBodyTopMm, kBodyWidthMm, kTitleHeight}, QStringLiteral("分类图"), titleFont(), kInk,
                 Qt::AlignLeft | Qt::AlignTop);
            const double top = kBodyTopMm + kTitleHeight + 4;
            m_p.save();
            m_p.translate(u(kBodyLeftMm), u(top));
            const double scale = u(kBodyWidthMm) / kClientWidthTwips;
            m_p.scale(scale, scale); // one unit a twip
            m_p.setRenderHint(QPainter::Antialiasing);
            // the screen's client area, which cuts off what lies beyond its edge
            const QRectF client(0, 0, kClientWidthTwips, kClientHeightTwips);
            m_p.setClipRect(client);
            m_p.fillRect(client, toQColor(colors::kCaseGreen));
            m_p.setPen(QPen(toQColor(kChartLineColour), kChartLineWidthPx * kTwipsPerPixel, Qt::SolidLine, Qt::SquareCap));
            for (const ChartLine &line : chartLines())
                m_p.drawLine(QPointF(line.from.x, line.from.y), QPointF(line.to.x, line.to.y));
            for (const auto table : {chartRhythmLabels(), chartHeadingLabels()})
                for (const ChartLabel &label : table) {
                    const QRectF box(label.place.left, label.place.top, label.place.width, label.place.height);
                    m_p.fillRect(box, toQColor(label.background));
                    if (label.border) {
                        m_p.setPen(QPen(Qt::black, kTwipsPerPixel, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                        m_p.setBrush(Qt::NoBrush);
                        const double half = kTwipsPerPixel / 2.0;
                        m_p.drawRect(box.adjusted(half, half, -half, -half));
                    }
                    QFont font(fromUtf8(label.font.family));
                    font.setPixelSize(pointsToPixels(label.font.points) * kTwipsPerPixel);
                    font.setBold(label.font.bold);
                    m_p.setFont(font);
                    m_p.setPen(toQColor(label.text));
                    const int align = label.align == ChartAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
                    m_p.drawText(box.adjusted(label.border ? 2 * kTwipsPerPixel : 0, label.border ? kTwipsPerPixel : 0, 0, 0),
                                 align | Qt::AlignTop | Qt::TextWordWrap, fromUtf8(label.caption));
                }
            m_p.restore();
        }

    private:
        const std::vector<CasePages> &m_cases;
    };

    std::vector<CasePages> m_cases;
    int m_pageCount = 0;
};

const QString kBookTitle = QStringLiteral("Quorvel 病历图册");

} // namespace

CaseBookContents caseBookContents()
{
    QPdfWriter metrics(QString{});
    setUpA4(metrics, kBookTitle);
    return CaseBook(&metrics).contents();
}

bool writeCaseBook(const QString &path, const QDate &date, QString *reason)
{
    return writePdfFile(path, kBookTitle, [&](QPdfWriter &writer) {
        CaseBook book(&writer);
        book.paint(writer, date);
    }, reason);
}

bool paintCasePages(QPagedPaintDevice &device, int caseNumber)
{
    const QRectF paper = device.pageLayout().fullRect(QPageLayout::Millimeter);
    const DeviceScale scale{static_cast<double>(device.logicalDpiX())};
    const CasePages pages = layOutCase(caseRecord(caseNumber), {paper.width(), paper.height()}, &device, scale);
    PageWriter writer(device, scale, {paper.width(), paper.height()}, 1);
    if (!writer.begin())
        return false;
    writer.casePages(pages);
    return writer.end();
}

/*
 * Draws the strip pictures by looking up the case record, choosing the picture slot that the asked
 * slot shows, and passing the strip, a trace layout and that picture's content to the ecg
 * painters. Raster pictures go through the shared picture cache; vector drawing for printing
 * paints directly.
 */
#include "strips/strip_pictures.h"

#include "catalogue/case_catalogue.h"
#include "common/case_count.h"
#include "common/check.h"
#include "common/units.h"
#include "strips/picture_cache.h"
#include "strips/strip_painter.h"

#include <array>

namespace {

constexpr int kCaseStrips = 1; // the picture cache's family of the case strips

// Case 0, the title, draws as slot 1 of case kTitleStripCase; every other id passes unchanged.
StripId resolved(StripId id) { return id.caseNumber == 0 ? StripId{kTitleStripCase, 1} : id; }

// The baseline of a case's trace, one for all its pictures, computed once.
double caseBaseline(const CaseRecord &record)
{
    // Built on the first call for every catalogue record at once and indexed by case number minus
    // one, so numbers must run 1 to kCaseCount.
    static const std::array<double, kCaseCount> baselines = [] {
        std::array<double, kCaseCount> all{};
        for (const CaseRecord &r : caseCatalogue())
            all[static_cast<std::size_t>(r.number - 1)] = ecg::traceBaseline(r.strip(), r.pictures());
        return all;
    }();
    return baselines[static_cast<std::size_t>(record.number - 1)];
}

} // namespace

QSize stripSize(StripId id)
{
    if (id.caseNumber == 0)
        return {632, 106};
    const PictureSlot &slot = caseRecord(id.caseNumber).pictures().slot(id.slot);
    return {slot.width, slot.height};
}

namespace {

// Where the trace of a case's picture stands: a picture at Top 600 stands 8 px higher on the
// screen, so its trace is drawn 8 px lower.
ecg::TraceLayout pictureLayout(const CaseRecord &record, StripId picture)
{
    // The shift comes from the top of the slot that pictureSlot names, so slots sharing one
    // picture share one layout.
    const PictureSlot &slot = record.pictures().slot(record.pictures().pictureSlot(picture.slot));
    return {stripSize(picture), caseBaseline(record) + twipsToPx(kStripTop - slot.top)};
}

} // namespace

QImage renderStrip(StripId id, qreal devicePixelRatio)
{
    const StripId picture = resolved(id);
    const CaseRecord &record = caseRecord(picture.caseNumber);
    const CasePictures &pictures = record.pictures();
    QUORVEL_CHECK(picture.slot >= 1 && picture.slot <= pictures.slotCount);
    const int pictureSlot = pictures.pictureSlot(picture.slot);
    // The key holds the picture slot rather than the asked slot, so slots showing one picture
    // share one cache entry.
    return cachedPicture({kCaseStrips, picture.caseNumber, pictureSlot, ratioKey(devicePixelRatio)}, [&] {
        return ecg::paintStrip(record.strip(), pictureLayout(record, picture), pictures.content(pictureSlot),
                               devicePixelRatio);
    });
}

void drawStripVectors(StripId id, QPainter &painter, double samplesPerPx)
{
    const StripId picture = resolved(id);
    const CaseRecord &record = caseRecord(picture.caseNumber);
    const CasePictures &pictures = record.pictures();
    QUORVEL_CHECK(picture.slot >= 1 && picture.slot <= pictures.slotCount);
    const int pictureSlot = pictures.pictureSlot(picture.slot);
    ecg::drawStrip(painter, record.strip(), pictureLayout(record, picture), pictures.content(pictureSlot), samplesPerPx);
}

QPixmap stripPixmap(StripId id, qreal devicePixelRatio)
{
    return QPixmap::fromImage(renderStrip(id, devicePixelRatio));
}

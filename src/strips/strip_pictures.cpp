#include "strips/strip_pictures.h"

#include "catalogue/case_pictures.h"
#include "catalogue/case_strips.h"
#include "common/check.h"
#include "common/units.h"
#include "strips/picture_cache.h"
#include "strips/strip_painter.h"


namespace {

constexpr int kCaseStrips = 1; // the picture cache's family of the case strips

StripId resolved(StripId id) { return id.caseNumber == 0 ? StripId{kTitleStripCase, 1} : id; }

} // namespace

QSize stripSize(StripId id)
{
    if (id.caseNumber == 0)
        return {632, 106};
    const PictureSlot &slot = casePictures(id.caseNumber).slot(id.slot);
    return {slot.width, slot.height};
}

QImage renderStrip(StripId id, qreal devicePixelRatio)
{
    const StripId picture = resolved(id);
    const CasePictures &pictures = casePictures(picture.caseNumber);
    QUORVEL_CHECK(picture.slot >= 1 && picture.slot <= pictures.slotCount);
    const int pictureSlot = pictures.pictureSlot(picture.slot);
    return cachedPicture({kCaseStrips, picture.caseNumber, pictureSlot, ratioKey(devicePixelRatio)}, [&] {
        const PictureSlot &slot = pictures.slot(pictureSlot);
        // A picture at Top 600 stands 8 px higher on the screen: its trace is drawn 8 px lower.
        const double lowered = twipsToPx(kStripTop - slot.top);
        const ecg::TraceLayout layout{stripSize(picture), ecg::caseBaseline(picture.caseNumber) + lowered};
        return ecg::paintStrip(ecg::caseStrip(picture.caseNumber), layout, pictures.content(pictureSlot),
                               devicePixelRatio);
    });
}

QPixmap stripPixmap(StripId id, qreal devicePixelRatio)
{
    return QPixmap::fromImage(renderStrip(id, devicePixelRatio));
}

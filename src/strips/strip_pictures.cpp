#include "strips/strip_pictures.h"

#include "catalogue/case_pictures.h"
#include "catalogue/case_strips.h"
#include "common/check.h"
#include "common/units.h"
#include "strips/strip_painter.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <list>

namespace {

// A drawn picture: the case, the slot that holds its picture, and the ratio in thousandths.
struct CacheKey {
    int caseNumber;
    int pictureSlot;
    int ratio;
    friend bool operator==(const CacheKey &, const CacheKey &) = default;
};

struct Cache {
    QMutex mutex;
    qint64 budget = 16 * 1024 * 1024;
    qint64 bytes = 0;
    std::list<std::pair<CacheKey, QImage>> entries; // most recently used first

    void trim()
    {
        while (bytes > budget && !entries.empty()) {
            bytes -= entries.back().second.sizeInBytes();
            entries.pop_back();
        }
    }
};

Cache &cache()
{
    static Cache c;
    return c;
}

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
    const CacheKey key{picture.caseNumber, pictureSlot, static_cast<int>(std::lround(devicePixelRatio * 1000))};

    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
        if (it->first == key) {
            c.entries.splice(c.entries.begin(), c.entries, it);
            return it->second;
        }

    const PictureSlot &slot = pictures.slot(pictureSlot);
    // A picture at Top 600 stands 8 px higher on the screen: its trace is drawn 8 px lower.
    const double lowered = twipsToPx(kStripTop - slot.top);
    const ecg::TraceLayout layout{stripSize(picture), ecg::caseBaseline(picture.caseNumber) + lowered};
    QImage image = ecg::paintStrip(ecg::caseStrip(picture.caseNumber), layout, pictures.content(pictureSlot),
                                   devicePixelRatio);
    c.entries.emplace_front(key, image);
    c.bytes += image.sizeInBytes();
    c.trim();
    return image;
}

QPixmap stripPixmap(StripId id, qreal devicePixelRatio)
{
    return QPixmap::fromImage(renderStrip(id, devicePixelRatio));
}

void setStripCacheBudget(qint64 bytes)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.budget = bytes;
    c.trim();
}

qint64 stripCacheBytes()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return c.bytes;
}

void clearStripCache()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.entries.clear();
    c.bytes = 0;
}

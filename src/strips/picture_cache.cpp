/*
 * A process-wide, least-recently-used cache of drawn images behind one mutex, bounded by a byte
 * budget. cachedPicture searches linearly, moves a hit to the front, or draws, inserts at the
 * front and trims from the back.
 */
#include "strips/picture_cache.h"

#include "strips/strip_pictures.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <list>

namespace {

struct Cache {
    QMutex mutex;
    qint64 budget = 16 * 1024 * 1024;
    qint64 bytes = 0;
    std::list<std::pair<PictureKey, QImage>> entries; // most recently used first

    void trim()
    {
        // An image larger than the whole budget is evicted at once, yet cachedPicture still
        // returns it.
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

} // namespace

// A ratio of 1.5 gives 1500; ratios within half a thousandth share a key.
int ratioKey(qreal devicePixelRatio) { return static_cast<int>(std::lround(devicePixelRatio * 1000)); }

QImage cachedPicture(const PictureKey &key, const std::function<QImage()> &draw)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
        if (it->first == key) {
            // The splice keeps `it` valid, so it still names the moved entry.
            c.entries.splice(c.entries.begin(), c.entries, it);
            return it->second;
        }
    // `draw` runs under the mutex, so it must not call back into the cache.
    QImage image = draw();
    c.entries.emplace_front(key, image);
    c.bytes += image.sizeInBytes();
    c.trim();
    return image;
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

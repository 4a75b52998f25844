#include "model/QuarterTurn.h"

#include "model/ApplicationEnd.h"
#include "model/Background.h"
#include "model/FacePicture.h"

#include <QAtomicInt>
#include <QFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <utility>

QImage OpaqueOnWhite(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage flat(picture.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    p.end();
    return flat;
}

namespace {

struct TurnPool;

// The pixel memory of turned pictures. A picture and its quarter turn have the
// same byte count, so the memory one turn lets go is the next turn's target.
// One such block is kept for the whole program (the spare): the picture a
// turn replaces becomes it, and after a load of a picture up to a size a
// block of its size is made and touched on the pool, so that the first turn
// writes into memory already mapped instead of a fresh block whose every page
// faults on first touch.
struct PixelStore {
    QImage keeper;                  // a picture whose memory is reused, or null
    std::unique_ptr<uchar[]> owned; // memory made for the spare, or null
    uchar *data = nullptr;          // set once the memory is taken for a turn
    qsizetype size = 0;
    // While the memory is a turned picture's: the pool it goes back to. The
    // picture may outlive this file's statics (a cache of another file keeps
    // it until the very end), so it holds the pool itself.
    std::shared_ptr<TurnPool> pool;
};

// The turns' memory: the spare, the memory of turned pictures and the spare
// being made. One for the program, shared by this file and by every turned
// picture and every spare being made, so that it stays until the last of them
// has gone, whatever the order of the static destructors at the end.
struct TurnPool {
    QMutex mutex;
    PixelStore *spare = nullptr;       // guarded by mutex
    QSet<const uchar *> inUse;         // guarded by mutex: memory of turned pictures
    QFuture<bool> preparing;           // guarded by mutex: the spare being made
    std::shared_ptr<QAtomicInt> stop;  // guarded by mutex: stops it
    qsizetype preparingSize = 0;       // guarded by mutex
    // Guarded by mutex: set when the spare is freed; until the next turn or
    // the next spare asked for, the memory of a turned picture that goes is
    // freed with it instead of becoming the spare (a picture replaced by a
    // load may go only at the next redraw, after the load decided on the
    // spare).
    bool keepNone = false;
    ~TurnPool() { delete spare; }
};

// Frees the spare (a spare being made is stopped first).
void releaseSpare();

std::shared_ptr<TurnPool> turnPool()
{
    static const std::shared_ptr<TurnPool> pool = std::make_shared<TurnPool>();
    return pool;
}

// The spare goes while the application object goes.
void armRelease() { EmptiedWithApplication<releaseSpare>::arm(); }

// Buffers smaller than this are not worth keeping.
constexpr qsizetype KeepFrom = 4 << 20;

// Makes `store` the spare; the one it replaces goes.
void keepAsSpare(TurnPool &pool, PixelStore *store)
{
    if (store && store->size < KeepFrom) {
        delete store;
        return;
    }
    {
        QMutexLocker lock(&pool.mutex);
        if (!pool.keepNone)
            std::swap(store, pool.spare);
    }
    delete store;
    armRelease();
}

void releaseStore(void *info)
{
    auto *store = static_cast<PixelStore *>(info);
    // Held here until the store is the spare (or gone): the last reference
    // may be this one.
    const std::shared_ptr<TurnPool> pool = std::move(store->pool);
    if (!pool) {
        delete store;
        return;
    }
    {
        QMutexLocker lock(&pool->mutex);
        pool->inUse.remove(store->data);
    }
    keepAsSpare(*pool, store);
}

// Waits for a spare being made (asking it to stop when `stop`).
void awaitPreparing(TurnPool &pool, bool stop)
{
    QFuture<bool> running;
    {
        QMutexLocker lock(&pool.mutex);
        running = pool.preparing;
        if (stop && pool.stop)
            pool.stop->storeRelaxed(1);
    }
    if (running.isValid())
        running.waitForFinished();
}

void releaseSpare()
{
    const std::shared_ptr<TurnPool> pool = turnPool();
    awaitPreparing(*pool, true);
    PixelStore *spare;
    {
        QMutexLocker lock(&pool->mutex);
        spare = std::exchange(pool->spare, nullptr);
        pool->keepNone = true;
    }
    delete spare;
}

// Whether a block of `have` bytes serves as one of `need`.
bool fits(qsizetype have, qsizetype need) { return have >= need && have - need <= need / 16; }

PixelStore *newStore(qsizetype size)
{
    auto *store = new (std::nothrow) PixelStore;
    if (!store)
        return nullptr;
    // One line of the whole size: memory of large pages where the system
    // offers them, as the decoded pictures have.
    if (size % 4 == 0 && size / 4 <= std::numeric_limits<int>::max() / 4)
        store->keeper = NewPictureImage(QSize(int(size / 4), 1), QImage::Format_RGB32);
    if (!store->keeper.isNull()) {
        store->data = store->keeper.bits();
    } else {
        store->owned.reset(new (std::nothrow) uchar[size_t(size)]);
        if (!store->owned) {
            delete store;
            return nullptr;
        }
        store->data = store->owned.get();
    }
    store->size = size;
    return store;
}

// Writes once in every page of `data` (`size` bytes), which maps the memory,
// the pages shared out over the pool's threads in blocks of 2 MiB (one large
// page each, where the system gives them), so that the faults are taken side
// by side. Ends early, with false, once `stop` is set.
bool touchPages(uchar *data, qsizetype size, const QAtomicInt *stop)
{
    constexpr qsizetype Page = 4096, Chunk = (qsizetype(2) << 20) / Page;
    const qsizetype pages = (size + Page - 1) / Page;
    background::parallelFor(int((pages + Chunk - 1) / Chunk), 1, [&](int from, int to) {
        for (qsizetype c = from; c < to && !(stop && stop->loadRelaxed()); ++c)
            for (qsizetype p = c * Chunk; p < std::min(pages, (c + 1) * Chunk); ++p)
                data[p * Page] = 0;
    });
    return !(stop && stop->loadRelaxed());
}

PixelStore *takeStore(TurnPool &pool, qsizetype size)
{
    awaitPreparing(pool, false);
    PixelStore *spare;
    {
        QMutexLocker lock(&pool.mutex);
        spare = std::exchange(pool.spare, nullptr);
        pool.keepNone = false;
    }
    if (spare && fits(spare->size, size)) {
        if (spare->keeper.isNull())
            return spare;
        // A picture kept as the spare is reused once nothing else holds it
        // (the only reference: bits() makes no copy).
        if (spare->keeper.isDetached()) {
            spare->data = spare->keeper.bits();
            return spare;
        }
    }
    // A spare of another size is given back before the new block is made,
    // so the two never take memory side by side.
    delete spare;
    // Fresh memory is mapped at once on all threads: the turn's bands would
    // take its faults one band after the other.
    PixelStore *store = newStore(size);
    if (store)
        touchPages(store->data, size, nullptr);
    return store;
}

qsizetype turnedBytes(QSize size)
{
    if (size.isEmpty())
        return 0;
    const qsizetype stride = qsizetype(size.height()) * 4;
    if (stride > std::numeric_limits<int>::max())
        return 0;
    return stride * size.width();
}

} // namespace

void ReleaseTurnBuffer() { releaseSpare(); }

qsizetype TurnBufferBytes()
{
    const std::shared_ptr<TurnPool> pool = turnPool();
    QMutexLocker lock(&pool->mutex);
    return pool->spare ? pool->spare->size : 0;
}

void KeepForNextTurn(QImage &&picture)
{
    // The picture may still be held elsewhere for a moment (a redraw pending
    // with it): it is kept all the same, and reused once it is the spare's alone.
    if (picture.isNull() || picture.sizeInBytes() < KeepFrom)
        return;
    const std::shared_ptr<TurnPool> pool = turnPool();
    {
        QMutexLocker lock(&pool->mutex);
        pool->keepNone = false;
        // The memory of a turned picture comes back by itself when it goes.
        if (pool->inUse.contains(picture.constBits()))
            return;
    }
    auto *store = new (std::nothrow) PixelStore;
    if (!store)
        return;
    store->keeper = std::move(picture);
    store->size = store->keeper.sizeInBytes();
    awaitPreparing(*pool, true);
    keepAsSpare(*pool, store);
}

void PrepareTurnBuffer(QSize pictureSize)
{
    const qsizetype size = turnedBytes(pictureSize);
    if (size < KeepFrom)
        return;
    const std::shared_ptr<TurnPool> pool = turnPool();
    {
        QMutexLocker lock(&pool->mutex);
        pool->keepNone = false;
        if (pool->spare && fits(pool->spare->size, size))
            return;
        if (pool->preparing.isValid() && !pool->preparing.isFinished() && fits(pool->preparingSize, size))
            return;
    }
    awaitPreparing(*pool, true);
    QMutexLocker lock(&pool->mutex);
    if (pool->spare && fits(pool->spare->size, size))
        return;
    // The old spare goes before the new one is made.
    delete std::exchange(pool->spare, nullptr);
    auto stop = std::make_shared<QAtomicInt>(0);
    pool->stop = stop;
    pool->preparingSize = size;
    armRelease();
    pool->preparing = background::run<bool>([size, stop, pool] {
        PixelStore *store = newStore(size);
        if (!store)
            return false;
        // One write a page maps the memory; the pool's threads share the pages.
        if (!touchPages(store->data, size, stop.get())) {
            delete store;
            return false;
        }
        QMutexLocker lock(&pool->mutex);
        delete std::exchange(pool->spare, store);
        return true;
    });
}

QImage TurnTarget(const QImage &src)
{
    if (src.isNull())
        return QImage();
    const int w = src.height(), h = src.width();
    const qsizetype stride = qsizetype(w) * 4;
    const qsizetype size = turnedBytes(src.size());
    if (size <= 0 || h <= 0)
        return QImage();
    const std::shared_ptr<TurnPool> pool = turnPool();
    PixelStore *store = takeStore(*pool, size);
    if (!store)
        return QImage();
    store->pool = pool;
    {
        QMutexLocker lock(&pool->mutex);
        pool->inUse.insert(store->data);
    }
    QImage dst(store->data, w, h, stride, QImage::Format_RGB32, releaseStore, store);
    if (dst.isNull()) {
        releaseStore(store);
        return dst;
    }
    dst.setDotsPerMeterX(src.dotsPerMeterY());
    dst.setDotsPerMeterY(src.dotsPerMeterX());
    return dst;
}

void TurnColumns(const QImage &src, QImage &dst, bool rightTurn, int fromColumn, int toColumn)
{
    const int W = src.width(), H = src.height();
    if (src.format() != QImage::Format_RGB32 || dst.format() != QImage::Format_RGB32 || dst.width() != H ||
        dst.height() != W)
        return;
    fromColumn = std::max(0, fromColumn);
    toColumn = std::min(W, toColumn);
    if (fromColumn >= toColumn)
        return;
    const qsizetype stride = dst.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *const out = reinterpret_cast<QRgb *>(dst.bits());
    const uchar *const inBits = src.constBits();
    const qsizetype inStride = src.bytesPerLine();
    // The rows are shared out over the pool. Each thread goes through its
    // rows sixteen at a time, column by column: the sixteen source lines are
    // read along, and each target line gets sixteen neighbouring pixels (one
    // cache line) at once.
    constexpr int Block = 16;
    const int columns = toColumn - fromColumn;
    const int grain = std::max(Block, (1 << 16) / columns / Block * Block);
    background::parallelFor(H, grain, [&](int from, int to) {
        const QRgb *rows[Block];
        for (int y0 = from; y0 < to; y0 += Block) {
            const int n = std::min(Block, to - y0);
            for (int i = 0; i < n; ++i)
                rows[i] = reinterpret_cast<const QRgb *>(inBits + qsizetype(y0 + i) * inStride);
            for (int x = fromColumn; x < toColumn; ++x) {
                if (rightTurn) {
                    // (x, y) -> (H - 1 - y, x)
                    QRgb *o = out + qsizetype(x) * stride + (H - 1 - y0);
                    for (int i = 0; i < n; ++i)
                        o[-i] = rows[i][x];
                } else {
                    // (x, y) -> (y, W - 1 - x)
                    QRgb *o = out + qsizetype(W - 1 - x) * stride + y0;
                    for (int i = 0; i < n; ++i)
                        o[i] = rows[i][x];
                }
            }
        }
    });
}

int TurnBarMaximum(int width) { return width > 100 ? (width + 1) / 100 : 0; }

bool TurnInSteps(const QImage &src, QImage &dst, bool rightTurn, const std::function<bool()> &atStop)
{
    // The columns between two stops are turned in one go.
    const int W = src.width();
    int counter = 0;
    int bandStart = 0;
    for (int x = 0; x < W; ++x) {
        if (++counter > 100) {
            TurnColumns(src, dst, rightTurn, bandStart, x);
            bandStart = x;
            counter = 0;
            if (atStop && !atStop())
                return false;
        }
    }
    TurnColumns(src, dst, rightTurn, bandStart, W);
    return true;
}

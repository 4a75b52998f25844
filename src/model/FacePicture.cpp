/*
 * Holds a full picture with a reduced copy for the screen, and supplies the helpers that allocate,
 * shrink, turn, mirror and premultiply pictures. Putting a picture in raises a generation number;
 * the display copy notes the generation and size it was made for and is current only when both
 * match. A pool task works on values captured at its start and reaches the record only through a
 * weak pointer to the mutex-guarded Shared block, so the record may go while a copy is being made.
 * The members outside that block have no lock.
 */
#include "model/FacePicture.h"

#include "model/Background.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTransform>
#include <algorithm>
#include <limits>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

// The part of a record that pool tasks touch too. The mutex guards every other field, and the
// block is never shared between two records.
struct FacePicture::Shared {
    mutable QMutex mutex;
    QImage display;               // the last complete display copy
    quint64 displayGeneration = 0; // of which picture
    QSize displayFor;             // at which size
    QFuture<bool> pending;        // the copy being made
    // With pendingFor, tells a repeated refreshDisplay() whether the copy under way is the one it
    // wants.
    quint64 pendingGeneration = 0;
    QSize pendingFor;
    std::function<void()> onReady;
};

FacePicture::FacePicture() : m_shared(std::make_shared<Shared>()) {}

// The new record gets a block of its own with the display copy, but neither the listener nor the
// copy under way. Generation and size are taken over as well, so a current copy stays current.
FacePicture::FacePicture(const FacePicture &other)
    : kept(other.kept), m_image(other.m_image), m_generation(other.m_generation),
      m_displaySize(other.m_displaySize), m_shared(std::make_shared<Shared>())
{
    QMutexLocker lock(&other.m_shared->mutex);
    m_shared->display = other.m_shared->display;
    m_shared->displayGeneration = other.m_shared->displayGeneration;
    m_shared->displayFor = other.m_shared->displayFor;
}

FacePicture &FacePicture::operator=(const FacePicture &other)
{
    if (this == &other)
        return *this;
    kept = other.kept;
    m_image = other.m_image;
    // Generations only grow, so that a copy still being made for the picture
    // held before never takes the place of this one's.
    m_generation = std::max(m_generation, other.m_generation) + 1;
    m_displaySize = other.m_displaySize;
    QImage display;
    QSize displayFor;
    bool current = false;
    {
        // The other block is read into locals and unlocked before this one is locked; the two
        // mutexes are never held together, so they need no locking order.
        QMutexLocker lock(&other.m_shared->mutex);
        display = other.m_shared->display;
        displayFor = other.m_shared->displayFor;
        current = other.m_shared->displayGeneration == other.m_generation;
    }
    QMutexLocker lock(&m_shared->mutex);
    m_shared->display = display;
    m_shared->displayFor = displayFor;
    // 0 marks the copy as out of date: m_generation is at least 1 by now, so displayCurrent() is
    // false while display() still has something to show. The listener stays this record's own.
    m_shared->displayGeneration = current ? m_generation : 0;
    return *this;
}

FacePicture::~FacePicture() = default;

void FacePicture::setImage(const QImage &image)
{
    m_image = image;
    ++m_generation;
    // Without a picture there must be no old copy left to show. Noting the raised generation also
    // makes a task still running for an earlier picture drop its result. For a real picture the
    // old copy stays until a new one replaces it.
    if (image.isNull()) {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->display = QImage();
        m_shared->displayGeneration = m_generation;
        m_shared->displayFor = QSize();
    }
}

void FacePicture::setImage(const QImage &image, const QImage &displayCopy, QSize displaySize)
{
    m_image = image;
    ++m_generation;
    // Picture, copy and size change together, so displayCurrent() holds at once and nothing is
    // reduced again.
    m_displaySize = displaySize;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->display = displayCopy;
    m_shared->displayGeneration = m_generation;
    m_shared->displayFor = displaySize;
}

// Only notes the size; the copy itself waits for the next refreshDisplay() or makeDisplayNow().
void FacePicture::setDisplaySize(QSize size) { m_displaySize = size; }

QImage FacePicture::display() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->display;
}

bool FacePicture::displayCurrent() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->displayGeneration == m_generation && m_shared->displayFor == m_displaySize;
}

// The future's result is true only when a pool task stored a copy. It is false when nothing was
// needed, when the copy was made on the spot, or when the task found the record gone or a newer
// picture's copy in place.
QFuture<bool> FacePicture::refreshDisplay(bool notify)
{
    const auto nothing = [] {
        QPromise<bool> done;
        done.start();
        done.addResult(false);
        done.finish();
        return done.future();
    };
    if (m_image.isNull() || m_displaySize.isEmpty())
        return nothing();
    // This and makeDisplayNow() lock the mutex themselves. It is not recursive, so both calls must
    // come before the lock taken below.
    if (displayCurrent())
        return nothing();
    // For a display of 800 x 600 the limit is 1,920,000 pixels: 1600 x 1200 is reduced here, 4000
    // x 3000 goes to the pool. The listener is not called for a copy made here. The products are
    // 64-bit so that large pictures do not overflow.
    if (qint64(m_image.width()) * m_image.height() <= 4 * qint64(m_displaySize.width()) * m_displaySize.height()) {
        makeDisplayNow();
        return nothing();
    }
    QMutexLocker lock(&m_shared->mutex);
    // A second request for the same picture and size joins the running task, whose own `notify`
    // stands.
    if (m_shared->pending.isValid() && !m_shared->pending.isFinished() && m_shared->pendingGeneration == m_generation &&
        m_shared->pendingFor == m_displaySize)
        return m_shared->pending;
    std::weak_ptr<Shared> weak = m_shared;
    // Shares the pixels; a later setImage() gives the record another picture and leaves this one
    // untouched for the task.
    const QImage picture = m_image;
    const quint64 generation = m_generation;
    const QSize size = m_displaySize;
    m_shared->pendingGeneration = generation;
    m_shared->pendingFor = size;
    m_shared->pending = background::run<bool>([weak, picture, generation, size, notify] {
        const std::shared_ptr<Shared> shared = weak.lock();
        if (!shared)
            return false;
        // Scaled before the lock is taken, so display() on another thread does not wait for it.
        const QImage copy = ReducedCopy(picture, size);
        {
            QMutexLocker lock(&shared->mutex);
            // A copy of an older picture never replaces one of a newer.
            if (generation < shared->displayGeneration)
                return false;
            // An equal generation gets here too: the same picture reduced for another size.
            shared->display = copy;
            shared->displayGeneration = generation;
            shared->displayFor = size;
        }
        if (QCoreApplication *app = notify ? QCoreApplication::instance() : nullptr) {
            // Queued, so the listener runs on the application's thread and not on the pool. The
            // record may go before the call is delivered, hence the weak pointer again.
            QMetaObject::invokeMethod(
                app,
                [weak] {
                    std::function<void()> f;
                    if (const std::shared_ptr<Shared> s = weak.lock()) {
                        QMutexLocker lock(&s->mutex);
                        // Copied out and called after the lock is released, because a listener
                        // that redraws may call display(), which takes the same mutex.
                        f = s->onReady;
                    }
                    if (f)
                        f();
                },
                Qt::QueuedConnection);
        }
        return true;
    });
    return m_shared->pending;
}

// Leaves a running task alone and does not call the listener; the caller goes on with the finished
// copy.
void FacePicture::makeDisplayNow()
{
    if (m_image.isNull() || m_displaySize.isEmpty())
        return;
    const QImage copy = ReducedCopy(m_image, m_displaySize);
    QMutexLocker lock(&m_shared->mutex);
    m_shared->display = copy;
    m_shared->displayGeneration = m_generation;
    m_shared->displayFor = m_displaySize;
}

void FacePicture::setOnDisplayReady(std::function<void()> f)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->onReady = std::move(f);
}

bool FacePicture::hasDisplayListener() const
{
    QMutexLocker lock(&m_shared->mutex);
    return bool(m_shared->onReady);
}

QSize ReducedSize(const QImage &picture, QSize maxSize)
{
    if (picture.isNull() || maxSize.isEmpty())
        return picture.size();
    // A picture of 500 x 3000 within 800 x 600 becomes 500 x 600: no axis is ever enlarged.
    return {std::min(picture.width(), maxSize.width()), std::min(picture.height(), maxSize.height())};
}

QImage ReducedCopy(const QImage &picture, QSize maxSize)
{
    const QSize target = ReducedSize(picture, maxSize);
    if (target == picture.size())
        return picture;
    return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage UnturnedPicture(const QImage &picture, int rotCount)
{
    // The remainder keeps its sign in C++, so 4 is added: -1 gives 3, and three clockwise quarters
    // undo one right turn; 6 gives 2.
    const int quarters = ((rotCount % 4) + 4) % 4;
    if (picture.isNull() || quarters == 0)
        return picture;
    // A left turn is a quarter turn anticlockwise: undone clockwise.
    return picture.transformed(QTransform().rotate(90.0 * quarters));
}

namespace {
#ifdef __linux__
// QImage hands its cleanup function a single pointer, while munmap needs both the address and the
// mapped length.
struct MappedPixels {
    void *base;
    size_t length;
};
// Run by QImage when the last image sharing these pixels goes.
void unmapPixels(void *info)
{
    auto *m = static_cast<MappedPixels *>(info);
    ::munmap(m->base, m->length);
    delete m;
}
#endif
} // namespace

QImage NewPictureImage(QSize size, QImage::Format format)
{
    // Only a format this version of Qt knows (a reader may state anything).
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return QImage();
#ifdef __linux__
    const bool fourBytes = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                           || format == QImage::Format_ARGB32_Premultiplied;
    if (!size.isEmpty() && fourBytes) {
        const qint64 stride = qint64(size.width()) * 4;
        const qint64 bytes = stride * size.height();
        constexpr qint64 Large = qint64(2) << 20;
        // Mapping starts at 4 MiB, for example 1024 x 1024 pixels of four bytes.
        if (bytes >= 2 * Large && stride <= std::numeric_limits<int>::max()) {
            // Rounded up to whole 2 MiB blocks: 4000 x 3000 pixels take 48,000,000 bytes, so 23
            // blocks or 48,234,496 bytes.
            const size_t length = size_t((bytes + Large - 1) / Large * Large);
            void *base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (base != MAP_FAILED) {
                ::madvise(base, length, MADV_HUGEPAGE); // a hint: without it the pages are small
                auto *info = new (std::nothrow) MappedPixels{base, length};
                if (info) {
                    QImage image(static_cast<uchar *>(base), size.width(), size.height(), qsizetype(stride), format,
                                 unmapPixels, info);
                    if (!image.isNull())
                        return image;
                    // No image took the memory over, so the note and the mapping are released here
                    // and the plain QImage below is used.
                    delete info;
                }
                ::munmap(base, length);
            }
        }
    }
#endif
    return QImage(size, format);
}

QImage MirroredPicture(const QImage &picture, bool horizontal, bool vertical)
{
    // Small pictures, and formats of other than 32 bits a pixel, as Qt does it.
    constexpr qint64 ParallelFrom = 1 << 20;
    if (picture.isNull() || (!horizontal && !vertical) || picture.depth() != 32 ||
        qint64(picture.width()) * picture.height() < ParallelFrom)
        return picture.mirrored(horizontal, vertical);
    QImage out(picture.size(), picture.format());
    if (out.isNull())
        return picture.mirrored(horizontal, vertical);
    // A new QImage has none of these settings, so they are carried over by hand.
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    out.setOffset(picture.offset());
    out.setColorSpace(picture.colorSpace());
    const int w = picture.width(), h = picture.height();
    // The lines are reached from the base pointers: scanLine() on the target
    // would count a detach on every call, from every thread.
    uchar *const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    background::parallelFor(h, 64, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const auto *in = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
            // Each source row has a target row of its own, so the threads never write the same
            // memory. Mirrored vertically at a height of 1080, row 0 goes to row 1079.
            auto *o = reinterpret_cast<quint32 *>(outBits + qsizetype(vertical ? h - 1 - y : y) * outStride);
            if (horizontal)
                std::reverse_copy(in, in + w, o);
            else
                std::copy(in, in + w, o);
        }
    });
    return out;
}

QImage FullColourInPlace(QImage picture)
{
    const QImage::Format format = picture.format();
    if (picture.isNull() || format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)
        return picture;
    // The pixels may be overwritten only while nothing else shares them. A caller must therefore
    // move its picture in; a copy it keeps leads to the conversion into new memory.
    if (format != QImage::Format_ARGB32 || !picture.isDetached())
        return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    // The premultiplied picture lies in the decoded one's memory, which it
    // keeps (with whatever frees it) until it goes itself.
    auto *holder = new (std::nothrow) QImage(std::move(picture));
    if (!holder)
        return QImage();
    uchar *const bits = holder->bits(); // the only reference: no copy
    const int w = holder->width(), h = holder->height();
    const qsizetype stride = holder->bytesPerLine();
    // From here `out` owns the holder: its cleanup deletes it, and the pixels with it.
    QImage out(bits, w, h, stride, QImage::Format_ARGB32_Premultiplied,
               [](void *info) { delete static_cast<QImage *>(info); }, holder);
    // The holder was not taken over, so the picture is moved back out and converted the ordinary
    // way.
    if (out.isNull()) {
        QImage back = std::move(*holder);
        delete holder;
        return back.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    out.setDotsPerMeterX(holder->dotsPerMeterX());
    out.setDotsPerMeterY(holder->dotsPerMeterY());
    out.setOffset(holder->offset());
    out.setColorSpace(holder->colorSpace());
    for (const QString &key : holder->textKeys())
        out.setText(key, holder->text(key));
    background::parallelFor(h, 64, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride);
            // Each pixel depends on itself alone, so it can be replaced where it lies: red 255 at
            // alpha 128 becomes 128.
            for (int x = 0; x < w; ++x)
                row[x] = qPremultiply(row[x]);
        }
    });
    return out;
}

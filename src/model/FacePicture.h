#pragma once
// The picture of one face as the design holds it: the bytes it came from, the
// picture decoded from them (as turned) and a display-size copy from which
// the screen draws it.
//
// The full picture is shared, never copied: it is read by the turns, the
// exports, printing and saving only. The display copy is made once per new
// picture or new display size, on the thread pool; until it is there,
// display() keeps the previous complete copy, so a redraw in the meantime
// shows the old picture whole, never a part of the new one.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include "model/KeptFile.h"

#include <functional>
#include <memory>

class FacePicture {
public:
    FacePicture();
    FacePicture(const FacePicture &other);
    FacePicture &operator=(const FacePicture &other);
    ~FacePicture();

    // The face's working copy as it was written (the loaded file, or the BMP
    // of a scan), kept so that a working copy that has gone or was replaced
    // can be written again before a save packs it. Null for a face that has
    // received no picture since the last opening. Copies of the picture
    // share it.
    std::shared_ptr<const KeptFile> kept;
    // Keeps the working copy at `path`, which has just been written with
    // `bytes` (the file is held open, not the bytes); `sha256` as
    // KeptFile::keep takes it.
    void keepWorkingCopy(const QString &path, const QByteArray &bytes, const QByteArray &sha256 = QByteArray())
    {
        kept = KeptFile::keep(path, bytes, sha256);
    }
    // The byte count of the kept working copy (0: none).
    qint64 keptSize() const { return kept ? kept->size() : 0; }

    // The full picture (null: none).
    const QImage &image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    // Replaces the full picture; the display copy no longer matches it.
    void setImage(const QImage &image);
    // Replaces the full picture together with its display copy made
    // beforehand for `displaySize` (as the loaders do, beside the decoding).
    void setImage(const QImage &image, const QImage &displayCopy, QSize displaySize);

    // The size, in pixels, at which the screen shows the picture. A new size
    // makes the display copy again.
    void setDisplaySize(QSize size);
    QSize displaySize() const { return m_displaySize; }

    // The last complete display copy: of the present picture at the present
    // size once displayCurrent(), else the one before (null when none was
    // made yet). Safe to call while a copy is being made.
    QImage display() const;
    bool displayCurrent() const;

    // Starts making the display copy of the present picture on the thread
    // pool, unless it is current or already under way. The future finishes
    // when the copy is there (at once when nothing needs doing). A picture of
    // at most a few times the display's pixels is reduced on the spot. With
    // `notify` the listener hears of the new copy; a caller that draws the
    // face itself once the copy is there passes false.
    QFuture<bool> refreshDisplay(bool notify = true);
    // Makes the display copy on the calling thread (no copy was ever made and
    // nothing draws later, so the caller cannot wait for one).
    void makeDisplayNow();

    // Called on the thread of the application object whenever a display copy
    // made on the pool has become the current one (the face is redrawn).
    void setOnDisplayReady(std::function<void()> f);
    bool hasDisplayListener() const;

private:
    struct Shared;
    QImage m_image;
    quint64 m_generation = 0; // counts the pictures put in
    QSize m_displaySize;
    std::shared_ptr<Shared> m_shared;
};

// The size of `picture` reduced to at most `maxSize` on each axis (aspect
// ignored); the picture's own size for a null picture or an empty `maxSize`.
QSize ReducedSize(const QImage &picture, QSize maxSize);

// A copy of `picture` at no more pixels than `maxSize` needs (each axis
// reduced on its own, aspect ignored), smoothly scaled; the picture itself
// when it is not larger. What the screen shows of a picture.
QImage ReducedCopy(const QImage &picture, QSize maxSize);

// The picture as it was before `rotCount` quarter turns (left turns count +1,
// right turns -1): `picture` turned back, exactly. The picture itself when
// the count is a whole number of turns.
QImage UnturnedPicture(const QImage &picture, int rotCount);

// A picture of `size` and `format` whose memory is asked of the system in
// large pages where it offers them (fewer, cheaper first touches for the
// pixels of a photo); a plain QImage otherwise, and for small pictures. The
// pixels are not cleared. A null image for a format that is none of QImage's.
QImage NewPictureImage(QSize size, QImage::Format format);

// `picture` in full colour (ARGB32 premultiplied when it has an alpha channel,
// RGB32 otherwise), as a decoder's picture is held. A picture in ARGB32 that
// nothing else holds is premultiplied where it lies, in its own memory (the
// rows shared out over the thread pool), so that a large decoded picture is
// never there twice; any other format is converted into new memory, and a
// picture in one of the two formats is returned as it is.
QImage FullColourInPlace(QImage picture);

// `picture` mirrored as QImage::mirrored does it, the rows shared out over
// the thread pool when the picture is large.
QImage MirroredPicture(const QImage &picture, bool horizontal, bool vertical);

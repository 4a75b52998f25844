// The face's picture record: one shared picture, its display copy made on the
// thread pool (the last complete copy shown meanwhile), and the mirror that
// the renderer makes of large pictures.
#include "model/Background.h"
#include "model/DrawSurface.h"
#include "model/FacePicture.h"
#include "model/FaceRenderer.h"

#include <QSemaphore>
#include <memory>
#include <QThreadPool>
#include <QtTest>

#include "TestSupport.h"

namespace {
using testsupport::noise;

QImage plain(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Holds every thread of the program's background pool until released, so
// that work handed to it meanwhile waits in its queue.
class PoolHold {
public:
    PoolHold()
    {
        QThreadPool *pool = &background::pool();
        m_count = pool->maxThreadCount();
        // The held tasks share the semaphores, so that they outlive this
        // object for as long as a task is still leaving acquire().
        for (int i = 0; i < m_count; ++i)
            pool->start([s = m_state] {
                s->started.release();
                s->release.acquire();
            });
        m_state->started.acquire(m_count);
    }
    ~PoolHold() { release(); }
    void release()
    {
        if (m_count) {
            m_state->release.release(m_count);
            m_count = 0;
        }
    }

private:
    struct Semaphores {
        QSemaphore started, release;
    };
    int m_count = 0;
    std::shared_ptr<Semaphores> m_state = std::make_shared<Semaphores>();
};

} // namespace

class FacePictureTest : public QObject {
    Q_OBJECT

private slots:
    // The record holds the picture it is given, not a copy of it.
    void pictureIsShared()
    {
        const QImage pic = noise(300, 200, 1);
        FacePicture record;
        record.setImage(pic);
        QCOMPARE(record.image().constBits(), pic.constBits());
        const FacePicture copy = record;
        QCOMPARE(copy.image().constBits(), pic.constBits());
    }

    // A drawing surface that takes a shared picture (the holder of a face)
    // keeps sharing it: setting its resolution would have copied it whole.
    void surfaceDoesNotCopySharedPicture()
    {
        const QImage pic = noise(320, 240, 2);
        DrawSurface s;
        s.setTwipsPerPixel(4.8);
        s.setImage(pic);
        QCOMPARE(s.image().constBits(), pic.constBits());
        // A picture the surface owns alone still gets the surface's resolution.
        DrawSurface own;
        own.setTwipsPerPixel(4.8);
        own.setImage(noise(10, 10, 3));
        QCOMPARE(own.image().dotsPerMeterX(), int(std::lround(1440.0 / 4.8 / 0.0254)));
    }

    // Until the copy of a new picture is complete, the record hands out the
    // previous complete copy; then the new one, as ReducedCopy makes it.
    void displayKeepsPreviousCopyUntilNewIsComplete()
    {
        const QSize size(200, 150);
        FacePicture record;
        record.setDisplaySize(size);
        record.setImage(plain(2000, 1500, qRgb(200, 0, 0)));
        record.makeDisplayNow();
        QVERIFY(record.displayCurrent());
        const QImage oldCopy = record.display();
        QCOMPARE(oldCopy.size(), size);

        const QImage next = noise(2400, 1600, 4);
        QFuture<bool> job;
        {
            PoolHold hold;
            record.setImage(next);
            QVERIFY(!record.displayCurrent());
            job = record.refreshDisplay(false);
            QVERIFY(!job.isFinished());
            // Asked again while it is under way: still under way, nothing shown yet.
            QVERIFY(!record.refreshDisplay(false).isFinished());
            QCOMPARE(record.display().cacheKey(), oldCopy.cacheKey());
            QCOMPARE(record.display(), oldCopy);
        }
        job.waitForFinished();
        QVERIFY(job.result());
        QVERIFY(record.displayCurrent());
        QCOMPARE(record.display(), ReducedCopy(next, size));
    }

    // A copy still being made for a picture that has since been replaced
    // never takes the place of the newer picture's copy.
    void olderCopyNeverReplacesNewer()
    {
        const QSize size(100, 80);
        FacePicture record;
        record.setDisplaySize(size);
        const QImage first = noise(1000, 800, 5), second = plain(1000, 800, qRgb(0, 0, 255));
        QFuture<bool> stale;
        {
            PoolHold hold;
            record.setImage(first);
            stale = record.refreshDisplay(false);
            record.setImage(second);
            record.makeDisplayNow();
        }
        stale.waitForFinished();
        QVERIFY(!stale.result());
        QVERIFY(record.displayCurrent());
        QCOMPARE(record.display(), ReducedCopy(second, size));
    }

    // A small picture is reduced on the spot.
    void smallPictureIsReducedAtOnce()
    {
        FacePicture record;
        record.setDisplaySize(QSize(100, 100));
        record.setImage(noise(150, 120, 6));
        QFuture<bool> job = record.refreshDisplay();
        QVERIFY(job.isFinished());
        QVERIFY(record.displayCurrent());
        QCOMPARE(record.display(), ReducedCopy(record.image(), QSize(100, 100)));
    }

    // The renderer's mirror gives QImage's pixels, for a large picture (rows
    // shared out over the pool) and a small one, not square.
    void mirrorMatchesQImage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        for (const QSize s : {QSize(1531, 701), QSize(37, 23)}) {
            const QByteArray n = QByteArray::number(s.width()) + 'x' + QByteArray::number(s.height());
            QTest::newRow(n + " H") << s.width() << s.height() << true << false;
            QTest::newRow(n + " V") << s.width() << s.height() << false << true;
            QTest::newRow(n + " H+V") << s.width() << s.height() << true << true;
        }
    }
    void mirrorMatchesQImage()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        const QImage pic = noise(width, height, unsigned(width + height));
        const QImage mine = MirroredPicture(pic, horizontal, vertical);
        QCOMPARE(mine, pic.mirrored(horizontal, vertical));
        QCOMPARE(mine.format(), pic.format());
    }

    // A decoded picture is made full colour where it lies when its pixels
    // keep their size (ARGB32 premultiplied in its own memory, also memory
    // of large pages), with QImage's pixels; other formats are converted.
    void fullColourInPlace_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("largePages");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("expected");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << false << true << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("ARGB32, large pages") << int(QImage::Format_ARGB32) << true << true
                                             << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("RGB32") << int(QImage::Format_RGB32) << false << true << int(QImage::Format_RGB32);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888) << false << false << int(QImage::Format_RGB32);
        QTest::newRow("RGBA8888") << int(QImage::Format_RGBA8888) << false << false
                                  << int(QImage::Format_ARGB32_Premultiplied);
    }
    void fullColourInPlace()
    {
        QFETCH(int, format);
        QFETCH(bool, largePages);
        QFETCH(bool, inPlace);
        QFETCH(int, expected);
        // Every alpha level and colour, on a picture of 4 MiB and more.
        QImage argb(1100, 1000, QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(argb.scanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                row[x] = qRgba(x % 256, y % 256, (x + y) % 256, (x * 7 + y) % 256);
        }
        argb.setDotsPerMeterX(5000);
        argb.setText(QStringLiteral("k"), QStringLiteral("v"));
        const QImage want = argb.convertToFormat(QImage::Format(expected));
        QImage pic;
        if (largePages) {
            pic = NewPictureImage(argb.size(), QImage::Format_ARGB32);
            QVERIFY(!pic.isNull());
            for (int y = 0; y < argb.height(); ++y)
                std::copy_n(argb.constScanLine(y), argb.bytesPerLine(), pic.scanLine(y));
            pic.setDotsPerMeterX(5000);
            pic.setText(QStringLiteral("k"), QStringLiteral("v"));
        } else {
            pic = format == QImage::Format_ARGB32 ? argb.copy() : argb.convertToFormat(QImage::Format(format));
        }
        const uchar *bits = pic.constBits();
        const QImage full = FullColourInPlace(std::move(pic));
        QCOMPARE(int(full.format()), expected);
        QCOMPARE(full.constBits() == bits, inPlace);
        QCOMPARE(full.size(), argb.size());
        QCOMPARE(full.dotsPerMeterX(), 5000);
        QCOMPARE(full.text(QStringLiteral("k")), QStringLiteral("v"));
        if (format == QImage::Format_RGB888)
            QCOMPARE(full, argb.convertToFormat(QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32));
        else if (format == QImage::Format_RGB32)
            QCOMPARE(full, argb.convertToFormat(QImage::Format_RGB32));
        else
            QCOMPARE(full, want);
    }

    // A picture that is held elsewhere too is not changed under its holder.
    void fullColourOfSharedPictureIsACopy()
    {
        QImage argb(64, 64, QImage::Format_ARGB32);
        argb.fill(qRgba(200, 100, 50, 128));
        const QImage held = argb;
        const QImage full = FullColourInPlace(argb);
        QCOMPARE(full.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(full.constBits() != held.constBits());
        QCOMPARE(held.format(), QImage::Format_ARGB32);
        QCOMPARE(held.pixel(3, 3), qRgba(200, 100, 50, 128));
    }
};

QTEST_GUILESS_MAIN(FacePictureTest)
#include "tst_facepicture.moc"

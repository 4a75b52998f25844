// Loading a 12000 x 9000 JPEG into a face of the real main window until the
// face shows it, beside QImageReader alone decoding the same file, and the
// longest gap between two repaints of a window that asks to be repainted
// every 10 ms meanwhile (the load must leave the window painting).

#include "BenchWindow.h"

#include "model/QuarterTurn.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QWidget>

using namespace benchwindow;

namespace {

// A small window that repaints itself every 10 ms and notes the longest gap
// between two paints while it is watching.
class Ticker : public QWidget {
public:
    Ticker()
    {
        resize(120, 40);
        connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start(10);
    }
    void watch()
    {
        m_longest = 0;
        m_paints = 0;
        m_last.start();
        m_watching = true;
    }
    void stop() { m_watching = false; }
    double longestMs() const { return m_longest; }
    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), (m_paints & 1) ? Qt::white : Qt::gray);
        if (m_watching) {
            m_longest = std::max(m_longest, m_last.nsecsElapsed() / 1e6);
            m_last.restart();
            ++m_paints;
        }
    }

private:
    QTimer m_timer;
    QElapsedTimer m_last;
    bool m_watching = false;
    double m_longest = 0;
    int m_paints = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);

    const QString jpeg = home.filePath(QStringLiteral("big.jpg"));
    std::printf("making a 12000x9000 JPEG...\n");
    if (!photo(12000, 9000, 11).save(jpeg, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(jpeg));
        return 1;
    }
    std::printf("file: %.1f MB\n", QFileInfo(jpeg).size() / 1e6);

    auto w = makeWindow(home.path());
    Ticker ticker;
    ticker.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    std::vector<double> reader, loads, gaps;
    for (int round = 0; round < 3; ++round) {
        // Nothing of the program works on the pool while the reader is timed
        // (a spare for a turn being made, say).
        ReleaseTurnBuffer();
        {
            QElapsedTimer t;
            t.start();
            QImageReader r(jpeg);
            const QImage img = r.read();
            if (img.isNull()) {
                std::fprintf(stderr, "QImageReader failed: %s\n", qPrintable(r.errorString()));
                return 1;
            }
            reader.push_back(t.nsecsElapsed() / 1e6);
        }
        // Another picture first, so that every round loads anew.
        w->pictures->LoadFacePicture(Face::Front, QString(), false);
        w->faceViews->draw(Face::Front);
        QCoreApplication::processEvents();
        ticker.watch();
        QElapsedTimer t;
        t.start();
        const bool ok = w->pictures->LoadFacePicture(Face::Front, jpeg, false);
        w->faceViews->draw(Face::Front);
        const double ms = t.nsecsElapsed() / 1e6;
        // The gap up to the next paint after the face shows the picture counts too.
        QCoreApplication::processEvents();
        ticker.stop();
        if (!ok) {
            std::fprintf(stderr, "the window did not take the picture\n");
            return 1;
        }
        loads.push_back(ms);
        gaps.push_back(ticker.longestMs());
        std::printf("round %d%s: QImageReader %.0f ms, load until shown %.0f ms, %d repaints, longest gap %.0f ms\n",
                    round + 1, round == 0 ? " (the first of the process)" : "", reader.back(), ms, ticker.paints(), ticker.longestMs());
    }
    const double r = median(reader), l = median(loads), g = median(gaps);
    if (!(r > 0) || !(l > 0)) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }
    std::printf("QImageReader alone: median %.0f ms\n", r);
    std::printf("load until the face shows it: median %.0f ms; ratio %.2f (target at most 1.5): %s\n", l, l / r,
                l / r <= 1.5 ? "met" : "MISSED");
    std::printf("longest gap between repaints during the load: median %.0f ms (target at most 100 ms): %s\n", g,
                g <= 100 ? "met" : "MISSED");
    w.reset();
    return 0;
}

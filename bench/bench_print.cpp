// Prints the time to produce each tab's sheet as a PDF with a 24-megapixel photo
// on every face: painted from the original pictures, and from composed pictures.

#include "app/Form2.h"
#include "dialogs/DialogSeam.h"
#include "printing/PrintJob.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    seam::setAnswerer([&](const seam::Question &q) -> QVariant {
        if (q.kind == QLatin1String("printer"))
            return QVariantMap{{QStringLiteral("outputFile"), pdf}};
        return int(seam::vbOK);
    });

    // A 6000 x 4000 photo-like picture (gradients and noise do not compress away).
    QImage photo(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb((x * 255) / 6000, (y * 255) / 4000, ((x ^ y) * 37) & 0xFF);
    }

    Form2 w;
    w.applyBuiltInSizes();
    printing::InstallSpinesAndPrinting(w);
    const int max = int(w.faces[FaceBack].view->Width());
    w.Slider1->setMaximum(max);
    w.Slider2->setMaximum(max);
    w.Slider2->setValue(max);
    w.Check5->setChecked(false);
    w.Check9->setChecked(false);

    for (bool original : {true, false}) {
        for (int f = 0; f < FaceCount; ++f) {
            FaceControls &fc = w.faces[size_t(f)];
            if (original) {
                fc.holder->surface().setImage(photo);
                setTag(fc.holder, QStringLiteral("A"));
                setTag(fc.source, QString());
            } else {
                setTag(fc.holder, QString());
                QImage &work = fc.work->surface().imageForWriting();
                QPainter(&work).drawImage(QRectF(work.rect()), photo);
                fc.work->surface().flush();
            }
        }
        const char *tabs[] = {"Front", "Back", "Disk"};
        for (int t = 0; t < 3; ++t) {
            std::vector<double> ms;
            for (int run = 0; run < 3; ++run) {
                QFile::remove(pdf);
                QElapsedTimer e;
                e.start();
                printing::runJob(w, printing::Tab(t), printing::JobKind::Print);
                ms.push_back(e.nsecsElapsed() / 1e6);
            }
            std::sort(ms.begin(), ms.end());
            std::printf("%-5s sheet, %-8s pictures: median %8.1f ms, PDF %6.1f MB\n", tabs[t],
                        original ? "original" : "composed", ms[1], QFileInfo(pdf).size() / 1e6);
        }
    }
    return 0;
}

// Prints the time to produce each tab's sheet as a PDF, and the PDF's size,
// with a 24-megapixel photo on every face: once as the untouched pictures
// (no texts), once as composed faces (a shadowed text on each).
//
//   bench_print [--out DIR]     DIR keeps the PDFs that were timed
//
// Exits non-zero when a job printed nothing.

#include "app/Form2.h"
#include "dialogs/DialogSeam.h"
#include "printing/PrintJob.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString keep;
    const QStringList args = app.arguments();
    const int outAt = int(args.indexOf(QStringLiteral("--out")));
    if (outAt > 0 && outAt + 1 < args.size()) {
        keep = args.at(outAt + 1);
        QDir().mkpath(keep);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QStringList messages;
    seam::setAnswerer([&](const seam::Question &q) -> QVariant {
        if (q.kind == QLatin1String("printer"))
            return QVariantMap{{QStringLiteral("outputFileName"), pdf}, {QStringLiteral("copies"), 1}};
        messages << q.text;
        return int(q.style & seam::vbYesNoCancel ? seam::vbYes : seam::vbOK);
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
    w.sheets->install();
    const int max = int(w.faces[FaceBack].view->Width());
    w.Slider1->setMaximum(max);
    w.Slider2->setMaximum(max);
    w.Slider2->setValue(max);
    for (int f = 0; f < FaceCount; ++f)
        w.TakePicture(f, photo, QStringLiteral("photo.jpg"));

    bool failed = false;
    for (bool composed : {false, true}) {
        LabelDocument &d = Doc();
        for (int f = 0; f < FaceCount; ++f) {
            if (composed) {
                TextItem t;
                t.Text = QStringLiteral("Sleeve title\r\nsecond line");
                t.X1 = 600;
                t.Y1 = 600;
                t.FontName = QStringLiteral("DejaVu Sans");
                t.FontSize = 24;
                t.ShadowOn = VbTrue;
                t.ShadowDist = 40;
                t.ShadowColor = 0x808080;
                d.Texts[size_t(f)] = {TextItem(), t};
            } else {
                d.Texts[size_t(f)].clear();
            }
            d.SelText[size_t(f)] = 0;
        }
        w.redrawAllFaces();
        const char *tabs[] = {"Front", "Back", "Disk"};
        for (int t = 0; t < 3; ++t) {
            std::vector<double> ms;
            qint64 size = 0;
            for (int run = 0; run < 3; ++run) {
                QFile::remove(pdf);
                messages.clear();
                QElapsedTimer e;
                e.start();
                const bool printed = w.sheets->runJob(printing::Tab(t), printing::JobKind::Print);
                ms.push_back(e.nsecsElapsed() / 1e6);
                size = QFileInfo(pdf).size();
                if (!printed || size <= 0) {
                    std::fprintf(stderr, "%s sheet printed nothing: %s\n", tabs[t],
                                 qPrintable(messages.join(QStringLiteral(" | "))));
                    failed = true;
                    break;
                }
            }
            if (failed)
                break;
            std::sort(ms.begin(), ms.end());
            std::printf("%-5s sheet, %-8s faces: median %8.1f ms, PDF %6.2f MB\n", tabs[t],
                        composed ? "composed" : "original", ms[1], size / 1e6);
            if (!keep.isEmpty()) {
                const QString target = QDir(keep).filePath(
                    QStringLiteral("%1-%2.pdf").arg(QLatin1String(tabs[t]), composed ? "composed" : "original"));
                QFile::remove(target);
                QFile::copy(pdf, target);
            }
        }
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}

// Prints each tab's sheet as a PDF with a photo on every face (a different
// variant of it on each, so that the PDF cannot share one picture): the first
// print of a new process and the median of warm prints in one window, with
// the PDF's size; once with the faces untouched (no texts), once composed (a
// shadowed text on each). When glabels-3-batch is installed, the same
// pictures at the same sizes go through it too, one run after each of ours
// (each of its runs is a new process).
//
// Each first print is a run of this program of its own (--first-print): it
// loads the pictures, draws the faces and times its one print. The warm
// prints follow a print of the same sheet in the bench's own window, which is
// not counted.
//
//   bench_print [--picture FILE] [--out DIR]
//
//   --picture FILE  the photo put on the faces (default: a natural-looking
//                   6000 x 4000 photo made here, written as a JPEG)
//   --out DIR       keeps the last PDF of each sheet (and the peer's)
//
// Exits 2 on a bad option, 1 when a print failed or nothing was measured.

#include "BenchWindow.h"

#include "model/PrintPicture.h"
#include "printing/PrintJob.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <array>
#include <cmath>

using namespace benchwindow;

namespace {

// A smooth random field in [0, 1]: random values on a lattice of `cell`
// pixels, interpolated smoothly between.
struct Lattice {
    int cols = 0, rows = 0;
    std::vector<float> v;
    Lattice(int w, int h, int cell, QRandomGenerator &rng) : cols(w / cell + 2), rows(h / cell + 2), v(size_t(cols) * rows)
    {
        for (float &x : v)
            x = float(rng.generateDouble());
    }
    float at(double x, double y) const
    {
        const int i = int(x), j = int(y);
        const double fx = x - i, fy = y - j;
        const auto s = [](double t) { return t * t * (3 - 2 * t); };
        const double a = v[size_t(j) * cols + i], b = v[size_t(j) * cols + i + 1];
        const double c = v[size_t(j + 1) * cols + i], d = v[size_t(j + 1) * cols + i + 1];
        const double top = a + (b - a) * s(fx), bottom = c + (d - c) * s(fx);
        return float(top + (bottom - top) * s(fy));
    }
};

// A natural-looking photo: a landscape of smooth colour fields at several
// scales, shapes with soft shading and hard edges, and mild grain. Nothing
// repeats.
QImage naturalPhoto(int width, int height, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage img(width, height, QImage::Format_RGB32);
    const int cells[3] = {width / 5, width / 23, width / 97};
    std::vector<std::array<Lattice, 3>> octaves;
    for (int cell : cells) {
        cell = std::max(cell, 4);
        octaves.push_back({Lattice(width, height, cell, rng), Lattice(width, height, cell, rng),
                           Lattice(width, height, cell, rng)});
    }
    uchar *bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    background::parallelFor(height, 32, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            // A sky-to-ground shading under the fields.
            const double t = double(y) / height;
            for (int x = 0; x < width; ++x) {
                double ch[3] = {90 + 60 * t, 130 - 30 * t, 200 - 150 * t};
                const double weights[3] = {110, 40, 14};
                for (size_t o = 0; o < octaves.size(); ++o) {
                    const double cell = std::max(cells[o], 4);
                    for (int c = 0; c < 3; ++c)
                        ch[c] += weights[o] * (octaves[o][size_t(c)].at(x / cell, y / cell) - 0.5);
                }
                line[x] = qRgb(std::clamp(int(ch[0]), 0, 255), std::clamp(int(ch[1]), 0, 255),
                               std::clamp(int(ch[2]), 0, 255));
            }
        }
    });
    {
        // Objects: shaded round and angular shapes with hard outlines.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const int count = 70;
        for (int i = 0; i < count; ++i) {
            const double cx = rng.bounded(width), cy = height * (0.3 + 0.7 * rng.generateDouble());
            const double r = width * (0.01 + 0.06 * rng.generateDouble());
            const QColor base = QColor::fromHsv(rng.bounded(360), 60 + rng.bounded(150), 60 + rng.bounded(180));
            QRadialGradient g(QPointF(cx - r / 3, cy - r / 3), r * 1.4);
            g.setColorAt(0, base.lighter(150));
            g.setColorAt(1, base.darker(180));
            p.setBrush(g);
            p.setPen(QPen(base.darker(250), std::max(1.0, r / 40)));
            if (i % 3 == 0) {
                QPainterPath path;
                path.moveTo(cx, cy - r);
                for (int k = 1; k < 6; ++k) {
                    const double a = k * 2 * M_PI / 6 + rng.generateDouble() * 0.6;
                    const double rr = r * (0.6 + 0.5 * rng.generateDouble());
                    path.lineTo(cx + rr * std::sin(a), cy - rr * std::cos(a));
                }
                path.closeSubpath();
                p.drawPath(path);
            } else {
                p.drawEllipse(QPointF(cx, cy), r, r * (0.5 + rng.generateDouble()));
            }
        }
    }
    // Texture at fine scales over everything (foliage, fabric, stone), and
    // grain, as a camera sensor leaves it.
    const int fineCells[2] = {std::max(4, width / 400), std::max(2, width / 1500)};
    const Lattice fine[2] = {Lattice(width, height, fineCells[0], rng), Lattice(width, height, fineCells[1], rng)};
    background::parallelFor(height, 64, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            quint32 s = seed ^ (quint32(y) * 2654435761u);
            for (int x = 0; x < width; ++x) {
                s = s * 1664525u + 1013904223u;
                const double texture = 34 * (fine[0].at(double(x) / fineCells[0], double(y) / fineCells[0]) - 0.5) +
                                       22 * (fine[1].at(double(x) / fineCells[1], double(y) / fineCells[1]) - 0.5);
                const int n = int(texture) + int((s >> 24) % 9) - 4;
                const QRgb c = line[x];
                line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                               std::clamp(qBlue(c) + n, 0, 255));
            }
        }
    });
    return img;
}

// The variant of the photo for one face: the photo, mirrored either way, or
// with its red and blue exchanged.
QImage variant(const QImage &photo, Face face)
{
    switch (face) {
    case Face::Inner: return photo;
    case Face::Front: return photo.mirrored(true, false);
    case Face::Back: return photo.mirrored(false, true);
    case Face::Disk: return photo.rgbSwapped();
    }
    return photo;
}

struct Figures {
    double firstMs = -1, warmMs = -1, sizeMB = -1;
};

QString figures(const Figures &f)
{
    if (f.firstMs < 0)
        return QStringLiteral("failed");
    return QStringLiteral("first in a new process %1 ms, warm median %2 ms, PDF %3 MB")
        .arg(f.firstMs, 7, 'f', 1)
        .arg(f.warmMs, 7, 'f', 1)
        .arg(f.sizeMB, 5, 'f', 2);
}

// A glabels document of one sheet: a label of the sheet's size with the
// faces' pictures at their places and sizes (millimetres), on an A4 page.
struct PeerPicture {
    QString file;
    QRectF mm;
};
QByteArray glabelsDocument(bool disc, QSizeF labelMm, const QList<PeerPicture> &pictures)
{
    QByteArray x = "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n";
    const bool landscape = labelMm.width() > 190;
    x += QStringLiteral("<Template brand=\"Bench\" part=\"sheet\" size=\"Other\" width=\"%1mm\" height=\"%2mm\" "
                        "description=\"sheet\">\n<Meta category=\"label\"/>\n")
             .arg(landscape ? 297 : 210)
             .arg(landscape ? 210 : 297)
             .toUtf8();
    if (disc)
        x += QStringLiteral("<Label-cd id=\"0\" radius=\"%1mm\" hole=\"7.5mm\" waste=\"0mm\">\n")
                 .arg(labelMm.width() / 2)
                 .toUtf8();
    else
        x += QStringLiteral("<Label-rectangle id=\"0\" width=\"%1mm\" height=\"%2mm\" round=\"0mm\">\n")
                 .arg(labelMm.width())
                 .arg(labelMm.height())
                 .toUtf8();
    x += "<Layout nx=\"1\" ny=\"1\" x0=\"20mm\" y0=\"20mm\" dx=\"0mm\" dy=\"0mm\"/>\n";
    x += disc ? "</Label-cd>\n" : "</Label-rectangle>\n";
    x += "</Template>\n<Objects id=\"0\" rotate=\"False\">\n";
    for (const PeerPicture &p : pictures)
        x += QStringLiteral("<Object-image x=\"%1mm\" y=\"%2mm\" w=\"%3mm\" h=\"%4mm\" src=\"%5\" a0=\"1\" a1=\"0\" "
                            "a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"/>\n")
                 .arg(p.mm.x())
                 .arg(p.mm.y())
                 .arg(p.mm.width())
                 .arg(p.mm.height())
                 .arg(p.file.toHtmlEscaped())
                 .toUtf8();
    x += "</Objects>\n</Glabels-document>\n";
    return x;
}

// The sheets' names, in the order of printing::Tab.
const char *const Tabs[] = {"Front", "Back", "Disk"};

// Answers the window's questions: the print dialog prints to `pdf`; message
// boxes are recorded in `messages` and answered Yes or OK.
void answerQuestions(const QString &pdf, QStringList *messages)
{
    seam::setAnswerer([pdf, messages](const seam::Question &q) -> QVariant {
        if (q.kind == QLatin1String("printer"))
            return QVariantMap{{QStringLiteral("outputFileName"), pdf}, {QStringLiteral("copies"), 1}};
        if (q.kind == QLatin1String("msgbox")) {
            *messages << q.text;
            return int(q.style & seam::vbYesNoCancel ? seam::vbYes : seam::vbOK);
        }
        return {};
    });
}

// Puts the face files into the faces of `w` and sets the A4 sheet.
bool loadFaces(Form2 &w, const QStringList &files)
{
    for (Face f : AllFaces)
        if (!w.pictures->LoadFacePicture(f, files.value(faceNumber(f)), false)) {
            std::fprintf(stderr, "bench_print: the face did not take %s\n", qPrintable(files.value(faceNumber(f))));
            return false;
        }
    AppPrinter().setPageSize(QPageSize(QPageSize::A4));
    return true;
}

// The faces untouched (no texts) or composed (a shadowed text on each), drawn.
void compose(Form2 &w, bool composed)
{
    LabelDocument &d = w.document;
    for (Face f : AllFaces) {
        d.setTexts(f, {TextItem()});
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
            d.appendText(f, t);
        }
        w.faces[f].frame->viewState().selText = 0;
    }
    w.faceViews->drawAll();
}

// One print of the sheet `tab` into `pdf`: its milliseconds, negative when
// it printed nothing.
double printOnce(Form2 &w, int tab, const QString &pdf, QStringList &messages)
{
    QFile::remove(pdf);
    messages.clear();
    QElapsedTimer e;
    e.start();
    const bool printed = w.sheets->runJob(printing::Tab(tab), printing::JobKind::Print);
    const double ms = e.nsecsElapsed() / 1e6;
    return printed && QFileInfo(pdf).size() > 0 ? ms : -1.0;
}

// --first-print TAB COMPOSED PDF FILE0 FILE1 FILE2 FILE3: a new window takes
// the four face files and draws them (untimed); then its one print of the
// sheet TAB, whose milliseconds are printed.
int firstPrint(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int tab = args.at(2).toInt();
    const bool composed = args.at(3) == QLatin1String("1");
    const QString pdf = args.at(4);
    auto w = makeWindow(home.path());
    QStringList messages;
    answerQuestions(pdf, &messages);
    if (tab < 0 || tab > 2 || !loadFaces(*w, args.mid(5)))
        return 1;
    compose(*w, composed);
    const double ms = printOnce(*w, tab, pdf, messages);
    if (ms < 0) {
        std::fprintf(stderr, "%s sheet printed nothing: %s\n", Tabs[tab], qPrintable(messages.join(QStringLiteral(" | "))));
        return 1;
    }
    std::printf("%.3f\n", ms);
    w.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 9 && QByteArray(argv[1]) == "--first-print")
        return firstPrint(argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);

    QString pictureFile, keep;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if ((a == QLatin1String("--picture") || a == QLatin1String("--out")) && i + 1 < args.size()) {
            (a == QLatin1String("--picture") ? pictureFile : keep) = args.at(++i);
        } else {
            std::fprintf(stderr, "bench_print: unknown option or missing value: %s\n"
                                 "usage: bench_print [--picture FILE] [--out DIR]\n",
                         qPrintable(a));
            return 2;
        }
    }
    if (!keep.isEmpty() && !QDir().mkpath(keep)) {
        std::fprintf(stderr, "bench_print: cannot make %s\n", qPrintable(keep));
        return 2;
    }

    // The photo and its variants, one file per face.
    QImage base;
    QByteArray format = "JPEG";
    if (pictureFile.isEmpty()) {
        base = naturalPhoto(6000, 4000, 20240611);
        std::printf("picture: a generated natural-looking photo, 6000 x 4000, written as JPEG (quality 92)\n");
    } else {
        QImageReader reader(pictureFile);
        reader.setDecideFormatFromContent(true);
        QImageReader::setAllocationLimit(1024);
        const QByteArray sourceFormat = reader.format();
        base = reader.read();
        if (base.isNull()) {
            std::fprintf(stderr, "bench_print: cannot read %s: %s\n", qPrintable(pictureFile),
                         qPrintable(reader.errorString()));
            return 2;
        }
        format = sourceFormat.toLower() == "jpeg" ? QByteArray("JPEG") : QByteArray("PNG");
        std::printf("picture: %s, %d x %d (%s); its variants are written as %s\n", qPrintable(pictureFile),
                    base.width(), base.height(), sourceFormat.constData(), format.constData());
    }
    FaceArray<QString> files;
    for (Face f : AllFaces) {
        files[f] = home.filePath(QStringLiteral("face%1.%2").arg(faceNumber(f)).arg(format == "JPEG" ? "jpg" : "png"));
        if (!variant(base, f).save(files[f], format.constData(), format == "JPEG" ? 92 : -1)) {
            std::fprintf(stderr, "bench_print: cannot write %s\n", qPrintable(files[f]));
            return 1;
        }
    }
    std::printf("face files: %.2f MB each (first)\n", QFileInfo(files[Face::Inner]).size() / 1e6);
    base = QImage();

    auto w = makeWindow(home.path());
    const QString pdf = home.filePath(QStringLiteral("sheet.pdf"));
    const QString firstPdf = home.filePath(QStringLiteral("first.pdf"));
    QStringList messages;
    answerQuestions(pdf, &messages);
    const QStringList faceFiles(files.begin(), files.end());
    if (!loadFaces(*w, faceFiles))
        return 1;

    // The peer, when installed: one document per sheet with the same pictures.
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    const QString peerPdf = home.filePath(QStringLiteral("peer.pdf"));
    QString peerDocs[3];
    if (!peer.isEmpty()) {
        const auto size = [&](Face f) { return QSizeF(w->faces[f].work->Width() / 56.7, w->faces[f].work->Height() / 56.7); };
        const QSizeF inner = size(Face::Inner), front = size(Face::Front), back = size(Face::Back), disk = size(Face::Disk);
        const QByteArray docs[3] = {
            glabelsDocument(false, QSizeF(inner.width() + front.width(), std::max(inner.height(), front.height())),
                            {{files[Face::Inner], QRectF(QPointF(0, 0), inner)},
                             {files[Face::Front], QRectF(QPointF(inner.width(), 0), front)}}),
            glabelsDocument(false, back, {{files[Face::Back], QRectF(QPointF(0, 0), back)}}),
            glabelsDocument(true, disk, {{files[Face::Disk], QRectF(QPointF(0, 0), disk)}}),
        };
        for (int t = 0; t < 3; ++t) {
            peerDocs[t] = home.filePath(QStringLiteral("sheet%1.glabels").arg(t));
            QFile f(peerDocs[t]);
            if (!f.open(QIODevice::WriteOnly) || f.write(docs[t]) != docs[t].size())
                peerDocs[t].clear();
        }
        std::printf("peer: %s (each run a new process; its time includes starting it)\n", qPrintable(peer));
    } else {
        std::printf("peer: glabels-3-batch is not installed; no peer figures\n");
    }
    const auto runPeer = [&](int t) {
        if (peerDocs[t].isEmpty())
            return -1.0;
        QFile::remove(peerPdf);
        qputenv("NO_AT_BRIDGE", "1");
        const double ms = runMs(peer, {QStringLiteral("-o"), peerPdf, peerDocs[t]});
        return QFileInfo(peerPdf).size() > 0 ? ms : -1.0;
    };

    const char *const *tabs = Tabs;
    const int warmRuns = 5;
    bool failed = false, measured = false;
    for (bool composed : {false, true}) {
        compose(*w, composed);
        for (int t = 0; t < 3; ++t) {
            Figures ours, theirs;
            std::vector<double> warm, peerWarm;
            // The first print: a new process of its own.
            {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                            QStringList{QStringLiteral("--first-print"), QString::number(t),
                                        composed ? QStringLiteral("1") : QStringLiteral("0"), firstPdf} +
                                faceFiles);
                const bool ok = child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit &&
                                child.exitCode() == 0;
                ours.firstMs = ok ? child.readAllStandardOutput().trimmed().split('\n').last().toDouble() : -1;
                if (!(ours.firstMs > 0)) {
                    std::fprintf(stderr, "%s sheet: the first print in a new process failed: %s\n", tabs[t],
                                 child.readAllStandardError().constData());
                    ours.firstMs = -1;
                }
            }
            const bool withPeer = !composed && !peerDocs[t].isEmpty();
            if (withPeer && ours.firstMs >= 0)
                theirs.firstMs = runPeer(t);
            // Warm prints in this window, after one of the same sheet that is not counted.
            ClearPrintCopies();
            if (ours.firstMs >= 0 && printOnce(*w, t, pdf, messages) < 0)
                ours.firstMs = -1;
            for (int run = 0; run < warmRuns && ours.firstMs >= 0; ++run) {
                const double ms = printOnce(*w, t, pdf, messages);
                if (ms < 0) {
                    ours.firstMs = -1;
                    break;
                }
                warm.push_back(ms);
                if (withPeer && theirs.firstMs >= 0) {
                    const double p = runPeer(t);
                    if (p >= 0)
                        peerWarm.push_back(p);
                }
            }
            if (ours.firstMs < 0) {
                std::fprintf(stderr, "%s sheet printed nothing: %s\n", tabs[t],
                             qPrintable(messages.join(QStringLiteral(" | "))));
                failed = true;
                continue;
            }
            measured = true;
            ours.warmMs = median(warm);
            ours.sizeMB = QFileInfo(pdf).size() / 1e6;
            std::printf("%-5s sheet, %-9s: %s\n", tabs[t], composed ? "composed" : "untouched",
                        qPrintable(figures(ours)));
            if (!keep.isEmpty()) {
                const QString target = QDir(keep).filePath(
                    QStringLiteral("%1-%2.pdf").arg(QLatin1String(tabs[t]), composed ? "composed" : "untouched"));
                QFile::remove(target);
                QFile::copy(pdf, target);
            }
            if (withPeer) {
                if (theirs.firstMs >= 0 && !peerWarm.empty()) {
                    theirs.warmMs = median(peerWarm);
                    theirs.sizeMB = QFileInfo(peerPdf).size() / 1e6;
                } else {
                    theirs.firstMs = -1;
                }
                std::printf("%-5s sheet, %-9s  peer glabels-3-batch: %s\n", tabs[t], "", qPrintable(figures(theirs)));
                if (!keep.isEmpty() && theirs.firstMs >= 0) {
                    const QString target = QDir(keep).filePath(QStringLiteral("%1-glabels.pdf").arg(QLatin1String(tabs[t])));
                    QFile::remove(target);
                    QFile::copy(peerPdf, target);
                }
            }
            std::fflush(stdout);
        }
    }
    std::fflush(stdout);
    return failed || !measured ? 1 : 0;
}

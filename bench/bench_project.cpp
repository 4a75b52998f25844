// Save and open times of a project with four 8-megapixel JPEG pictures and 40
// texts, beside `zip -1` packing the same files: first the project pieces and
// the archive alone, then the real main window's Save Project and Open
// Project (unpacking, decoding the four pictures, putting them into the
// faces, drawing them).

#include "model/ControlStateFile.h"
#include "model/FileUtil.h"
#include "model/ProjectMembers.h"
#include "model/TextObjectFile.h"
#include "model/ZipArchive.h"

#include "BenchWindow.h"
#include "model/SharedProcs.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace files;

using namespace project;

namespace {

constexpr int Rounds = 5;

// A photo-like picture: smooth colour fields with grain, so JPEG does not
// shrink it to nothing.
QImage makePicture(int width, int height, quint32 seed)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16;
            const int r = std::clamp((x * 255 / width) + grain, 0, 255);
            const int g = std::clamp((y * 255 / height) + grain, 0, 255);
            const int b = std::clamp(((x + y) * 127 / (width + height)) + int((seed >> 16) & 63) + grain, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return img;
}

LabelDocument makeDocument()
{
    LabelDocument doc;
    doc.setBackColorOf(FaceDisk, 0x00FFFFFF);
    for (int f = 0; f < FaceCount; ++f) {
        doc.setTexts(f, {TextItem()});
        for (int i = 1; i <= 10; ++i) {
            TextItem t;
            t.Text = QStringLiteral("Face %1, text %2\r\nTrack list line\r\nAnother line").arg(f).arg(i);
            t.FontName = QStringLiteral("DejaVu Sans");
            t.FontSize = 12;
            t.X1 = float(i * 100);
            t.Y1 = float(i * 150);
            doc.appendText(f, t);
        }
    }
    return doc;
}

QVector<ControlSnapshot> makeControls()
{
    QVector<ControlSnapshot> out;
    for (const ControlRow &r : ControlStateTable()) {
        ControlSnapshot s;
        s.name = r.name;
        s.kind = r.kind;
        s.tag = QStringLiteral("Unknow");
        s.fontName = QStringLiteral("DejaVu Sans");
        s.fontSize = 8.25;
        s.text = QStringLiteral("Spine");
        out.append(s);
    }
    return out;
}

using benchwindow::median;

bool writePieces(const QString &dir, const LabelDocument &doc, const QVector<ControlSnapshot> &controls)
{
    InfoText info{QStringLiteral("v2.1.8"), QDateTime::currentDateTime(), loggedOnUserName(), {}};
    return writeNewFile(dir + textObjectFileName(), writeTextObjects(doc))
        && writeNewFile(dir + controlStateFileName(), writeControlState(controls))
        && writeNewFile(dir + infoTextFileName(), writeInfoText(info));
}


// zip -1 of `files` into `archive`, median milliseconds; negative without zip.
double zipMs(const QStringList &files, const QString &archive)
{
    const QString zipProgram = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zipProgram.isEmpty())
        return -1;
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        QFile::remove(archive);
        QStringList args{QStringLiteral("-1"), QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-X"),
                         archive};
        args << files;
        QElapsedTimer t;
        t.start();
        QProcess zip;
        zip.start(zipProgram, args);
        if (!zip.waitForFinished(120000) || zip.exitCode() != 0)
            return -1;
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Runs fewer first opens than warm ones: each costs a new process.
constexpr int FirstOpenRuns = 3;

// The window's Open Project of `archive` (as named on the command line, so
// that no dialog is shown), up to the faces drawn; negative on failure.
double windowOpenMs(Form2 &w, const QString &archive)
{
    QElapsedTimer t;
    t.start();
    App().ProjectToOpen = archive;
    w.projects->Command60_Click(w.SaveQuestion);
    const double ms = t.nsecsElapsed() / 1e6;
    if (w.faces[FaceDisk].source->picture().size() != QSize(3264, 2448) || w.windowTitle().indexOf(QLatin1String(".swp")) < 0) {
        std::fprintf(stderr, "the opened project lacks its pictures\n");
        return -1;
    }
    return ms;
}

// Save Project and Open Project of the real window with the four pictures
// in `pictures`; false when nothing could be measured.
bool windowFigures(const QString &home, const QString &pictures)
{
    auto w = benchwindow::makeWindow(home);
    for (int f = 0; f < FaceCount; ++f)
        if (!w->pictures->LoadFacePicture(f, pictures + WorkingCopyName(f), false))
            return false;
    w->redrawAllFaces();
    const QString archive = home + QStringLiteral("/window.swp");
    std::vector<double> saves;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer t;
        t.start();
        QString why;
        if (!w->projects->WriteProjectArchive(archive, &why)) {
            std::fprintf(stderr, "Save Project failed: %s\n", qPrintable(why));
            return false;
        }
        saves.push_back(t.nsecsElapsed() / 1e6);
    }
    const double save = median(saves);
    std::printf("window Save Project: %.1f ms median of %d, archive %.1f MB\n", save, Rounds,
                QFileInfo(archive).size() / 1e6);
    // zip -1 of what the archive holds: the working copies and the pieces as saved.
    QStringList files;
    const QString tempDir = GetTempDir();
    for (int f = 0; f < FaceCount; ++f)
        files << tempDir + WorkingCopyName(f);
    {
        QString why;
        const QString pieces = home + QStringLiteral("/pieces/");
        QDir().mkpath(pieces);
        if (!UnzipAll(pieces, archive, &why)) {
            std::fprintf(stderr, "cannot unpack the saved project: %s\n", qPrintable(why));
            return false;
        }
        for (const QString &n : {textObjectFileName(), controlStateFileName(), infoTextFileName()})
            files << pieces + n;
    }
    const double zip = zipMs(files, home + QStringLiteral("/window-zip1.zip"));
    if (zip > 0)
        std::printf("zip -1 of the same files: %.1f ms median; Save Project / zip -1 = %.2f (target at most 1.0): "
                    "%s\n",
                    zip, save / zip, save / zip <= 1.0 ? "met" : "MISSED");
    else
        std::printf("zip -1: not installed, no comparison\n");

    // The first Open Project of a process: a new run of this program for each
    // (its time is measured inside it, from the command to the drawn faces),
    // between the warm opens of this window.
    std::vector<double> opens, firsts;
    for (int round = 0; round < Rounds; ++round) {
        if (round < FirstOpenRuns) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), archive});
            const double ms = child.waitForFinished(120000) && child.exitCode() == 0
                                  ? child.readAllStandardOutput().trimmed().toDouble()
                                  : -1;
            if (!(ms > 0)) {
                std::fprintf(stderr, "the first open in a new process failed: %s\n",
                             child.readAllStandardError().constData());
                return false;
            }
            firsts.push_back(ms);
        }
        const double ms = windowOpenMs(*w, archive);
        if (ms < 0)
            return false;
        opens.push_back(ms);
    }
    const double open = median(opens);
    QStringList firstList;
    for (double ms : firsts)
        firstList << QString::number(ms, 'f', 1);
    const double worstFirst = *std::max_element(firsts.begin(), firsts.end());
    std::printf("first Open Project in a new process, through the window's open (unpack, decode four 8-MP JPEGs, "
                "draw): %s ms, median %.1f ms (target at most 300 ms): %s\n",
                qPrintable(firstList.join(QStringLiteral(", "))), median(firsts), worstFirst <= 300 ? "met" : "MISSED");
    std::printf("warm Open Project through the window's open: %.1f ms median of %d (target at most 300 ms): %s\n",
                open, Rounds, open <= 300 ? "met" : "MISSED");
    return save > 0 && open > 0;
}

// The child run: one Open Project of `archive` in a new window of a new
// process; prints its milliseconds.
int firstOpen(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    benchwindow::isolate(home.path());
    QApplication app(argc, argv);
    auto w = benchwindow::makeWindow(home.path());
    const double ms = windowOpenMs(*w, QString::fromLocal8Bit(argv[2]));
    if (ms < 0)
        return 1;
    std::printf("%.3f\n", ms);
    w.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--first-open")
        return firstOpen(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    benchwindow::isolate(tmp.path());
    QApplication app(argc, argv);
    const QString work = tmp.path() + QStringLiteral("/work/");
    const QString open = tmp.path() + QStringLiteral("/open/");
    QDir().mkpath(work);
    QDir().mkpath(open);

    std::printf("making four 3264x2448 JPEG pictures...\n");
    qint64 pictureBytes = 0;
    for (int f = 0; f < FaceCount; ++f) {
        const QString path = work + WorkingCopyName(f);
        if (!makePicture(3264, 2448, 17u + f).save(path, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        pictureBytes += QFileInfo(path).size();
    }
    std::printf("pictures: %.1f MB in all\n", pictureBytes / 1e6);

    const LabelDocument doc = makeDocument();
    const QVector<ControlSnapshot> controls = makeControls();
    const QString archive = tmp.path() + QStringLiteral("/bench.swp");

    // Save: the three pieces, then the archive.
    std::vector<double> save;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!writePieces(work, doc, controls) || !ZipFiles(work, projectEntryNames(work), archive, &error)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
            return 1;
        }
        save.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("save (pieces + ZipFiles): %.1f ms median of %d, archive %.1f MB\n", median(save), Rounds,
                QFileInfo(archive).size() / 1e6);

    // The same files packed by zip -1.
    const QString zipProgram = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zipProgram.isEmpty()) {
        std::printf("zip -1: the zip program does not exist here, no comparison\n");
    } else {
        std::vector<double> zipTimes;
        const QString other = tmp.path() + QStringLiteral("/zip1.zip");
        for (int round = 0; round < Rounds; ++round) {
            QFile::remove(other);
            QStringList args{QStringLiteral("-1"), QStringLiteral("-q"), QStringLiteral("-j"),
                             QStringLiteral("-X"), other};
            for (const QString &n : projectEntryNames(work))
                args << work + n;
            QElapsedTimer t;
            t.start();
            QProcess zip;
            zip.start(zipProgram, args);
            if (!zip.waitForFinished(120000) || zip.exitCode() != 0) {
                std::fprintf(stderr, "zip -1 failed\n");
                return 1;
            }
            zipTimes.push_back(t.nsecsElapsed() / 1e6);
        }
        const double ratio = median(save) / median(zipTimes);
        std::printf("zip -1 of the same files: %.1f ms median, archive %.1f MB\n", median(zipTimes),
                    QFileInfo(other).size() / 1e6);
        std::printf("save / zip -1 = %.2f (target at most 1.0): %s\n", ratio, ratio <= 1.0 ? "met" : "MISSED");
    }

    // Open: unpack, then read the text objects and the control states.
    std::vector<double> opening;
    for (int round = 0; round < Rounds; ++round) {
        for (int f = 0; f < FaceCount; ++f)
            QFile::remove(open + WorkingCopyName(f));
        QElapsedTimer t;
        t.start();
        QString error;
        if (!UnzipAll(open, archive, &error)) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(error));
            return 1;
        }
        const auto texts = readWholeFile(open + textObjectFileName(), MaxProjectBytes, &error);
        const auto sections = texts ? readTextObjects(*texts, &error) : std::nullopt;
        const auto states = readWholeFile(open + controlStateFileName(), MaxProjectBytes, &error);
        const auto pairs = states ? parseControlState(*states, &error) : std::nullopt;
        const auto assignments = pairs ? resolveControlState(ControlStateTable(), *pairs, &error) : std::nullopt;
        QFile::remove(open + textObjectFileName());
        QFile::remove(open + controlStateFileName());
        if (!sections || !assignments || sections->counts[FaceDisk] != 10) {
            std::fprintf(stderr, "reading failed: %s\n", qPrintable(error));
            return 1;
        }
        opening.push_back(t.nsecsElapsed() / 1e6);
    }
    const double o = median(opening);
    std::printf("open (UnzipAll + read): %.1f ms median of %d (target under 300 ms): %s\n", o, Rounds,
                o < 300 ? "met" : "MISSED");
    if (!windowFigures(tmp.path(), work)) {
        std::fprintf(stderr, "the window figures could not be measured\n");
        return 1;
    }
    return 0;
}

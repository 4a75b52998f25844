// Save and open times of a project with four 8-megapixel JPEG pictures and 40
// texts, each beside a peer run in turn with it: first the project pieces and
// the archive alone (saving beside `zip -1`, unpacking beside `unzip`), then
// the real main window's Save Project (beside `zip -1` of the same files) and
// Open Project (unpacking, decoding the four pictures, putting them into the
// faces, drawing them; `unzip` of the same archive beside it).
//
// Every "first" figure is the first such command of a new process: the bench
// runs itself again (--first-save, --first-open) for each, and the child
// measures from the command to its end. The warm figures are medians of
// repeated commands in one window. Only the window's figures are held to
// their targets: Save Project at most as long as `zip -1` of the same files,
// Open Project at most 300 ms. The pieces-only lines measure a part of those
// commands and are shown beside their peers without a verdict.
//
// Exits 1 when anything failed or nothing was measured.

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
#include <functional>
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
    doc.setBackColorOf(Face::Disk, 0x00FFFFFF);
    for (Face f : AllFaces) {
        doc.setTexts(f, {TextItem()});
        for (int i = 1; i <= 10; ++i) {
            TextItem t;
            t.Text = QStringLiteral("Face %1, text %2\r\nTrack list line\r\nAnother line").arg(faceNumber(f)).arg(i);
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


// One run of zip -1 of `files` into a new `archive`: its milliseconds,
// starting the program included; negative on failure.
double zipOnceMs(const QString &zipProgram, const QStringList &files, const QString &archive)
{
    QFile::remove(archive);
    QStringList args{QStringLiteral("-1"), QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-X"), archive};
    args << files;
    return benchwindow::runMs(zipProgram, args);
}

// One run of unzip of `archive` into the emptied folder `dir`: its
// milliseconds, starting the program included; negative on failure.
double unzipOnceMs(const QString &unzipProgram, const QString &archive, const QString &dir)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return benchwindow::runMs(unzipProgram, {QStringLiteral("-o"), QStringLiteral("-q"), archive, QStringLiteral("-d"), dir});
}

// A run of this program as a child doing one command (`mode` and `args`):
// the milliseconds it prints; negative (and why on stderr) on failure.
double childMs(const QString &mode, const QStringList &args)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{mode} + args);
    const bool ok = child.waitForFinished(300000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const double ms = ok ? lines.last().trimmed().toDouble() : -1;
    if (!(ms > 0)) {
        std::fprintf(stderr, "the child run %s failed: %s\n", qPrintable(mode), child.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

QString list(const std::vector<double> &values)
{
    QStringList out;
    for (double ms : values)
        out << QString::number(ms, 'f', 1);
    return out.join(QStringLiteral(", "));
}

// Runs fewer first commands than warm ones: each costs a new process.
constexpr int FirstRuns = 3;

// The window's Open Project of `archive` (as named on the command line, so
// that no dialog is shown), up to the faces drawn; negative on failure.
double windowOpenMs(Form2 &w, const QString &archive)
{
    QElapsedTimer t;
    t.start();
    App().ProjectToOpen = archive;
    w.projects->Command60_Click(w.SaveQuestion);
    const double ms = t.nsecsElapsed() / 1e6;
    if (w.faces[Face::Disk].source->picture().size() != QSize(3264, 2448) || w.windowTitle().indexOf(QLatin1String(".swp")) < 0) {
        std::fprintf(stderr, "the opened project lacks its pictures\n");
        return -1;
    }
    return ms;
}

// Puts the four pictures of `pictures` into the faces of `w`.
bool loadPictures(Form2 &w, const QString &pictures)
{
    for (Face f : AllFaces)
        if (!w.pictures->LoadFacePicture(f, pictures + WorkingCopyName(f), false)) {
            std::fprintf(stderr, "the face did not take %s\n", qPrintable(pictures + WorkingCopyName(f)));
            return false;
        }
    w.faceViews->drawAll();
    return true;
}

// Save Project and Open Project of the real window with the four pictures
// in `pictures`, each beside its peer; false when nothing could be measured.
bool windowFigures(const QString &home, const QString &pictures)
{
    const QString zipProgram = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzipProgram = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    auto w = benchwindow::makeWindow(home);
    if (!loadPictures(*w, pictures))
        return false;
    const QString archive = home + QStringLiteral("/window.swp");
    const QString zipArchive = home + QStringLiteral("/window-zip1.zip");

    // What zip -1 packs: the working copies and the pieces as a save writes
    // them (taken from a first save's archive).
    QStringList files;
    {
        QString why;
        if (!w->projects->WriteProjectArchive(archive, &why)) {
            std::fprintf(stderr, "Save Project failed: %s\n", qPrintable(why));
            return false;
        }
        const QString tempDir = GetTempDir();
        for (Face f : AllFaces)
            files << tempDir + WorkingCopyName(f);
        const QString pieces = home + QStringLiteral("/pieces/");
        QDir().mkpath(pieces);
        if (!UnzipAll(pieces, archive, &why)) {
            std::fprintf(stderr, "cannot unpack the saved project: %s\n", qPrintable(why));
            return false;
        }
        for (const QString &n : {textObjectFileName(), controlStateFileName(), infoTextFileName()})
            files << pieces + n;
    }

    // Saves: the first of a new process (a child each), the warm ones of this
    // window, and zip -1 after each of ours.
    std::vector<double> firstSaves, saves, zipsAfterFirst, zips;
    const auto zipOnce = [&](std::vector<double> &into) {
        if (zipProgram.isEmpty())
            return true;
        const double ms = zipOnceMs(zipProgram, files, zipArchive);
        if (ms < 0) {
            std::fprintf(stderr, "zip -1 failed\n");
            return false;
        }
        into.push_back(ms);
        return true;
    };
    for (int round = 0; round < Rounds; ++round) {
        if (round < FirstRuns) {
            const double ms = childMs(QStringLiteral("--first-save"),
                                      {pictures, home + QStringLiteral("/first-save.swp")});
            if (ms < 0 || !zipOnce(zipsAfterFirst))
                return false;
            firstSaves.push_back(ms);
        }
        QElapsedTimer t;
        t.start();
        QString why;
        if (!w->projects->WriteProjectArchive(archive, &why)) {
            std::fprintf(stderr, "Save Project failed: %s\n", qPrintable(why));
            return false;
        }
        saves.push_back(t.nsecsElapsed() / 1e6);
        if (!zipOnce(zips))
            return false;
    }
    const double save = median(saves), firstSave = median(firstSaves);
    std::printf("first Save Project in a new process (four 8-MP JPEGs loaded, then one save): %s ms, median %.1f ms\n",
                qPrintable(list(firstSaves)), firstSave);
    if (zipProgram.isEmpty()) {
        std::printf("  peer zip -1: not installed, no comparison\n");
    } else {
        const double zipFirst = median(zipsAfterFirst);
        std::printf("  peer zip -1 of the same files (a new process each), run after each: %s ms, median %.1f ms; "
                    "first Save Project / zip -1 = %.2f (target at most 1.0): %s\n",
                    qPrintable(list(zipsAfterFirst)), zipFirst, firstSave / zipFirst,
                    firstSave / zipFirst <= 1.0 ? "met" : "MISSED");
    }
    std::printf("warm Save Project in one window: %.1f ms median of %d, archive %.1f MB\n", save, Rounds,
                QFileInfo(archive).size() / 1e6);
    if (!zipProgram.isEmpty()) {
        const double zip = median(zips);
        std::printf("  peer zip -1 of the same files, run after each: %.1f ms median of %d; Save Project / zip -1 = "
                    "%.2f (target at most 1.0): %s\n",
                    zip, Rounds, save / zip, save / zip <= 1.0 ? "met" : "MISSED");
    }

    // Opens: the first of a new process (a child each), the warm ones of this
    // window, and unzip of the same archive after each of ours.
    std::vector<double> opens, firsts, unzips;
    const QString unzipDir = home + QStringLiteral("/window-unzip/");
    const auto unzipOnce = [&] {
        if (unzipProgram.isEmpty())
            return true;
        const double ms = unzipOnceMs(unzipProgram, archive, unzipDir);
        if (ms < 0) {
            std::fprintf(stderr, "unzip failed\n");
            return false;
        }
        unzips.push_back(ms);
        return true;
    };
    for (int round = 0; round < Rounds; ++round) {
        if (round < FirstRuns) {
            const double ms = childMs(QStringLiteral("--first-open"), {archive});
            if (ms < 0)
                return false;
            firsts.push_back(ms);
        }
        const double ms = windowOpenMs(*w, archive);
        if (ms < 0 || !unzipOnce())
            return false;
        opens.push_back(ms);
    }
    const double open = median(opens), first = median(firsts);
    const double worstFirst = *std::max_element(firsts.begin(), firsts.end());
    std::printf("first Open Project in a new process (unpack, decode four 8-MP JPEGs, draw): %s ms, median %.1f ms, "
                "slowest %.1f ms (target at most 300 ms): %s\n",
                qPrintable(list(firsts)), first, worstFirst, worstFirst <= 300 ? "met" : "MISSED");
    std::printf("warm Open Project in one window: %.1f ms median of %d (target at most 300 ms): %s\n", open, Rounds,
                open <= 300 ? "met" : "MISSED");
    if (unzipProgram.isEmpty())
        std::printf("  peer unzip: not installed, no comparison\n");
    else
        std::printf("  peer unzip of the same archive (unpacking only, a new process each), run after each warm "
                    "open: %.1f ms median of %d\n",
                    median(unzips), int(unzips.size()));
    return save > 0 && open > 0 && firstSave > 0 && first > 0;
}

// A child run: a new window of a new process; `command` is timed once and
// its milliseconds printed. `prepare` runs before it, untimed.
int childRun(int argc, char **argv, const std::function<bool(Form2 &)> &prepare,
             const std::function<double(Form2 &)> &command)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    benchwindow::isolate(home.path());
    QApplication app(argc, argv);
    auto w = benchwindow::makeWindow(home.path());
    if (!prepare(*w))
        return 1;
    const double ms = command(*w);
    if (ms < 0)
        return 1;
    std::printf("%.3f\n", ms);
    w.reset();
    return 0;
}

// --first-save PICTURES ARCHIVE: the pictures are loaded, then the first
// Save Project of the process writes ARCHIVE.
int firstSave(int argc, char **argv)
{
    const QString pictures = QString::fromLocal8Bit(argv[2]), archive = QString::fromLocal8Bit(argv[3]);
    return childRun(
        argc, argv, [&](Form2 &w) { return loadPictures(w, pictures); },
        [&](Form2 &w) {
            QElapsedTimer t;
            t.start();
            QString why;
            if (!w.projects->WriteProjectArchive(archive, &why)) {
                std::fprintf(stderr, "Save Project failed: %s\n", qPrintable(why));
                return -1.0;
            }
            return t.nsecsElapsed() / 1e6;
        });
}

// --first-open ARCHIVE: the first Open Project of the process.
int firstOpen(int argc, char **argv)
{
    const QString archive = QString::fromLocal8Bit(argv[2]);
    return childRun(
        argc, argv, [](Form2 &) { return true; }, [&](Form2 &w) { return windowOpenMs(w, archive); });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--first-open")
        return firstOpen(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--first-save")
        return firstSave(argc, argv);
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
    for (Face f : AllFaces) {
        const QString path = work + WorkingCopyName(f);
        if (!makePicture(3264, 2448, 17u + unsigned(faceNumber(f))).save(path, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        pictureBytes += QFileInfo(path).size();
    }
    std::printf("pictures: %.1f MB in all\n", pictureBytes / 1e6);

    const LabelDocument doc = makeDocument();
    const QVector<ControlSnapshot> controls = makeControls();
    const QString archive = tmp.path() + QStringLiteral("/bench.swp");

    // Save: the three pieces, then the archive; zip -1 of the same files after each.
    const QString zipProgram = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzipProgram = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString other = tmp.path() + QStringLiteral("/zip1.zip");
    std::vector<double> save, zipTimes;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!writePieces(work, doc, controls) || !ZipFiles(work, projectEntryNames(work), archive, &error)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
            return 1;
        }
        save.push_back(t.nsecsElapsed() / 1e6);
        if (!zipProgram.isEmpty()) {
            QStringList files;
            for (const QString &n : projectEntryNames(work))
                files << work + n;
            const double ms = zipOnceMs(zipProgram, files, other);
            if (ms < 0) {
                std::fprintf(stderr, "zip -1 failed\n");
                return 1;
            }
            zipTimes.push_back(ms);
        }
    }
    std::printf("pieces + ZipFiles (a part of Save Project, no window): %.1f ms median of %d, archive %.1f MB\n",
                median(save), Rounds, QFileInfo(archive).size() / 1e6);
    if (zipTimes.empty())
        std::printf("  peer zip -1: not installed, no comparison\n");
    else
        std::printf("  peer zip -1 of the same files, run after each: %.1f ms median, archive %.1f MB; ratio %.2f "
                    "(not judged: the save target is for Save Project below)\n",
                    median(zipTimes), QFileInfo(other).size() / 1e6, median(save) / median(zipTimes));

    // Unpacking and reading the texts and the control states: no picture is
    // decoded here. unzip of the same archive after each.
    std::vector<double> opening, unzipTimes;
    const QString peerDir = tmp.path() + QStringLiteral("/unzip/");
    for (int round = 0; round < Rounds; ++round) {
        for (Face f : AllFaces)
            QFile::remove(open + WorkingCopyName(f));
        QElapsedTimer t;
        t.start();
        QString error;
        if (!UnzipAll(open, archive, &error)) {
            std::fprintf(stderr, "unpacking failed: %s\n", qPrintable(error));
            return 1;
        }
        const auto texts = readWholeFile(open + textObjectFileName(), MaxProjectBytes, &error);
        const auto sections = texts ? readTextObjects(*texts, &error) : std::nullopt;
        const auto states = readWholeFile(open + controlStateFileName(), MaxProjectBytes, &error);
        const auto pairs = states ? parseControlState(*states, &error) : std::nullopt;
        const auto assignments = pairs ? resolveControlState(ControlStateTable(), *pairs, &error) : std::nullopt;
        QFile::remove(open + textObjectFileName());
        QFile::remove(open + controlStateFileName());
        if (!sections || !assignments || sections->counts[Face::Disk] != 10) {
            std::fprintf(stderr, "reading failed: %s\n", qPrintable(error));
            return 1;
        }
        opening.push_back(t.nsecsElapsed() / 1e6);
        if (!unzipProgram.isEmpty()) {
            const double ms = unzipOnceMs(unzipProgram, archive, peerDir);
            if (ms < 0) {
                std::fprintf(stderr, "unzip failed\n");
                return 1;
            }
            unzipTimes.push_back(ms);
        }
    }
    const double o = median(opening);
    std::printf("UnzipAll + reading texts and states (a part of Open Project; no picture decoded): %.1f ms median "
                "of %d\n",
                o, Rounds);
    if (unzipTimes.empty())
        std::printf("  peer unzip: not installed, no comparison\n");
    else
        std::printf("  peer unzip of the same archive, run after each: %.1f ms median; ratio %.2f (not judged: the "
                    "open target is for Open Project below)\n",
                    median(unzipTimes), o / median(unzipTimes));
    if (!windowFigures(tmp.path(), work)) {
        std::fprintf(stderr, "the window figures could not be measured\n");
        return 1;
    }
    return 0;
}

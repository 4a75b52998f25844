// The digest a face's working copy is checked against, made over a picture
// file's bytes at every load and every opened picture: a 6000 x 4000 photo
// saved as JPEG, and the largest file a design of three pictures holds (a
// third of the design's picture bytes: a JPEG with bytes after its end).
// Beside it in the same run, QCryptographicHash's SHA-256 of the same bytes
// (the same digest). Then ReadPictureFile of both files (read, header check,
// decode, display copy, digest) beside reading the file and QImageReader
// decoding it alone.
//
// The first digest of a new process is timed by a child run of this program
// for each way (--first-digest ours|qt <file>). The warm figures are medians
// of repeated runs in one process, the two ways taking turns.
//
// Exits 1 when anything failed or nothing was measured.

#include "BenchWindow.h"

#include "editing/FacePictures.h"
#include "model/KeptFile.h"
#include "model/Sha256.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>

using namespace benchwindow;

namespace {

constexpr int Rounds = 7;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double digestMs(const QByteArray &bytes, bool ours, QByteArray *out)
{
    QElapsedTimer t;
    t.start();
    *out = ours ? KeptFile::digest(bytes) : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return t.nsecsElapsed() / 1e6;
}

// The child run: one digest, the first of its process; prints its time.
int firstDigest(const QString &way, const QString &path)
{
    const QByteArray bytes = readAll(path);
    if (bytes.isEmpty())
        return 1;
    QByteArray out;
    const double ms = digestMs(bytes, way == QLatin1String("ours"), &out);
    if (out.size() != 32)
        return 1;
    std::printf("%.3f\n", ms);
    return 0;
}

double childMs(const QString &way, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-digest"), way, path});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

bool benchFile(const QString &label, const QString &path)
{
    const QByteArray bytes = readAll(path);
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %.1f MB\n", qPrintable(label), bytes.size() / 1e6);

    const double firstOurs = childMs(QStringLiteral("ours"), path);
    const double firstQt = childMs(QStringLiteral("qt"), path);
    if (!(firstOurs > 0) || !(firstQt > 0)) {
        std::fprintf(stderr, "a child run failed\n");
        return false;
    }
    std::printf("  first digest of a new process: %.1f ms; peer QCryptographicHash SHA-256: %.1f ms; ratio %.2f\n",
                firstOurs, firstQt, firstOurs / firstQt);

    std::vector<double> ours, qt;
    for (int round = 0; round < Rounds; ++round) {
        QByteArray a, b;
        ours.push_back(digestMs(bytes, true, &a));
        qt.push_back(digestMs(bytes, false, &b));
        if (a != b) {
            std::fprintf(stderr, "the digests differ\n");
            return false;
        }
    }
    const double o = median(ours), q = median(qt);
    std::printf("  warm digest: median %.1f ms of %d; peer QCryptographicHash SHA-256: %.1f ms; ratio %.2f (%s SHA "
                "instructions)\n",
                o, Rounds, q, o / q, sha256::usesShaInstructions() ? "with" : "without");

    std::vector<double> reads, peers;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer t;
        t.start();
        PictureFile pic;
        if (!ReadPictureFile(path, pic, QSize(600, 400))) {
            std::fprintf(stderr, "ReadPictureFile failed: %s\n", qPrintable(pic.error));
            return false;
        }
        reads.push_back(t.nsecsElapsed() / 1e6);
        pic = PictureFile();
        t.restart();
        QByteArray fileBytes = readAll(path);
        QBuffer buffer(&fileBytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.read().isNull()) {
            std::fprintf(stderr, "QImageReader failed\n");
            return false;
        }
        peers.push_back(t.nsecsElapsed() / 1e6);
    }
    const double r = median(reads), p = median(peers);
    std::printf("  ReadPictureFile: median %.1f ms of %d; peer read + QImageReader alone: %.1f ms; ratio %.2f\n", r,
                Rounds, p, r / p);
    return o > 0 && q > 0 && r > 0 && p > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--first-digest") {
        QCoreApplication app(argc, argv);
        return firstDigest(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);

    const QString photoPath = home.filePath(QStringLiteral("photo.jpg"));
    std::printf("making a 6000x4000 JPEG...\n");
    if (!photo(6000, 4000, 5).save(photoPath, "JPEG", 92)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(photoPath));
        return 1;
    }
    // The largest file of a design of three: the photo with bytes after its end.
    const QString largest = home.filePath(QStringLiteral("largest.jpg"));
    {
        QFile f(largest);
        const QByteArray bytes = readAll(photoPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.resize((MaxDesignPictureBytes - 64) / 3)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(largest));
            return 1;
        }
    }
    const bool ok = benchFile(QStringLiteral("a 6000x4000 photo"), photoPath)
        && benchFile(QStringLiteral("a third of a design's picture bytes"), largest);
    if (!ok) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }
    return 0;
}

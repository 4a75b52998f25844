// The MP3 folder reader: how many tagged files a second the track list reads
// (frame header, duration and tag, as it does for each file of a folder), and
// how fast the frames of files of changing bit rate without a count frame
// are counted, in MB of MP3 data a second. Files are made in a temporary
// folder and read warm (each is read once before the timing).

#include "model/Mp3Info.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int TaggedFiles = 1000;
constexpr int VbrFiles = 8;
constexpr int Rounds = 5;

// MPEG-1 layer III at 48 kHz: a frame of bit-rate index i holds 3 bytes per
// kbit/s and lasts 24 ms.
constexpr int Kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

QByteArray frame(int bitrateIndex)
{
    QByteArray f(3 * Kbps[bitrateIndex], '\0');
    f[0] = char(0xFF);
    f[1] = char(0xFB); // MPEG-1, layer III, no CRC
    f[2] = char((bitrateIndex << 4) | (1 << 2)); // 48 kHz
    f[3] = char(0x40); // joint stereo
    // Some bytes that look like audio, so the data is not all zeros.
    for (qsizetype i = 4; i < f.size(); i += 7)
        f[i] = char(i * 37);
    return f;
}

QByteArray syncsafe(quint32 v)
{
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = char((v >> (21 - 7 * k)) & 0x7F);
    return b;
}

QByteArray textFrame(const char *id, const QByteArray &text)
{
    const QByteArray data = '\0' + text;
    QByteArray f(id);
    for (int k = 0; k < 4; ++k)
        f += char(quint32(data.size()) >> (24 - 8 * k));
    f += QByteArray(2, '\0');
    return f + data;
}

// A file as a tagger leaves it: an ID3v2.3 tag with padding, 6 s of audio at
// 128 kbit/s, and for every second file an ID3v1 tag as well.
QByteArray taggedFile(int n)
{
    const QByteArray frames = textFrame("TIT2", "Track number " + QByteArray::number(n))
                              + textFrame("TPE1", "The Bench Players") + textFrame("TALB", "Timings")
                              + textFrame("TYER", "2026") + textFrame("TCON", "(17)");
    const QByteArray body = frames + QByteArray(1024, '\0');
    QByteArray file = "ID3" + QByteArray("\x03\x00\x00", 3) + syncsafe(quint32(body.size())) + body;
    const QByteArray one = frame(9);
    for (int i = 0; i < 250; ++i)
        file += one;
    if (n % 2) {
        QByteArray v1 = "TAG";
        v1 += QByteArray("Track ") + QByteArray::number(n);
        v1.resize(128, ' ');
        v1[127] = char(17);
        file += v1;
    }
    return file;
}

// Four minutes of audio whose bit rate changes from frame to frame, without
// a Xing, Info or VBRI frame, between an ID3v2 tag and an ID3v1 tag.
QByteArray vbrFile(int n)
{
    static const int pattern[] = {14, 13, 11, 10, 9, 7, 11, 12, 10, 9};
    QByteArray frames[15];
    for (int i : pattern)
        frames[i] = frame(i);
    const QByteArray body = textFrame("TIT2", "Long " + QByteArray::number(n)) + QByteArray(512, '\0');
    QByteArray file = "ID3" + QByteArray("\x03\x00\x00", 3) + syncsafe(quint32(body.size())) + body;
    const int count = 4 * 60 * 1000 / 24; // 10000 frames of 24 ms
    file.reserve(file.size() + qsizetype(count) * 600);
    for (int i = 0; i < count; ++i)
        file += frames[pattern[(i * 7 + n) % 10]];
    QByteArray v1 = "TAG" + QByteArray("Long");
    v1.resize(128, ' ');
    return file + v1;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Reads one file as the track list does; false when it does not read right.
bool readAsTrackList(const QString &path, bool expectCounted)
{
    const std::unique_ptr<mp3::ByteSource> src = mp3::fileSource(path);
    const mp3::Mp3Header h = mp3::readMp3Header(*src);
    const mp3::Mp3Tag t = mp3::readId3Tag(*src);
    if (!h.valid || !t.found || h.MP3Duration.isEmpty())
        return false;
    return expectCounted ? h.durationFrom == mp3::Mp3Header::CountedFrames && h.MP3Duration == QLatin1String("04:00")
                         : h.MP3Duration == QLatin1String("00:06");
}

double best(std::vector<double> v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times `Rounds` passes over `paths` (after one untimed pass); seconds each,
// or nothing when a file did not read right.
std::vector<double> timePasses(const QStringList &paths, bool counted)
{
    std::vector<double> times;
    for (int round = 0; round <= Rounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (const QString &p : paths)
            if (!readAsTrackList(p, counted)) {
                std::fprintf(stderr, "%s did not read right\n", qPrintable(p));
                return {};
            }
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (round > 0)
            times.push_back(s);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    QStringList tagged;
    qint64 taggedBytes = 0;
    for (int n = 0; n < TaggedFiles; ++n) {
        const QString path = dir.filePath(QStringLiteral("tagged_%1.mp3").arg(n, 4, 10, QLatin1Char('0')));
        const QByteArray bytes = taggedFile(n);
        if (!write(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        taggedBytes += bytes.size();
        tagged << path;
    }
    QStringList vbr;
    qint64 vbrBytes = 0;
    for (int n = 0; n < VbrFiles; ++n) {
        const QString path = dir.filePath(QStringLiteral("vbr_%1.mp3").arg(n));
        const QByteArray bytes = vbrFile(n);
        if (!write(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        vbrBytes += bytes.size();
        vbr << path;
    }
    std::printf("%d tagged files of %.0f kB (6 s at 128 kbit/s, ID3v2, every second one ID3v1 too)\n", TaggedFiles,
                double(taggedBytes) / TaggedFiles / 1e3);
    std::printf("%d files of 4 minutes, bit rate changing every frame, no count frame: %.1f MB in all\n", VbrFiles,
                double(vbrBytes) / 1e6);

    const std::vector<double> tagTimes = timePasses(tagged, false);
    const std::vector<double> vbrTimes = timePasses(vbr, true);
    if (tagTimes.empty() || vbrTimes.empty() || best(tagTimes) <= 0 || best(vbrTimes) <= 0) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }

    const double filesPerSecond = TaggedFiles / median(tagTimes);
    std::printf("tagged files: %.0f files/s median of %d passes (best %.0f); target at least 20000: %s\n",
                filesPerSecond, Rounds, TaggedFiles / best(tagTimes), filesPerSecond >= 20000 ? "met" : "MISSED");
    const double mbPerSecond = double(vbrBytes) / 1e6 / median(vbrTimes);
    std::printf("frame counting: %.0f MB/s median of %d passes (best %.0f, %.2f ms a file); target at least 1000 "
                "MB/s: %s\n",
                mbPerSecond, Rounds, double(vbrBytes) / 1e6 / best(vbrTimes), median(vbrTimes) * 1e3 / VbrFiles,
                mbPerSecond >= 1000 ? "met" : "MISSED");

    // A peer reader, when one is installed, on the same files.
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("mp3info"));
    if (peer.isEmpty()) {
        std::printf("mp3info: not installed here, no comparison\n");
    } else {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(peer, QStringList{QStringLiteral("-x"), QStringLiteral("-p"), QStringLiteral("%S\\n")} + tagged);
        if (p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit)
            std::printf("mp3info -x on the tagged files: %.0f files/s (one run, process start included)\n",
                        TaggedFiles / (double(t.nsecsElapsed()) / 1e9));
        else
            std::printf("mp3info did not finish, no comparison\n");
    }
    return 0;
}

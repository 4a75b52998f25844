// The MP3 folder reader: how many tagged files a second the track list reads
// (frame header, duration and tag, as it does for each file of a folder),
// also for files with an ID3v2 tag only, and how fast the frames of files of
// changing bit rate without a count frame are counted, in MB of MP3 data a
// second. The counted files are realistic: 44.1 kHz frames with padding bits
// and a bit rate that moves from frame to frame as an encoder's does; and,
// when the LAME library is installed, real encoder output (VBR, no count
// frame). Files are made in a temporary folder; each set is read once before
// the timed passes (the first pass is reported on its own). When the mpg123
// library is installed, its scan of the same files is timed in the same
// rounds, interleaved, as the peer figure.

#include "model/Mp3Info.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

QByteArray id3v2(const QByteArray &frames, int padding)
{
    const QByteArray body = frames + QByteArray(padding, '\0');
    return "ID3" + QByteArray("\x03\x00\x00", 3) + syncsafe(quint32(body.size())) + body;
}

QByteArray id3v1(const QByteArray &title)
{
    QByteArray v1 = "TAG" + title;
    v1.resize(128, ' ');
    v1[127] = char(17);
    return v1;
}

// A file as a tagger leaves it: an ID3v2.3 tag with padding, 6 s of audio at
// 128 kbit/s, and for every second file an ID3v1 tag as well.
QByteArray taggedFile(int n)
{
    const QByteArray frames = textFrame("TIT2", "Track number " + QByteArray::number(n))
                              + textFrame("TPE1", "The Bench Players") + textFrame("TALB", "Timings")
                              + textFrame("TYER", "2026") + textFrame("TCON", "(17)");
    QByteArray file = id3v2(frames, 1024);
    const QByteArray one = frame(9);
    for (int i = 0; i < 250; ++i)
        file += one;
    if (n % 2)
        file += id3v1("Track " + QByteArray::number(n));
    return file;
}

// A small, fixed random number generator (xorshift), so every run makes the same files.
struct Random {
    quint64 state;
    quint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int below(int n) { return int(next() % quint64(n)); }
};

// Four minutes of MPEG-1 layer III at 44.1 kHz, joint stereo, without a
// Xing, Info or VBRI frame, between an ID3v2 tag and an ID3v1 tag. The bit
// rate moves as a VBR encoder's does: mostly between 112 and 224 kbit/s,
// changing from one frame to the next by a step or two, with loud stretches
// up to 320 and quiet ones down to 32. A frame is padded as the encoder pads
// it: whenever the fractions of a byte left over by the frames so far add up
// to one. The frame data is random, 0xFF bytes included.
constexpr int RealisticFrames = 9190; // 1152 samples at 44.1 kHz: 240.07 s
QByteArray realisticFile(int n)
{
    Random rnd{0x9E3779B97F4A7C15ull + quint64(n) * 7919};
    QByteArray file = id3v2(textFrame("TIT2", "Long " + QByteArray::number(n)), 512);
    file.reserve(file.size() + qsizetype(RealisticFrames) * 700);
    int index = 9;
    qint64 remainder = 0; // in units of 1/44100 byte
    for (int i = 0; i < RealisticFrames; ++i) {
        const int r = rnd.below(100);
        if (r < 3)
            index = 1 + rnd.below(3); // a quiet stretch begins
        else if (r < 6)
            index = 12 + rnd.below(3); // a loud one
        else
            index = std::clamp(index + rnd.below(5) - 2, index < 7 ? 1 : 7, 14);
        const qint64 exact = 144LL * Kbps[index] * 1000; // bytes x 44100
        remainder += exact % 44100;
        int padding = 0;
        if (remainder >= 44100) {
            remainder -= 44100;
            padding = 1;
        }
        const int length = int(exact / 44100) + padding;
        const qsizetype at = file.size();
        file.resize(at + length);
        char *f = file.data() + at;
        f[0] = char(0xFF);
        f[1] = char(0xFB);
        f[2] = char((index << 4) | (0 << 2) | (padding << 1)); // 44.1 kHz
        f[3] = char(0x40 | (rnd.below(2) << 4)); // joint stereo, mode extension
        for (int k = 4; k < length; k += 8) {
            const quint64 v = rnd.next();
            std::memcpy(f + k, &v, size_t(std::min(8, length - k)));
        }
    }
    return file + id3v1("Long");
}

// Real encoder output: LAME's VBR at 44.1 kHz, without its count frame,
// from half a minute of made-up music (tones that come and go, noise bursts,
// a quiet stretch), repeated to four minutes. Empty when the library is not
// installed. *frames gets the frame count of the result.
QByteArray encoderFile(qint64 *frames)
{
    QLibrary lame(QStringLiteral("mp3lame"), 0);
    if (!lame.load())
        return {};
    using Init = void *(*)();
    using SetInt = int (*)(void *, int);
    using Params = int (*)(void *);
    using Encode = int (*)(void *, short *, int, unsigned char *, int);
    using Flush = int (*)(void *, unsigned char *, int);
    using Close = int (*)(void *);
    using FrameNum = int (*)(void *);
    const auto init = reinterpret_cast<Init>(lame.resolve("lame_init"));
    const auto rate = reinterpret_cast<SetInt>(lame.resolve("lame_set_in_samplerate"));
    const auto channels = reinterpret_cast<SetInt>(lame.resolve("lame_set_num_channels"));
    const auto vbr = reinterpret_cast<SetInt>(lame.resolve("lame_set_VBR"));
    const auto vbrQ = reinterpret_cast<SetInt>(lame.resolve("lame_set_VBR_q"));
    const auto quality = reinterpret_cast<SetInt>(lame.resolve("lame_set_quality"));
    const auto vbrTag = reinterpret_cast<SetInt>(lame.resolve("lame_set_bWriteVbrTag"));
    const auto params = reinterpret_cast<Params>(lame.resolve("lame_init_params"));
    const auto encode = reinterpret_cast<Encode>(lame.resolve("lame_encode_buffer_interleaved"));
    const auto flush = reinterpret_cast<Flush>(lame.resolve("lame_encode_flush"));
    const auto close = reinterpret_cast<Close>(lame.resolve("lame_close"));
    const auto frameNum = reinterpret_cast<FrameNum>(lame.resolve("lame_get_frameNum"));
    if (!init || !rate || !channels || !vbr || !vbrQ || !quality || !vbrTag || !params || !encode || !flush
        || !close || !frameNum)
        return {};
    void *gf = init();
    if (!gf)
        return {};
    rate(gf, 44100);
    channels(gf, 2);
    vbr(gf, 4); // the default VBR method
    vbrQ(gf, 2);
    quality(gf, 7);
    vbrTag(gf, 0);
    if (params(gf) < 0) {
        close(gf);
        return {};
    }
    constexpr int Seconds = 30, Rate = 44100;
    Random rnd{12345};
    std::vector<short> pcm(size_t(2) * Seconds * Rate);
    for (int i = 0; i < Seconds * Rate; ++i) {
        const double t = double(i) / Rate;
        const int second = i / Rate;
        double v = 0;
        if (second % 10 != 7) { // one quiet second in ten
            v += 0.3 * std::sin(2 * M_PI * 220 * (1 + second % 4) * t) * (0.5 + 0.5 * std::sin(t * 1.3));
            v += 0.2 * std::sin(2 * M_PI * 330 * t + std::sin(t * 5));
            if (second % 3 == 1) // a noisy stretch
                v += 0.25 * (double(rnd.below(2001)) / 1000.0 - 1.0);
        }
        const short s = short(std::clamp(v, -1.0, 1.0) * 20000);
        pcm[size_t(2) * i] = s;
        pcm[size_t(2) * i + 1] = short(s * 3 / 4);
    }
    QByteArray out(int(pcm.size()) + 65536, '\0');
    const int n = encode(gf, pcm.data(), Seconds * Rate, reinterpret_cast<unsigned char *>(out.data()), int(out.size()));
    int m = n >= 0 ? flush(gf, reinterpret_cast<unsigned char *>(out.data()) + n, int(out.size()) - n) : -1;
    const int count = frameNum(gf);
    close(gf);
    if (n < 0 || m < 0 || count <= 0)
        return {};
    out.truncate(n + m);
    QByteArray file = id3v2(textFrame("TIT2", "Encoded"), 512);
    for (int k = 0; k < 8; ++k)
        file += out;
    *frames = qint64(count) * 8;
    return file + id3v1("Encoded");
}

// The mpg123 library's frame scan, the peer of the count.
class Mpg123 {
public:
    Mpg123() : lib(QStringLiteral("mpg123"), 0)
    {
        if (!lib.load())
            return;
        init = reinterpret_cast<int (*)()>(lib.resolve("mpg123_init"));
        make = reinterpret_cast<void *(*)(const char *, int *)>(lib.resolve("mpg123_new"));
        param = reinterpret_cast<int (*)(void *, int, long, double)>(lib.resolve("mpg123_param"));
        open = reinterpret_cast<int (*)(void *, const char *)>(lib.resolve("mpg123_open"));
        scan = reinterpret_cast<int (*)(void *)>(lib.resolve("mpg123_scan"));
        length = reinterpret_cast<long (*)(void *)>(lib.resolve("mpg123_length"));
        close = reinterpret_cast<int (*)(void *)>(lib.resolve("mpg123_close"));
        destroy = reinterpret_cast<void (*)(void *)>(lib.resolve("mpg123_delete"));
        ok = init && make && param && open && scan && length && close && destroy && init() == 0;
    }
    bool available() const { return ok; }
    // The samples of the file as the scan counts them; -1 on failure.
    long samples(const QString &path)
    {
        int err = 0;
        void *mh = make(nullptr, &err);
        if (!mh)
            return -1;
        param(mh, 2 /* add flags */, 0x20 /* quiet */, 0);
        long n = -1;
        if (open(mh, QFile::encodeName(path).constData()) == 0) {
            if (scan(mh) == 0)
                n = length(mh);
            close(mh);
        }
        destroy(mh);
        return n;
    }

private:
    QLibrary lib;
    bool ok = false;
    int (*init)() = nullptr;
    void *(*make)(const char *, int *) = nullptr;
    int (*param)(void *, int, long, double) = nullptr;
    int (*open)(void *, const char *) = nullptr;
    int (*scan)(void *) = nullptr;
    long (*length)(void *) = nullptr;
    int (*close)(void *) = nullptr;
    void (*destroy)(void *) = nullptr;
};

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Reads one file as the track list does; false when it does not read right:
// a tagged file must give 6 s; a counted one its frame count.
bool readAsTrackList(const QString &path, qint64 countedFrames)
{
    const std::unique_ptr<mp3::ByteSource> src = mp3::fileSource(path);
    const mp3::Mp3Header h = mp3::readMp3Header(*src);
    const mp3::Mp3Tag t = mp3::readId3Tag(*src);
    if (!h.valid || !t.found || h.MP3Duration.isEmpty())
        return false;
    return countedFrames > 0 ? h.durationFrom == mp3::Mp3Header::CountedFrames && h.frames == countedFrames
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

// The first pass and `Rounds` more over `paths`, in seconds each; nothing when
// a file did not read right. With a peer, the peer's pass over the same files
// follows each of ours (its times in *peerTimes, its first pass included).
std::vector<double> timePasses(const QStringList &paths, qint64 countedFrames, Mpg123 *peer = nullptr,
                               std::vector<double> *peerTimes = nullptr, long peerSamples = 0)
{
    std::vector<double> times;
    for (int round = 0; round <= Rounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (const QString &p : paths)
            if (!readAsTrackList(p, countedFrames)) {
                std::fprintf(stderr, "%s did not read right\n", qPrintable(p));
                return {};
            }
        times.push_back(double(t.nsecsElapsed()) / 1e9);
        if (peer && peerTimes) {
            QElapsedTimer pt;
            pt.start();
            bool right = true;
            for (const QString &p : paths)
                right = peer->samples(p) == peerSamples && right;
            peerTimes->push_back(right ? double(pt.nsecsElapsed()) / 1e9 : -1);
        }
    }
    return times;
}

// "first pass x, warm median y (best z)" for a rate of `amount` per second.
void report(const char *what, const char *unit, double amount, const std::vector<double> &times, double target)
{
    const std::vector<double> warm(times.begin() + 1, times.end());
    const double rate = amount / median(warm);
    std::printf("%s: first pass %.0f %s, warm median %.0f %s of %d passes (best %.0f)", what, amount / times.front(),
                unit, rate, unit, Rounds, amount / best(warm));
    if (target > 0)
        std::printf("; target at least %.0f: %s", target, rate >= target ? "met" : "MISSED");
    std::printf("\n");
}

void reportPeer(const char *what, double amount, const std::vector<double> &times)
{
    if (times.empty())
        return;
    if (std::any_of(times.begin(), times.end(), [](double t) { return t <= 0; })) {
        std::printf("  peer mpg123 scan on %s: its count differs, no comparison\n", what);
        return;
    }
    const std::vector<double> warm(times.begin() + 1, times.end());
    std::printf("  peer mpg123 scan on %s, same rounds: first pass %.0f MB/s, warm median %.0f MB/s\n", what,
                amount / times.front(), amount / median(warm));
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
    const auto save = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        if (!write(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        return path;
    };

    QStringList tagged, v2only;
    qint64 taggedBytes = 0;
    for (int n = 0; n < TaggedFiles; ++n) {
        const QByteArray bytes = taggedFile(n);
        const QString path = save(QStringLiteral("tagged_%1.mp3").arg(n, 4, 10, QLatin1Char('0')), bytes);
        taggedBytes += bytes.size();
        tagged << path;
        if (n % 2 == 0)
            v2only << path;
    }
    QStringList vbr;
    qint64 vbrBytes = 0;
    for (int n = 0; n < VbrFiles; ++n) {
        const QByteArray bytes = realisticFile(n);
        vbrBytes += bytes.size();
        vbr << save(QStringLiteral("vbr_%1.mp3").arg(n), bytes);
    }
    qint64 encodedFrames = 0;
    const QByteArray encoded = encoderFile(&encodedFrames);
    QStringList enc;
    if (!encoded.isEmpty())
        for (int n = 0; n < VbrFiles; ++n)
            enc << save(QStringLiteral("lame_%1.mp3").arg(n), encoded);

    std::printf("%d tagged files of %.0f kB (6 s at 128 kbit/s, ID3v2, every second one ID3v1 too)\n", TaggedFiles,
                double(taggedBytes) / TaggedFiles / 1e3);
    std::printf("%d files of 4 minutes at 44.1 kHz, padded frames, bit rate moving as an encoder's, no count frame: "
                "%.1f MB in all\n",
                VbrFiles, double(vbrBytes) / 1e6);
    if (enc.isEmpty())
        std::printf("LAME library not installed: no encoder output\n");
    else
        std::printf("%d files of LAME VBR output at 44.1 kHz without its count frame, 4 minutes each: %.1f MB in all\n",
                    VbrFiles, double(encoded.size()) * VbrFiles / 1e6);

    Mpg123 peer;
    const std::vector<double> tagTimes = timePasses(tagged, 0);
    const std::vector<double> v2Times = timePasses(v2only, 0);
    std::vector<double> vbrPeer, encPeer;
    const std::vector<double> vbrTimes =
        timePasses(vbr, RealisticFrames, peer.available() ? &peer : nullptr, &vbrPeer, long(RealisticFrames) * 1152);
    const std::vector<double> encTimes =
        enc.isEmpty() ? std::vector<double>()
                      : timePasses(enc, encodedFrames, peer.available() ? &peer : nullptr, &encPeer,
                                   long(encodedFrames) * 1152);
    if (tagTimes.empty() || v2Times.empty() || vbrTimes.empty() || (!enc.isEmpty() && encTimes.empty())
        || best(tagTimes) <= 0 || best(vbrTimes) <= 0) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }

    report("tagged files", "files/s", TaggedFiles, tagTimes, 20000);
    report("tagged files with an ID3v2 tag only", "files/s", double(v2only.size()), v2Times, 0);
    report("frame counting, realistic frames", "MB/s", double(vbrBytes) / 1e6, vbrTimes, 1000);
    reportPeer("the realistic frames", double(vbrBytes) / 1e6, vbrPeer);
    if (!encTimes.empty()) {
        report("frame counting, LAME output", "MB/s", double(encoded.size()) * VbrFiles / 1e6, encTimes, 1000);
        reportPeer("the LAME output", double(encoded.size()) * VbrFiles / 1e6, encPeer);
    }
    if (!peer.available())
        std::printf("mpg123 library not installed: no peer figure\n");
    return 0;
}

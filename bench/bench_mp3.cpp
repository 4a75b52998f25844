// The MP3 folder reader: how many tagged files a second the track list reads
// (frame header, duration and tag, as it does for each file of a folder),
// also for files with an ID3v2 tag only, and how fast it gets the lengths of
// long files, in MB of MP3 data a second:
//  - made-up files of changing bit rate without a count frame: 44.1 kHz
//    frames with padding bits and a bit rate that moves from frame to frame
//    as an encoder's does (the frames are counted);
//  - when the LAME library is installed, real encoder output: whole VBR files
//    with LAME's Xing frame (its count is checked and taken), the same audio
//    without it, the files cut in half, and twelve files joined end to end
//    (counted).
// Every file is written as an encoder writes it: its tag, then the frames in
// the small pieces the encoder hands out, one write each, the count frame
// written over the first frame at the end, then the ID3v1 tag; then it is
// synced and dropped from the page cache. The first pass over a set (the
// first action on it in this process) reads the files from the disk; the
// warm passes follow. When the mpg123 library is installed, its scan of the
// same files (without gapless trimming, so it counts frames) is the peer:
// timed in the same rounds, interleaved with ours and in turn first, its
// first pass too from the disk.

#include "model/Mp3Info.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int TaggedFiles = 1000;
constexpr int LongFiles = 8;
constexpr int JoinedFiles = 2;
constexpr int SongsJoined = 12;
constexpr int SongSeconds = 187; // 3:07
constexpr int Rounds = 5;

// MPEG-1 layer III bit rates; at 48 kHz a frame of bit-rate index i holds 3
// bytes per kbit/s and lasts 24 ms.
constexpr int Kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int Rates[3] = {44100, 48000, 32000};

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

// A file's bytes and the pieces an encoder writes them in: the tag, the
// frames as the encoder hands them out, the ID3v1 tag. `patch` (the count
// frame) is written over the bytes at `patchAt` at the end, as an encoder
// writes its count frame once it knows the count.
struct FileImage {
    QByteArray bytes;
    std::vector<int> pieces; // taken in turn, over and over, up to the end of the bytes
    qint64 patchAt = -1;
    QByteArray patch;
};

bool writeAll(int fd, const char *data, qint64 n, qint64 at)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, data, size_t(n), off_t(at));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= w;
        at += w;
    }
    return true;
}

// Writes the file piece by piece, syncs it and drops it from the page cache.
bool writeAsEncoder(const QString &path, const FileImage &f)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    qint64 at = 0;
    for (size_t k = 0; ok && at < f.bytes.size(); ++k) {
        const qint64 n = std::min<qint64>(std::max(1, f.pieces.at(k % f.pieces.size())), f.bytes.size() - at);
        ok = writeAll(fd, f.bytes.constData() + at, n, at);
        at += n;
    }
    if (ok && f.patchAt >= 0)
        ok = writeAll(fd, f.patch.constData(), f.patch.size(), f.patchAt);
    ok = ok && ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    return ::close(fd) == 0 && ok;
}

// Drops the files from the page cache, so the next read comes from the disk.
void dropFromCache(const QStringList &paths)
{
    for (const QString &p : paths) {
        const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// A file as a tagger leaves it: an ID3v2.3 tag with padding, 6 s of audio at
// 128 kbit/s, and for every second file an ID3v1 tag as well.
FileImage taggedFile(int n)
{
    const QByteArray frames = textFrame("TIT2", "Track number " + QByteArray::number(n))
                              + textFrame("TPE1", "The Bench Players") + textFrame("TALB", "Timings")
                              + textFrame("TYER", "2026") + textFrame("TCON", "(17)");
    FileImage f;
    f.bytes = id3v2(frames, 1024);
    f.pieces.push_back(int(f.bytes.size()));
    const QByteArray one = frame(9);
    for (int i = 0; i < 250; ++i) {
        f.bytes += one;
        f.pieces.push_back(int(one.size()));
    }
    if (n % 2) {
        f.bytes += id3v1("Track " + QByteArray::number(n));
        f.pieces.push_back(128);
    }
    return f;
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
// to one. The frame data is random, 0xFF bytes included. Written a frame at
// a time.
constexpr int RealisticFrames = 9190; // 1152 samples at 44.1 kHz: 240.07 s
FileImage realisticFile(int n)
{
    Random rnd{0x9E3779B97F4A7C15ull + quint64(n) * 7919};
    FileImage img;
    QByteArray &file = img.bytes;
    file = id3v2(textFrame("TIT2", "Long " + QByteArray::number(n)), 512);
    img.pieces.push_back(int(file.size()));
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
        img.pieces.push_back(length);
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
    file += id3v1("Long");
    img.pieces.push_back(128);
    return img;
}

// The frames of MPEG-1 layer III audio that lie wholly before `limit`,
// walked header by header from `from` (LAME's output has nothing between
// its frames).
qint64 framesWithin(const QByteArray &audio, qint64 from, qint64 limit)
{
    qint64 n = 0;
    const auto *p = reinterpret_cast<const uchar *>(audio.constData());
    for (qint64 at = from; at + 4 <= limit;) {
        if (p[at] != 0xFF || (p[at + 1] & 0xFE) != 0xFA)
            return -1;
        const int index = p[at + 2] >> 4, rate = (p[at + 2] >> 2) & 3;
        if (index == 0 || index == 15 || rate == 3)
            return -1;
        const int length = 144 * Kbps[index] * 1000 / Rates[rate] + ((p[at + 2] >> 1) & 1);
        if (at + length > limit)
            break;
        ++n;
        at += length;
    }
    return n;
}

// Real encoder output: LAME's VBR at 44.1 kHz of SongSeconds of made-up
// music (tones that come and go, noise bursts, a quiet second in ten), fed
// to the encoder 1152 samples at a time as its command-line tool does.
struct Song {
    QByteArray audio;        // as the encoder handed it out (its first frame a blank count frame)
    std::vector<int> pieces; // the pieces it handed out
    QByteArray countFrame;   // LAME's Xing frame, written over the first frame at the end
    qint64 frames = 0;       // the audio frames, without the count frame
};

struct Lame {
    Lame() : lib(QStringLiteral("mp3lame"), 0)
    {
        if (!lib.load())
            return;
        init = reinterpret_cast<void *(*)()>(lib.resolve("lame_init"));
        rate = reinterpret_cast<int (*)(void *, int)>(lib.resolve("lame_set_in_samplerate"));
        channels = reinterpret_cast<int (*)(void *, int)>(lib.resolve("lame_set_num_channels"));
        vbr = reinterpret_cast<int (*)(void *, int)>(lib.resolve("lame_set_VBR"));
        vbrQ = reinterpret_cast<int (*)(void *, int)>(lib.resolve("lame_set_VBR_q"));
        quality = reinterpret_cast<int (*)(void *, int)>(lib.resolve("lame_set_quality"));
        vbrTag = reinterpret_cast<int (*)(void *, int)>(lib.resolve("lame_set_bWriteVbrTag"));
        params = reinterpret_cast<int (*)(void *)>(lib.resolve("lame_init_params"));
        encode = reinterpret_cast<int (*)(void *, short *, int, unsigned char *, int)>(
            lib.resolve("lame_encode_buffer_interleaved"));
        flush = reinterpret_cast<int (*)(void *, unsigned char *, int)>(lib.resolve("lame_encode_flush"));
        tagFrame = reinterpret_cast<size_t (*)(void *, unsigned char *, size_t)>(lib.resolve("lame_get_lametag_frame"));
        close = reinterpret_cast<int (*)(void *)>(lib.resolve("lame_close"));
        ok = init && rate && channels && vbr && vbrQ && quality && vbrTag && params && encode && flush && tagFrame
             && close;
    }
    // Empty audio when the library is missing or fails.
    Song song(quint64 seed)
    {
        Song s;
        if (!ok)
            return s;
        void *gf = init();
        if (!gf)
            return s;
        rate(gf, 44100);
        channels(gf, 2);
        vbr(gf, 4); // the default VBR method
        vbrQ(gf, 2);
        quality(gf, 7);
        vbrTag(gf, 1);
        if (params(gf) < 0) {
            close(gf);
            return s;
        }
        constexpr int Rate = 44100, Block = 1152;
        Random rnd{seed};
        std::vector<short> pcm(size_t(2) * Block);
        std::vector<unsigned char> out(size_t(2) * Block + 7200);
        bool good = true;
        for (int i0 = 0; good && i0 < SongSeconds * Rate; i0 += Block) {
            for (int j = 0; j < Block; ++j) {
                const int i = i0 + j;
                const double t = double(i) / Rate;
                const int second = i / Rate;
                double v = 0;
                if (second % 10 != 7) { // one quiet second in ten
                    v += 0.3 * std::sin(2 * M_PI * 220 * (1 + (second + int(seed)) % 4) * t) * (0.5 + 0.5 * std::sin(t * 1.3));
                    v += 0.2 * std::sin(2 * M_PI * 330 * t + std::sin(t * 5));
                    if (second % 3 == 1) // a noisy stretch
                        v += 0.25 * (double(rnd.below(2001)) / 1000.0 - 1.0);
                }
                const short x = short(std::clamp(v, -1.0, 1.0) * 20000);
                pcm[size_t(2) * j] = x;
                pcm[size_t(2) * j + 1] = short(x * 3 / 4);
            }
            const int n = encode(gf, pcm.data(), Block, out.data(), int(out.size()));
            good = n >= 0;
            if (n > 0) {
                s.audio.append(reinterpret_cast<const char *>(out.data()), n);
                s.pieces.push_back(n);
            }
        }
        const int m = good ? flush(gf, out.data(), int(out.size())) : -1;
        if (m > 0) {
            s.audio.append(reinterpret_cast<const char *>(out.data()), m);
            s.pieces.push_back(m);
        }
        QByteArray tag(8192, '\0');
        const size_t t = m >= 0 ? tagFrame(gf, reinterpret_cast<unsigned char *>(tag.data()), size_t(tag.size())) : 0;
        close(gf);
        tag.truncate(qsizetype(t));
        if (m < 0 || tag.isEmpty() || tag.size() > s.audio.size())
            return {};
        s.countFrame = tag;
        s.frames = framesWithin(s.audio, tag.size(), s.audio.size());
        if (s.frames <= 0)
            return {};
        return s;
    }

    QLibrary lib;
    bool ok = false;
    void *(*init)() = nullptr;
    int (*rate)(void *, int) = nullptr;
    int (*channels)(void *, int) = nullptr;
    int (*vbr)(void *, int) = nullptr;
    int (*vbrQ)(void *, int) = nullptr;
    int (*quality)(void *, int) = nullptr;
    int (*vbrTag)(void *, int) = nullptr;
    int (*params)(void *) = nullptr;
    int (*encode)(void *, short *, int, unsigned char *, int) = nullptr;
    int (*flush)(void *, unsigned char *, int) = nullptr;
    size_t (*tagFrame)(void *, unsigned char *, size_t) = nullptr;
    int (*close)(void *) = nullptr;
};

// The mpg123 library, the peer: its length of a file, from a scan of every
// frame or (without the scan) from the file's count frame. Gapless trimming
// is turned off, so the length is frames x 1152.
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
    // The samples of the file; -1 on failure.
    long samples(const QString &path, bool scanned)
    {
        int err = 0;
        void *mh = make(nullptr, &err);
        if (!mh)
            return -1;
        param(mh, 2 /* add flags */, 0x20 /* quiet */, 0);
        param(mh, 13 /* remove flags */, 0x40 /* gapless */, 0);
        long n = -1;
        if (open(mh, QFile::encodeName(path).constData()) == 0) {
            if (!scanned || scan(mh) == 0)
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

// A set of files read in the same rounds.
struct FileSet {
    QString what;
    QStringList paths;
    std::vector<qint64> frames; // per file; 0: a tagged file of 6 s
    int source = -1;            // where the duration must come from; -1: any
    double amount = 0;          // files, or MB
    const char *unit = "files/s";
    double target = 0;
    bool peer = false;          // time the peer on it
    bool peerScans = true;      // the peer scans every frame (else it takes the count frame)
};

// Reads one file as the track list does; false when it does not read right:
// a tagged file must give 6 s; a long one its frame count, from the source asked for.
bool readAsTrackList(const QString &path, qint64 frames, int source)
{
    const std::unique_ptr<mp3::ByteSource> src = mp3::fileSource(path);
    const mp3::Mp3Header h = mp3::readMp3Header(*src);
    const mp3::Mp3Tag t = mp3::readId3Tag(*src);
    if (!h.valid || !t.found || h.MP3Duration.isEmpty())
        return false;
    if (source >= 0 && int(h.durationFrom) != source)
        return false;
    return frames > 0 ? h.frames == frames : h.MP3Duration == QLatin1String("00:06");
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double best(std::vector<double> v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

struct Timings {
    std::vector<double> ours, peer; // the first pass, then the warm passes, in seconds
    bool peerRight = true;          // the peer's lengths agreed with the frames (a count frame of a joined file may be one more)
};

// Our pass over the set, in seconds; negative when a file did not read right.
double ourPass(const FileSet &set)
{
    QElapsedTimer t;
    t.start();
    for (qsizetype k = 0; k < set.paths.size(); ++k)
        if (!readAsTrackList(set.paths.at(k), set.frames.at(size_t(k)), set.source)) {
            std::fprintf(stderr, "%s did not read right\n", qPrintable(set.paths.at(k)));
            return -1;
        }
    return double(t.nsecsElapsed()) / 1e9;
}

double peerPass(const FileSet &set, Mpg123 &peer, bool *right)
{
    QElapsedTimer t;
    t.start();
    for (qsizetype k = 0; k < set.paths.size(); ++k) {
        const long n = peer.samples(set.paths.at(k), set.peerScans);
        const qint64 frames = set.frames.at(size_t(k));
        *right = *right && n >= frames * 1152 && n <= (frames + SongsJoined) * 1152;
    }
    return double(t.nsecsElapsed()) / 1e9;
}

// The first pass of each from the disk (the files dropped from the page cache
// before each), then `Rounds` warm rounds, ours and the peer's in turn first.
Timings timeSet(const FileSet &set, Mpg123 *peer)
{
    Timings r;
    const bool withPeer = peer && set.peer;
    dropFromCache(set.paths);
    r.ours.push_back(ourPass(set));
    if (withPeer) {
        dropFromCache(set.paths);
        r.peer.push_back(peerPass(set, *peer, &r.peerRight));
    }
    for (int round = 1; round <= Rounds; ++round) {
        if (withPeer && round % 2 == 0)
            r.peer.push_back(peerPass(set, *peer, &r.peerRight));
        r.ours.push_back(ourPass(set));
        if (withPeer && round % 2 == 1)
            r.peer.push_back(peerPass(set, *peer, &r.peerRight));
    }
    if (std::any_of(r.ours.begin(), r.ours.end(), [](double t) { return t <= 0; }))
        r.ours.clear();
    return r;
}

// "first pass x, warm median y (best z)" for a rate of `amount` per second.
void report(const FileSet &set, const Timings &t)
{
    const std::vector<double> warm(t.ours.begin() + 1, t.ours.end());
    const double rate = set.amount / median(warm);
    std::printf("%s: first pass (from disk) %.0f %s, warm median %.0f %s of %d passes (best %.0f)",
                qPrintable(set.what), set.amount / t.ours.front(), set.unit, rate, set.unit, Rounds,
                set.amount / best(warm));
    if (set.target > 0)
        std::printf("; target at least %.0f: %s", set.target, rate >= set.target ? "met" : "MISSED");
    std::printf("\n");
    if (t.peer.empty())
        return;
    if (!t.peerRight) {
        std::printf("  peer mpg123 %s: its lengths differ, no comparison\n", set.peerScans ? "scan" : "length");
        return;
    }
    const std::vector<double> peerWarm(t.peer.begin() + 1, t.peer.end());
    std::printf("  peer mpg123 %s, same rounds: first pass (from disk) %.0f %s, warm median %.0f %s\n",
                set.peerScans ? "scan" : "length from the count frame", set.amount / t.peer.front(), set.unit,
                set.amount / median(peerWarm), set.unit);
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
    const auto save = [&](const QString &name, const FileImage &image) {
        const QString path = dir.filePath(name);
        if (!writeAsEncoder(path, image)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        return path;
    };

    std::vector<FileSet> sets;
    FileSet tagged{QStringLiteral("tagged files")}, v2only{QStringLiteral("tagged files with an ID3v2 tag only")};
    qint64 taggedBytes = 0;
    for (int n = 0; n < TaggedFiles; ++n) {
        const FileImage image = taggedFile(n);
        const QString path = save(QStringLiteral("tagged_%1.mp3").arg(n, 4, 10, QLatin1Char('0')), image);
        taggedBytes += image.bytes.size();
        tagged.paths << path;
        tagged.frames.push_back(0);
        if (n % 2 == 0) {
            v2only.paths << path;
            v2only.frames.push_back(0);
        }
    }
    tagged.amount = TaggedFiles;
    tagged.target = 20000;
    v2only.amount = double(v2only.paths.size());
    sets.push_back(tagged);
    sets.push_back(v2only);

    FileSet made{QStringLiteral("frame counting, made-up frames")};
    qint64 madeBytes = 0;
    for (int n = 0; n < LongFiles; ++n) {
        const FileImage image = realisticFile(n);
        madeBytes += image.bytes.size();
        made.paths << save(QStringLiteral("vbr_%1.mp3").arg(n), image);
        made.frames.push_back(RealisticFrames);
    }
    made.source = int(mp3::Mp3Header::CountedFrames);
    made.amount = double(madeBytes) / 1e6;
    made.unit = "MB/s";
    made.target = 1000;
    made.peer = true;
    sets.push_back(made);

    std::printf("%d tagged files of %.0f kB (6 s at 128 kbit/s, ID3v2, every second one ID3v1 too)\n", TaggedFiles,
                double(taggedBytes) / TaggedFiles / 1e3);
    std::printf("%d made-up files of 4 minutes at 44.1 kHz, padded frames, bit rate moving as an encoder's, no "
                "count frame: %.1f MB in all\n",
                LongFiles, made.amount);

    Lame lame;
    const Song songs[2] = {lame.song(12345), lame.song(67890)};
    if (songs[0].audio.isEmpty() || songs[1].audio.isEmpty()) {
        std::printf("LAME library not installed or failing: no encoder output\n");
    } else {
        const QByteArray v1 = id3v1("Encoded");
        const auto tagOf = [](int n) { return id3v2(textFrame("TIT2", "Encoded " + QByteArray::number(n)), 512); };
        // A whole file as LAME's tool writes it: tag, frames, count frame over the first one, ID3v1 tag.
        const auto wholeImage = [&](int n, bool withCount) {
            const Song &s = songs[n % 2];
            FileImage f;
            const QByteArray head = tagOf(n);
            f.pieces.push_back(int(head.size()));
            if (withCount) {
                f.bytes = head + s.audio + v1;
                f.pieces.insert(f.pieces.end(), s.pieces.begin(), s.pieces.end());
                f.patchAt = head.size();
                f.patch = s.countFrame;
            } else {
                // Without the count frame: the frames behind it, in the same pieces.
                f.bytes = head + s.audio.mid(s.countFrame.size()) + v1;
                f.pieces.push_back(s.pieces.front() - int(s.countFrame.size()));
                f.pieces.insert(f.pieces.end(), s.pieces.begin() + 1, s.pieces.end());
            }
            f.pieces.push_back(128);
            return f;
        };
        const auto written = [](const FileImage &f) {
            QByteArray b = f.bytes;
            if (f.patchAt >= 0)
                b.replace(f.patchAt, f.patch.size(), f.patch);
            return b;
        };
        FileSet whole{QStringLiteral("LAME VBR files with their Xing frame")};
        FileSet bare{QStringLiteral("frame counting, LAME VBR files without their Xing frame")};
        FileSet cut{QStringLiteral("frame counting, LAME VBR files with a Xing frame, cut in half")};
        FileSet joined{QStringLiteral("frame counting, %1 LAME VBR files with Xing frames joined").arg(SongsJoined)};
        qint64 wholeBytes = 0, bareBytes = 0, cutBytes = 0, joinedBytes = 0;
        for (int n = 0; n < LongFiles; ++n) {
            const Song &s = songs[n % 2];
            const FileImage w = wholeImage(n, true);
            wholeBytes += w.bytes.size();
            whole.paths << save(QStringLiteral("lame_%1.mp3").arg(n), w);
            whole.frames.push_back(s.frames);
            const FileImage b = wholeImage(n, false);
            bareBytes += b.bytes.size();
            bare.paths << save(QStringLiteral("lame_bare_%1.mp3").arg(n), b);
            bare.frames.push_back(s.frames);
            // An interrupted download: the first half of the file, no ID3v1 tag.
            FileImage c = w;
            c.bytes.truncate(c.bytes.size() / 2);
            cutBytes += c.bytes.size();
            cut.paths << save(QStringLiteral("lame_cut_%1.mp3").arg(n), c);
            const qsizetype head = tagOf(n).size();
            cut.frames.push_back(framesWithin(s.audio, s.countFrame.size(), c.bytes.size() - head));
        }
        for (int n = 0; n < JoinedFiles; ++n) {
            FileImage j;
            qint64 frames = 0;
            for (int k = 0; k < SongsJoined; ++k) {
                const FileImage w = wholeImage(n + k, true);
                j.bytes += written(w);
                j.pieces.insert(j.pieces.end(), w.pieces.begin(), w.pieces.end());
                frames += songs[(n + k) % 2].frames;
            }
            joinedBytes += j.bytes.size();
            joined.paths << save(QStringLiteral("lame_joined_%1.mp3").arg(n), j);
            joined.frames.push_back(frames);
        }
        whole.source = int(mp3::Mp3Header::CountFrame);
        whole.amount = double(whole.paths.size());
        whole.peer = true;
        whole.peerScans = false;
        for (FileSet *s : {&bare, &cut, &joined}) {
            s->source = int(mp3::Mp3Header::CountedFrames);
            s->unit = "MB/s";
            s->target = 1000;
            s->peer = true;
        }
        bare.amount = double(bareBytes) / 1e6;
        cut.amount = double(cutBytes) / 1e6;
        joined.amount = double(joinedBytes) / 1e6;
        sets.push_back(whole);
        sets.push_back(bare);
        sets.push_back(cut);
        sets.push_back(joined);
        std::printf("LAME VBR output at 44.1 kHz, two songs of %d:%02d (%lld and %lld frames): %d whole files (%.1f MB), "
                    "the same without the Xing frame, cut in half (%.1f MB), %d files of %d songs joined (%.1f MB)\n",
                    SongSeconds / 60, SongSeconds % 60, static_cast<long long>(songs[0].frames),
                    static_cast<long long>(songs[1].frames), LongFiles, double(wholeBytes) / 1e6,
                    double(cutBytes) / 1e6, JoinedFiles, SongsJoined, double(joinedBytes) / 1e6);
    }
    std::printf("files written in the pieces an encoder writes, synced and dropped from the page cache\n");

    Mpg123 peer;
    std::vector<Timings> timings;
    for (const FileSet &set : sets) {
        timings.push_back(timeSet(set, peer.available() ? &peer : nullptr));
        if (timings.back().ours.empty() || best(timings.back().ours) <= 0) {
            std::fprintf(stderr, "nothing was measured on %s\n", qPrintable(set.what));
            return 1;
        }
    }
    for (size_t k = 0; k < sets.size(); ++k)
        report(sets[k], timings[k]);
    if (!peer.available())
        std::printf("mpg123 library not installed: no peer figure\n");
    return 0;
}

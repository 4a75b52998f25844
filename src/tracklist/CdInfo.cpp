/*
 * Reads the track positions of a CD through libcdio and derives the disc id, the query words and
 * track lengths from them. Init opens the drive as a Disc, reads the raw frame numbers and passes
 * them to setToc, which checks them and fills the members QueryString reads later. CdTrackLength
 * opens the disc anew and uses none of those members.
 */
#include "tracklist/CdInfo.h"

#include "dialogs/DialogSeam.h"
#include "model/Strings.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <mutex>

namespace {

constexpr std::int32_t FramesPerSecond = 75;

void quietLog(cdio_log_level_t, const char *) {}

// The log handler belongs to the whole process, so it is set once, ahead of the first device call
// from either Disc or CdDrives.
void silenceLibcdio()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(quietLog); });
}

// An open disc, closed when it goes out of scope.
class Disc {
public:
    explicit Disc(const QString &drive)
    {
        silenceLibcdio();
        // An empty name leaves p null, so the disc counts as not opened.
        if (!drive.isEmpty())
            p = cdio_open(drive.toLocal8Bit().constData(), DRIVER_UNKNOWN);
    }
    ~Disc()
    {
        if (p)
            cdio_destroy(p);
    }
    // A copy would destroy the same handle a second time.
    Disc(const Disc &) = delete;
    Disc &operator=(const Disc &) = delete;
    explicit operator bool() const { return p != nullptr; }

    // Absolute start frames of the tracks (pre-gap included) and the lead-out;
    // false when the table cannot be read.
    bool read(QVector<std::int32_t> &starts, std::int32_t &leadOut) const
    {
        if (!p)
            return false;
        const track_t first = cdio_get_first_track_num(p);
        const track_t count = cdio_get_num_tracks(p);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 || count > 99)
            return false;
        starts.clear();
        // Numbering begins at the disc's first track, which need not be 1.
        for (int i = 0; i < count; ++i) {
            const lba_t lba = cdio_get_track_lba(p, track_t(first + i));
            if (lba == CDIO_INVALID_LBA)
                return false;
            starts.append(std::int32_t(lba));
        }
        const lba_t lo = cdio_get_track_lba(p, CDIO_CDROM_LEADOUT_TRACK);
        if (lo == CDIO_INVALID_LBA)
            return false;
        leadOut = std::int32_t(lo);
        return true;
    }

private:
    CdIo_t *p = nullptr;
};

// Splits a frame count: 15020 frames are 200 seconds and 20 frames, so Min 3, Sec 20, Frame 20.
// Frames stays 0 for the caller to fill.
TocEntry entryOf(std::int32_t frames)
{
    TocEntry e;
    e.Frame = frames % FramesPerSecond;
    const std::int32_t seconds = frames / FramesPerSecond;
    e.Sec = seconds % 60;
    e.Min = seconds / 60;
    return e;
}

} // namespace

QString PadLeftZero(const QString &s, int width)
{
    if (s.size() < width)
        return QString(width - s.size(), QLatin1Char('0')) + s;
    return s;
}

int CddbDigitSum(std::int32_t seconds)
{
    int sum = 0;
    // Takes the digits from the right: 185 gives 5 + 8 + 1 = 14.
    for (std::int32_t n = seconds < 0 ? -seconds : seconds; n > 0; n /= 10)
        sum += int(n % 10);
    return sum;
}

clsCdInfo::clsCdInfo() = default;
clsCdInfo::~clsCdInfo() = default;

QString clsCdInfo::DiscID() const { return mCdDiscID; }

int clsCdInfo::ErrorCode() const { return mError; }

void clsCdInfo::Init(const QString &Drive)
{
    mError = 0;
    mDrive = Drive;
    Disc disc(Drive);
    if (!disc) {
        mError = -1;
        return;
    }
    QVector<std::int32_t> starts;
    std::int32_t leadOut = 0;
    // -2 covers both a table that cannot be read and one that setToc refuses.
    if (!disc.read(starts, leadOut) || !setToc(starts, leadOut))
        mError = -2;
}

bool clsCdInfo::setToc(const QVector<std::int32_t> &trackStarts, std::int32_t leadOut)
{
    const int count = int(trackStarts.size());
    if (count < 1 || count > 99)
        return false;
    // Starting at -1 lets a first track at frame 0 pass, while a repeated position fails.
    std::int32_t previous = -1;
    for (std::int32_t s : trackStarts) {
        if (s < 0 || s <= previous)
            return false;
        previous = s;
    }
    // The lead-out lies behind the last track; the id holds the length in
    // four hex digits, far more than any disc plays.
    if (leadOut <= previous || leadOut > 0xFFFF * FramesPerSecond)
        return false;

    QVector<TocEntry> toc;
    toc.reserve(count + 2);
    int checksum = 0;
    for (std::int32_t s : trackStarts) {
        TocEntry e = entryOf(s);
        e.Frames = (e.Min * 60 + e.Sec) * FramesPerSecond + e.Frame;
        checksum += CddbDigitSum(e.Min * 60 + e.Sec);
        toc.append(e);
    }
    toc.append(entryOf(leadOut)); // its Frames stays 0
    toc.append(TocEntry{});

    const TocEntry &lo = toc[count];
    // Both ends are cut to whole seconds before subtracting: from frame 182 to 15000 is 200 - 2 =
    // 198, though the frame difference alone would give 197.
    const std::int32_t length = (lo.Min * 60 + lo.Sec) - (toc[0].Min * 60 + toc[0].Sec);

    mTOC = toc;
    mTrackCount = count;
    mLength = length;
    // Tracks at 150 and 15000 with the lead-out at 30000 start at seconds 2 and 200: checksum 4,
    // length 398 (hex 18e), count 2, id "04018e02".
    mCdDiscID = (PadLeftZero(QString::number(checksum % 255, 16), 2)
                 + PadLeftZero(QString::number(length, 16), 4)
                 + PadLeftZero(QString::number(count, 16), 2))
                    .toLower();
    mHaveToc = true;
    return true;
}

QString clsCdInfo::QueryString() const
{
    if (!mHaveToc) {
        seam::MsgBox(ResString(1150), seam::vbExclamation, ResString(1100));
        return QString();
    }
    QStringList words{QStringLiteral("cddb"), QStringLiteral("query"), mCdDiscID, QString::number(mTrackCount)};
    for (int i = 0; i < mTrackCount; ++i)
        words.append(QString::number(mTOC[i].Frames));
    // The last word is the lead-out's absolute second, not mLength: 400 in a disc with its
    // lead-out at 30000.
    words.append(QString::number(mTOC[mTrackCount].Min * 60 + mTOC[mTrackCount].Sec));
    return words.join(QLatin1Char('+'));
}

QStringList CdDrives()
{
    silenceLibcdio();
    QStringList out;
    char **list = cdio_get_devices(DRIVER_DEVICE);
    if (!list)
        return out;
    for (char **d = list; *d; ++d)
        out.append(QString::fromLocal8Bit(*d));
    // The names were copied into QStrings above, so the list can go.
    cdio_free_device_list(list);
    return out;
}

QString CdTrackLength(const QString &Drive, int Track)
{
    Disc disc(Drive);
    QVector<std::int32_t> starts;
    std::int32_t leadOut = 0;
    if (!disc || !disc.read(starts, leadOut))
        return QString();
    if (Track < 1 || Track > starts.size())
        return QString();
    // Track counts from 1 and starts from 0, so starts[Track] is the next track's start; the last
    // track ends at the lead-out. From 150 to 15000 is 198 seconds, "03:18".
    const std::int32_t end = Track < starts.size() ? starts[Track] : leadOut;
    const std::int32_t seconds = (end - starts[Track - 1]) / FramesPerSecond;
    // Disc::read does not check that positions rise, so the difference can be negative.
    if (seconds < 0)
        return QString();
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

#pragma once
// Table of contents of an audio CD and its CD database disc id.
//
// A drive is named by its device path ("/dev/sr0") or by a CD image that
// libcdio opens (a ".cue" sheet whose ".bin" lies beside it). The disc id and
// the query words follow the CDDB rules: the checksum is the sum of the
// decimal digits of every track's start in whole seconds (absolute disc time,
// the 2-second pre-gap included), the length is the lead-out minus the first
// track's start in whole seconds, and the id is
// (checksum mod 255) << 24 | length << 8 | track count, in lower-case hex.

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// One position on the disc.
struct TocEntry {
    std::int32_t Min = 0;
    std::int32_t Sec = 0;
    std::int32_t Frame = 0;  // 75 frames per second
    std::int32_t Frames = 0; // the whole position in frames
};

class clsCdInfo {
public:
    clsCdInfo();
    ~clsCdInfo();
    clsCdInfo(const clsCdInfo &) = delete;
    clsCdInfo &operator=(const clsCdInfo &) = delete;

    // "(unavailable)" until a table of contents was read, then 8 hex digits.
    QString DiscID() const;
    // The last device error (0 none; -1 the drive could not be opened, -2 the
    // table could not be read).
    int ErrorCode() const;
    // Reads the disc in `Drive`. Reports nothing; DiscID tells the outcome.
    void Init(const QString &Drive);
    // "cddb+query+<id>+<count>+<offsets...>+<seconds>"; "" with a message
    // box ("CD unit not ready!") when no table of contents was read.
    QString QueryString() const;

    // The table from its raw values: the absolute start frame of every track
    // (pre-gap included) and the lead-out frame. False (and nothing changed)
    // for no tracks, more than 99, or positions that do not rise.
    bool setToc(const QVector<std::int32_t> &trackStarts, std::int32_t leadOut);

    int trackCount() const { return mTrackCount; }
    // Whole playing seconds of the disc.
    std::int32_t length() const { return mLength; }
    // Entries 0..count-1 the track starts, entry count the lead-out.
    const QVector<TocEntry> &toc() const { return mTOC; }

private:
    int mError = 0;
    QString mCdDiscID = QStringLiteral("(unavailable)");
    QString mDrive;
    int mTrackCount = 0;
    std::int32_t mLength = 0;
    QVector<TocEntry> mTOC;
    bool mHaveToc = false;
};

// `s` padded on the left with "0" to `width`; a longer text comes back unchanged.
QString PadLeftZero(const QString &s, int width);

// The CDDB checksum of one track start: the sum of the decimal digits of `seconds`.
int CddbDigitSum(std::int32_t seconds);

// The CD drives of the system (device paths), in the order libcdio reports them.
QStringList CdDrives();

// The playing length of track `Track` (from 1) as "mm:ss"; "" when the drive
// cannot be opened or the disc has no such track.
QString CdTrackLength(const QString &Drive, int Track);

#pragma once
// Reads what the MP3 track list shows for one file: the texts of its tag
// (title, artist, album, year, comment, genre) and the data of its first MPEG
// audio frame, from which the playing time follows.
//
// Tags: an ID3v1 tag at the end of the file wins; otherwise the text frames of
// an ID3v2 tag (versions 2.2, 2.3 and 2.4) at its start. ID3v2 texts are
// decoded by their encoding byte (Latin-1 read as Windows-1252, UTF-16 with a
// byte-order mark, UTF-16BE, UTF-8). ID3v1 texts are Windows-1252, unless
// every field of the tag is valid UTF-8 and one at least holds a character of
// more than one byte (as some taggers write them): then they are UTF-8. Of an
// ID3v2 tag the first 16 MB at most are read (pictures come after the texts).
//
// Audio: the first MPEG audio frame after any ID3v2 tag (found by its sync
// word and checked against the frame that follows it). The duration comes
// from, in this order:
//  - the frame count of a Xing, Info or VBRI frame (a count frame), when the
//    first frame is one and its count agrees with the audio that is there:
//    its byte count, when it gives one, with the bytes from the count frame
//    to the end of the audio (the ID3v2 and ID3v1 tags may be counted in,
//    8 KiB either way); without one, the frame lengths against those bytes
//    (audio of up to 1 MiB is counted; longer audio by the mean length of a
//    sample of frames taken as below: exact for one bit rate, 20 % either
//    way for changing rates). A count that does not agree (a file cut
//    short, files joined end to end each with its own count frame) makes
//    the file one to count, below;
//  - without a count frame, the audio bytes at the first frame's bit rate,
//    when the file is of one bit rate: the first 32 frames and 3 frames at
//    each of 32 places spread over the audio (each shifted within its
//    stretch by another fraction) all have the first frame's bit rate, and a
//    frame is found at every place (audio of up to 1 MiB is counted);
//  - otherwise the frames counted by walking the frame headers from the first
//    frame to the end of the audio (an ID3v1 tag or the end of the file; a
//    frame cut short by it is not counted; count frames hold no audio and
//    are not counted). Bytes where no frame of the same format starts are
//    passed over: an ID3v2 tag by its size (files joined end to end),
//    anything else up to the next frame of the same format that is followed
//    by another one (damage).
//
// Every length read from a file is checked against the file's size: a file
// never makes the reader read outside it or allocate more than its size.
// Only regular files are read (no folders, pipes or devices).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace mp3 {

// The bytes the reader works on: a file, or a buffer (tests, fuzzing).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The number of bytes; -1 when the source cannot be read at all.
    virtual qint64 size() const = 0;
    // Up to `len` bytes from `offset` (fewer at the end). A read that fails
    // gives fewer bytes than asked for.
    virtual QByteArray read(qint64 offset, qint64 len) = 0;
    // The `len` bytes from `offset` in place (a buffer or a mapped file),
    // valid while the source lives; nullptr when the source has no such view
    // or the range is not inside it (read() then serves).
    virtual const uchar *view(qint64 /*offset*/, qint64 /*len*/) { return nullptr; }
};

// A buffer in memory (the bytes are not copied; keep them alive).
std::unique_ptr<ByteSource> bufferSource(const QByteArray &bytes);
// A regular file, opened for reading; size() is -1 when it cannot be opened
// or is not a regular file.
std::unique_ptr<ByteSource> fileSource(const QString &path);

// The tag texts of one file.
struct Mp3Tag {
    enum Kind { None, V1, V2 };

    QString ID3Title;
    QString ID3Artist;
    QString ID3Album;
    QString ID3Year;
    QString ID3Comment; // ID3v1 only
    QString ID3Genre;
    Kind kind = None;
    bool readable = true; // false: the file could not be opened or read
    bool found = false;   // a title that is not blank (an ID3v1 title of NUL bytes counts)
};

// The data of the first audio frame, the file size and the duration.
struct Mp3Header {
    QString MP3Layer;       // "1", "2", "3"
    QString MP3SampleRate;  // in Hz, "44100" ...
    QString MP3Bitrate;     // kbit/s, whole number (average for a counted VBR file)
    QString MP3ChannelMode; // "Stereo", "Joint stereo", "Dual Channel", "Mono"
    QString MP3Version;     // "1", "2", "2.5"
    QString MP3Emphasis;    // "No", "50/15", "-?-", "CITT j. 17"
    QString MP3FileSize;    // bytes, decimal
    QString MP3Duration;    // "mm:ss" (at least two minute digits); "" when no frame was found
    bool readable = true;   // false: the file could not be opened or read
    bool valid = false;     // an audio frame was found
    qint64 frameOffset = -1; // where the first frame starts
    double seconds = 0;     // the unrounded duration
    // Where the duration comes from.
    enum Source { NoDuration, BitRate, CountFrame, CountedFrames };
    Source durationFrom = NoDuration;
    qint64 frames = -1;     // the frames of a count frame or counted (without count frames); -1 for the bit-rate estimate
};

// The tag of a file. A file that cannot be read gives readable = false; an
// empty file, or one without a tag, gives kind None.
Mp3Tag ReadID3Tag(const QString &path);
Mp3Tag readId3Tag(ByteSource &src);

// The first audio frame and the duration of a file.
Mp3Header ReadMP3Header(const QString &path);
Mp3Header readMp3Header(ByteSource &src);

// The decimal length of the file in bytes; "" for an empty path or a file
// that cannot be found.
QString GetFileSizeText(const QString &path);

// Two upper-case hexadecimal digits per byte, in order (00 0F 76 -> "000F76").
QString BytesToHex(const QByteArray &bytes);

// The 148 genre names of the ID3v1 genre numbers 0..147.
const QStringList &GenreNames();
// The genre of a genre number; "" outside 0..147.
QString GenreName(int n);
// The genre of an ID3v2 content-type text: "(17)", "(17)Rock" and "17" give
// the name of number 17; "(RX)" and "(CR)" give "Remix" and "Cover"; "((text"
// gives "(text"; any other text is the genre itself.
QString GenreOfContentType(const QString &text);

// Playing time "m:ss" with at least two minute digits, the seconds rounded
// halves to even: 250 -> "04:10", 119.6 -> "02:00", 7525 -> "125:25".
QString FormatDuration(double seconds);

// `s` without the blanks at its end (the fixed-width fields of a tag are
// padded with them).
QString WithoutTrailingBlanks(QString s);

} // namespace mp3

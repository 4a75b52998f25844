// The MP3 tag and frame-header reader on files built byte by byte.

#include "model/Mp3Info.h"

#include "Mp3Fixtures.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <sys/stat.h>

using namespace mp3;
using namespace mp3fix;

namespace {
// A buffer that can only be read, not viewed, and counts what was read.
class CountingSource final : public ByteSource {
public:
    // Takes no copy of the buffer, so the array passed in has to outlive the source. The tests
    // pass a named local such as file, which does; a temporary would leave the reference dangling.
    explicit CountingSource(const QByteArray &b) : bytes(b) {}
    qint64 size() const override { return bytes.size(); }
    // Serves the part of the request that lies inside the buffer. A negative offset, a length of
    // zero or less, or an offset at or past the end gives an empty array and adds nothing to the
    // counter.
    QByteArray read(qint64 offset, qint64 len) override
    {
        if (offset < 0 || len <= 0 || offset >= bytes.size())
            return {};
        // Clamped at the end: with 1000 bytes, read(900, 200) gives the last 100. The 64-bit min
        // keeps both arguments of one type.
        const QByteArray part = bytes.mid(offset, std::min<qint64>(len, bytes.size() - offset));
        // Counts the bytes handed out, not the bytes asked for, and counts a byte again if it is
        // read again. The total can therefore pass the file's size.
        bytesRead += part.size();
        return part;
    }
    qint64 bytesRead = 0;

private:
    const QByteArray &bytes;
};

// Runs the tag reader on bytes in memory, so the table rows need no file on disk. Reading by path
// through ReadID3Tag is compared with this in fileAndBufferAgree().
Mp3Tag tagOf(const QByteArray &bytes)
{
    auto src = bufferSource(bytes);
    return readId3Tag(*src);
}

// MPEG-1 layer III at 44.1 kHz, joint stereo: `count` frames whose bit rate
// index runs through `indexes` in turn, each padded as an encoder pads: when
// the fractions of a byte left over so far add up to one.
QByteArray padded44(const QList<int> &indexes, int count)
{
    // Bit rates in kbit/s by the index in the frame header: 9 is 128, 14 is 320. Index 0 is the
    // free format, which gives no frame length, so callers pass 1 to 14.
    static const int kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    QByteArray b;
    qint64 rest = 0;
    for (int n = 0; n < count; ++n) {
        const int index = indexes.at(n % indexes.size());
        // Frame length in units of 1/44100 byte, kept whole so that no rounding error builds up.
        // For index 9 this is 18432000, which is 417 bytes and a rest of 42300.
        const qint64 exact = 144LL * kbps[index] * 1000;
        rest += exact % 44100;
        // At 128 kbit/s the first frame leaves 42300, below 44100, so it gets no padding. The
        // second brings the rest to 84600, so it is padded to 418 bytes and 40500 carries over.
        const int padding = rest >= 44100 ? 1 : 0;
        rest -= padding * 44100;
        // The fields are version bits (3 is MPEG-1), layer bits (1 is layer III), bit rate index,
        // sample rate index (0 is 44100 Hz here), channel mode and emphasis.
        const Format f{3, 1, index, 0, 1, 0};
        QByteArray one = header(f, padding);
        // The four header bytes are part of the frame length, hence the minus 4. The filler 0x55
        // holds no 0xFF byte, so the frame's body can't be taken for the start of another frame.
        one.append(QByteArray(int(exact / 44100) + padding - 4, char(0x55)));
        b.append(one);
    }
    return b;
}

// The seven rates average 192 kbit/s, and the first frame is at 320. An estimate from that first
// frame is therefore clearly too short.
QByteArray paddedVbr(int count) { return padded44({14, 9, 11, 5, 13, 10, 12}, count); }
// Lower rates, 107 kbit/s on average.
QByteArray lowVbr(int count) { return padded44({9, 5, 7, 10, 6, 8}, count); }

// `frames` frames of `make`, and half of the frame after them: a file cut off
// in the middle of a frame.
QByteArray cutAfter(QByteArray (*make)(int), int frames)
{
    // Relies on make being repeatable: the first frames of make(frames + 1) must be the same bytes
    // as make(frames). The size of the shorter run is then the place where the extra frame starts,
    // and half of that frame is kept.
    const QByteArray one = make(frames + 1);
    const qsizetype whole = make(frames).size();
    return one.left(whole + (one.size() - whole) / 2);
}

// 44.1 kHz joint stereo at 128 kbit/s: the format of the count frames below.
const Format kJoint44{3, 1, 9, 0, 1, 0};
// Length of an unpadded frame of that format: 144 * 128000 / 44100 is 417.96, cut to 417.
constexpr int kJoint44Length = 417;

// A Xing frame for `audio` of `frames` frames, its byte count taking in the
// count frame (as encoders count), and the audio.
QByteArray withXing(const QByteArray &audio, int frames)
{
    // The frame count leaves out the count frame itself, while the byte count takes in its 417
    // bytes. Both follow from the arguments, so the audio passed in must hold exactly the given
    // number of frames.
    return xingFrame(kJoint44, kJoint44Length, quint32(frames), kJoint44Length + audio.size()) + audio;
}

// The whole-number average bit rate of `frames` 44.1 kHz frames of `bytes` in all.
QString averageKbps(const QByteArray &audio, int frames)
{
    // Each frame is 1152 samples, so the time is frames * 1152 / 44100 seconds. The audio must be
    // passed without tags or a count frame, or the average comes out too high.
    return QString::number(std::nearbyint(audio.size() * 8.0 / (frames * 1152 / 44100.0) / 1000));
}

// `count` frames at 256 kbit/s, except the first 32 and 16 frames around
// each quarter of the audio (from 300 bytes before it), which are at 32
// kbit/s: a file made to look like 32 kbit/s throughout to a reader that
// samples the first frames and a few at each quarter.
QByteArray quarterPointTrap(int count)
{
    QByteArray b;
    qint64 span = 0;
    for (int round = 0; round < 4; ++round) { // the quarters move as the file takes shape
        // The marks start afresh in each round, or quiet stretches from an earlier guess at the
        // size would pile up. The first 32 frames are quiet in all four rounds.
        QList<bool> quiet(count, false);
        for (int n = 0; n < 32; ++n)
            quiet[n] = true;
        qint64 at = 0;
        int k = 1;
        for (int n = 0; n < count && k <= 3; ++n) {
            const qint64 quarter = span * k / 4;
            // Unpadded lengths at 44.1 kHz: 144 * 32000 / 44100 gives 104 bytes and 144 * 256000 /
            // 44100 gives 835.
            const int length = quiet[n] ? 104 : 835;
            // The first frame that ends beyond 300 bytes before the quarter starts the quiet
            // stretch of 16. In the first round span is still 0, so no quarter is marked and only
            // the opening frames are quiet.
            if (at + length > quarter - 300 && span > 0) {
                // The bound by count keeps a stretch near the end of a short file inside the list.
                for (int m = n; m < std::min(count, n + 16); ++m)
                    quiet[m] = true;
                ++k;
            }
            at += length;
        }
        b.clear();
        qint64 rest = 0;
        for (int n = 0; n < count; ++n) {
            // Index 1 is 32 kbit/s and index 13 is 256. The padding below carries the rest across
            // both rates, as padded44() does.
            const int index = quiet[n] ? 1 : 13;
            const qint64 exact = 144LL * (quiet[n] ? 32 : 256) * 1000;
            rest += exact % 44100;
            const int padding = rest >= 44100 ? 1 : 0;
            rest -= padding * 44100;
            QByteArray one = header(Format{3, 1, index, 0, 1, 0}, padding);
            one.append(QByteArray(int(exact / 44100) + padding - 4, char(0x55)));
            b.append(one);
        }
        // The size with padding, which the next round takes its quarters from. The bytes of the
        // last round are the ones returned.
        span = b.size();
    }
    return b;
}

// Runs the frame reader on bytes in memory. Several tests set its result against that of a
// CountingSource, which takes the reader through its chunked path.
Mp3Header headerOf(const QByteArray &bytes)
{
    auto src = bufferSource(bytes);
    return readMp3Header(*src);
}

// A few frames of audio to go with a tag.
QByteArray someAudio() { return audio(cbr128(), Cbr128FrameLength, 4 * Cbr128FrameLength); }
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name then runs once for each row, fetching its columns by name. The class has no
// fields, so tests pass nothing to one another and can run alone or in any order.
class Mp3InfoTest : public QObject {
    Q_OBJECT

private slots:
    void genreList()
    {
        // The positions are the genre numbers stored in tags, so a name added or moved shifts the
        // meaning of the numbers after it. The spellings compared below are pinned letter for
        // letter, the odd ones included.
        const QStringList &g = GenreNames();
        QCOMPARE(g.size(), 148);
        QCOMPARE(g.at(0), QStringLiteral("Blues"));
        QCOMPARE(g.at(17), QStringLiteral("Rock"));
        QCOMPARE(g.at(67), QStringLiteral("Phychedelic"));
        QCOMPARE(g.at(117), QStringLiteral("power Ballad"));
        QCOMPARE(g.at(140), QStringLiteral("Comteporary Christian"));
        QCOMPARE(g.at(147), QStringLiteral("Synth Pop"));
        QVERIFY(!g.at(133).isEmpty());
        for (const QString &name : g)
            QVERIFY2(!name.isEmpty() && name == name.trimmed(), qPrintable(name));
        // Numbers outside 0 to 147 give an empty name instead of an index past the list: one
        // below, the first above, and 255, the highest a tag's genre byte can hold.
        QCOMPARE(GenreName(-1), QString());
        QCOMPARE(GenreName(148), QString());
        QCOMPARE(GenreName(255), QString());
    }

    void bytesToHex()
    {
        // The length is given because the array starts with a NUL byte, where a plain C string
        // would end. Each byte makes two upper-case digits, so 0x0F keeps its leading zero.
        QCOMPARE(BytesToHex(QByteArray("\x00\x0F\x76", 3)), QStringLiteral("000F76"));
        QCOMPARE(BytesToHex(QByteArray("\xFF\xab", 2)), QStringLiteral("FFAB"));
        QCOMPARE(BytesToHex(QByteArray()), QString());
    }

    void duration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("250 s") << 250.0 << "04:10";
        // Rounding has to come before the split into minutes and seconds: 119.6 becomes 120 and
        // then 02:00. Split first, the seconds part of 59.6 would round to 60.
        QTest::newRow("119.6 s rounds up") << 119.6 << "02:00";
        QTest::newRow("59.4 s rounds down") << 59.4 << "00:59";
        QTest::newRow("7 s") << 7.0 << "00:07";
        // Minutes run on past 59 and past two digits, with no hours field: 7502 is 125 * 60 + 2.
        QTest::newRow("over 100 minutes") << 7502.0 << "125:02";
        // A tie goes to the even second, so 2.5 gives 2 and 3.5 gives 4. Rounding halves up would
        // fail this row and pass the next.
        QTest::newRow("half to even, down") << 2.5 << "00:02";
        QTest::newRow("half to even, up") << 3.5 << "00:04";
        QTest::newRow("zero") << 0.0 << "00:00";
        // A value that is no duration gives an empty text, which stays distinct from the 00:00 of
        // a true zero.
        QTest::newRow("not a number") << std::nan("") << "";
        QTest::newRow("negative") << -1.0 << "";
        QTest::newRow("infinite") << HUGE_VAL << "";
    }
    void duration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(FormatDuration(seconds), text);
    }

    void contentType_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("genre");
        QTest::newRow("(0)") << "(0)" << "Blues";
        QTest::newRow("(17)") << "(17)" << "Rock";
        QTest::newRow("bare number keeps all digits") << "17" << "Rock";
        QTest::newRow("bare 0") << "0" << "Blues";
        // When the number in parentheses is known, its name is the result and the text after it is
        // dropped.
        QTest::newRow("number and refinement") << "(17)Rock & more" << "Rock";
        QTest::newRow("plain text") << "Shoegaze" << "Shoegaze";
        QTest::newRow("unknown number") << "(200)" << "";
        // A number outside the list falls back to the text behind it; the row above has no such
        // text and ends up empty.
        QTest::newRow("unknown number with text") << "(200)Custom" << "Custom";
        // 148 is the first number past the list. A bare number is still taken as a number, so it
        // gives no genre instead of showing its digits.
        QTest::newRow("bare unknown number") << "148" << "";
        QTest::newRow("remix") << "(RX)" << "Remix";
        QTest::newRow("cover") << "(CR)" << "Cover";
        // A doubled opening parenthesis marks text that itself starts with one, so a single one is
        // removed and the rest stays as written.
        QTest::newRow("escaped paren") << "((Live)" << "(Live)";
        // Without the closing parenthesis this is no genre number, and the value is kept as plain
        // text.
        QTest::newRow("unclosed paren") << "(17" << "(17";
        QTest::newRow("empty") << "" << "";
        // So many digits are not taken for a genre number, although their value would be 17; the
        // whole text stays.
        QTest::newRow("long number") << "(00000000000017)" << "(00000000000017)";
    }
    void contentType()
    {
        QFETCH(QString, value);
        QFETCH(QString, genre);
        QCOMPARE(GenreOfContentType(value), genre);
    }

    void v1Tags_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<bool>("found");

        // Some real frames stand ahead of the tag in most rows, because an ID3v1 tag is found by
        // its place in the last 128 bytes.
        const QByteArray a = someAudio();
        QTest::newRow("blank filled") << a + id3v1("Song", "Band", "Record", "1999", "nice", 17) << "Song" << "Band"
                                      << "Record" << "1999" << "nice" << "Rock" << true;
        QTest::newRow("NUL filled") << a + id3v1("Song", "Band", "Record", "1999", "nice", 0, '\0') << "Song"
                                    << "Band" << "Record" << "1999" << "nice" << "Blues" << true;
        // Blanks at the end of a field are filling and are removed; those in front and between
        // words belong to the text.
        QTest::newRow("inner blanks stay, leading blanks stay")
            << a + id3v1("  My  Song  ", "A B") << "  My  Song" << "A B" << "" << "" << "" << "" << true;
        // A text of 30 characters fills its field with no blank or NUL behind it, so the field's
        // width has to end it.
        QTest::newRow("full 30 characters") << a + id3v1(QByteArray(30, 'x'), QByteArray(30, 'y'))
                                            << QString(30, QLatin1Char('x')) << QString(30, QLatin1Char('y')) << ""
                                            << "" << "" << "" << true;
        QTest::newRow("genre 255 gives none") << a + id3v1("T", {}, {}, {}, {}, 255) << "T" << "" << "" << "" << ""
                                              << "" << true;
        QTest::newRow("genre 67") << a + id3v1("T", {}, {}, {}, {}, 67) << "T" << "" << "" << "" << ""
                                  << "Phychedelic" << true;
        QTest::newRow("genre 147") << a + id3v1("T", {}, {}, {}, {}, 147) << "T" << "" << "" << "" << ""
                                   << "Synth Pop" << true;
        QTest::newRow("genre 148 gives none") << a + id3v1("T", {}, {}, {}, {}, 148) << "T" << "" << "" << "" << ""
                                              << "" << true;
        // A title of nothing but blanks counts as no tag found, even though the artist is still
        // reported.
        QTest::newRow("blank title") << a + id3v1("", "Band") << "" << "Band" << "" << "" << "" << "" << false;
        // A title of NUL bytes is a title that was found; the other fields show.
        QTest::newRow("NUL title") << a + id3v1("", "Band", {}, {}, {}, 255, '\0') << "" << "Band" << "" << ""
                                   << "" << "" << true;
        QTest::newRow("NUL title, every other field")
            << a + id3v1("", "Band", "Record", "1999", "nice", 17, '\0') << "" << "Band" << "Record" << "1999"
            << "nice" << "Rock" << true;
        QTest::newRow("blanks, then NUL") << a + id3v1(QByteArray("  ") + QByteArray(28, '\0'), "Band") << ""
                                          << "Band" << "" << "" << "" << "" << true;
        // NUL filling matters here: ID3v1.1 is told by a NUL at byte 125 with a value other than
        // zero at byte 126.
        QByteArray v11 = id3v1("T", {}, {}, {}, "comment", 1, '\0');
        // Byte 126 is the last of the 30 comment bytes (97 to 126). Here it is a number and must
        // not show up as a character of the comment.
        v11[126] = char(7); // track number of ID3v1.1
        QTest::newRow("v1.1 track number") << a + v11 << "T" << "" << "" << "" << "comment" << "Classic Rock"
                                           << true;
        // The 0xE9 is followed by a blank, so the bytes are not valid UTF-8 and are read as
        // Windows-1252. There 0x80 is the euro sign and 0x93 and 0x94 are curly quotes, which
        // plain Latin-1 would turn into control characters.
        QTest::newRow("Windows-1252") << a + id3v1("Caf\xE9 \x80 \x93x\x94") << QStringLiteral("Café € “x”") << ""
                                      << "" << "" << "" << "" << true;
        // Fields written in UTF-8 by some taggers.
        QTest::newRow("UTF-8") << a + id3v1("\xC3\x87" "a va, M\xC3\xBCller", "Bj\xC3\xB6rk", "\xE2\x82\xAC 5", "1999")
                               << QStringLiteral("Ça va, Müller") << QStringLiteral("Björk") << QStringLiteral("€ 5")
                               << "1999" << "" << "" << true;
        // Plain ASCII reads the same in both encodings, so one field with a complete UTF-8
        // character is enough to settle the choice.
        QTest::newRow("UTF-8 in one field, the others ASCII")
            << a + id3v1("Plain", "M\xC3\xBCller", {}, {}, "ok") << "Plain" << QStringLiteral("Müller") << "" << ""
            << "ok" << "" << true;
        QTest::newRow("UTF-8 outside the BMP") << a + id3v1("\xF0\x9F\x8E\xB5 Song")
                                               << QStringLiteral("\U0001F3B5 Song") << "" << "" << "" << "" << "" << true;
        // A writer that cuts the text at the field's width can cut a character.
        QTest::newRow("UTF-8 cut at the field's width")
            << a + id3v1("M\xC3\xBC" + QByteArray(26, 'x') + "\xC3", "\xC3\xA9t\xC3\xA9")
            << QStringLiteral("Mü") + QString(26, QLatin1Char('x')) << QStringLiteral("été") << "" << "" << ""
            << "" << true;
        // The comment has 28 bytes here: 27 letters in bytes 97 to 123 and the lone lead byte 0xC3
        // at 124. The cut therefore falls at the shorter comment width of ID3v1.1, and the half
        // character is dropped.
        QByteArray cutComment = id3v1("M\xC3\xBCller", {}, {}, {}, QByteArray(27, 'c') + "\xC3", 1, '\0');
        cutComment[126] = char(3); // ID3v1.1: the comment ends at byte 125, the track number follows
        QTest::newRow("UTF-8, ID3v1.1 comment cut at its width")
            << a + cutComment << QStringLiteral("Müller") << "" << "" << "" << QString(27, QLatin1Char('c'))
            << "Classic Rock" << true;
        QTest::newRow("NUL filled UTF-8") << a + id3v1("\xC3\x87" "a", {}, {}, {}, {}, 255, '\0') << QStringLiteral("Ça")
                                          << "" << "" << "" << "" << "" << true;
        // Bytes that are not valid UTF-8 stay Windows-1252.
        QTest::newRow("lone lead byte before ASCII") << a + id3v1("Caf\xC3 ok") << QStringLiteral("CafÃ ok") << ""
                                                     << "" << "" << "" << "" << true;
        // C0 80 is a two-byte spelling of NUL, which UTF-8 forbids. A decoder that let it pass
        // would put a NUL into the title.
        QTest::newRow("overlong form") << a + id3v1("\xC0\x80x") << QStringLiteral("À€x") << "" << "" << "" << ""
                                       << "" << true;
        // ED A0 80 would be the surrogate U+D800, which is not allowed in UTF-8. As Windows-1252
        // it is three characters, the middle one a no-break space.
        QTest::newRow("surrogate") << a + id3v1("\xED\xA0\x80") << QStringLiteral("í\u00A0€") << "" << "" << ""
                                   << "" << "" << true;
        // The encoding is chosen for the tag as a whole. The artist is not valid UTF-8, so the
        // title is read as Windows-1252 too, although its own bytes would pass as UTF-8.
        QTest::newRow("UTF-8 in one field, Windows-1252 in another")
            << a + id3v1("M\xC3\xBCller", "Caf\xE9") << QStringLiteral("MÃ¼ller") << QStringLiteral("Café") << ""
            << "" << "" << "" << true;
        // A lead byte at the very end of a full field could be a cut UTF-8 character, but no
        // complete one stands anywhere in this tag. It is read as Windows-1252 and kept.
        QTest::newRow("Windows-1252 lead byte at the field's end")
            << a + id3v1(QByteArray(29, 'a') + "\xE9") << QString(29, QLatin1Char('a')) + QStringLiteral("é") << ""
            << "" << "" << "" << "" << true;
        // The lead byte is followed by a blank within the field, so it is not a character cut by
        // the width. That rules out UTF-8 for the whole tag, the artist included.
        QTest::newRow("cut character inside a field") << a + id3v1("\xC3 ", "M\xC3\xBCller")
                                                      << QStringLiteral("Ã") << QStringLiteral("MÃ¼ller") << ""
                                                      << "" << "" << "" << true;
        // The tag starts at offset 0, the lowest a tag of 128 bytes can have.
        QTest::newRow("tag only, 128 bytes") << id3v1("Alone") << "Alone" << "" << "" << "" << "" << "" << true;
        // Cutting off the first three bytes and putting lower-case letters in their place keeps
        // the size at 128, so only the marker differs.
        QTest::newRow("lower-case tag is none") << a + "tag" + id3v1("X").mid(3) << "" << "" << "" << "" << ""
                                                << "" << false;
        // The tags are not merged: the artist of the ID3v2 tag does not fill the empty artist of
        // the ID3v1 tag.
        QTest::newRow("both tags: ID3v1 wins")
            << id3v2(3, textFrame(3, "TIT2", "Two") + textFrame(3, "TPE1", "Band2")) + a + id3v1("One")
            << "One" << "" << "" << "" << "" << "" << true;
    }
    void v1Tags()
    {
        QFETCH(QByteArray, file);
        const Mp3Tag t = tagOf(file);
        QVERIFY(t.readable);
        QTEST(t.ID3Title, "title");
        QTEST(t.ID3Artist, "artist");
        QTEST(t.ID3Album, "album");
        QTEST(t.ID3Year, "year");
        QTEST(t.ID3Comment, "comment");
        QTEST(t.ID3Genre, "genre");
        QTEST(t.found, "found");
        // The row with the lower-case marker has no ID3v1 tag, so the kind is compared only where
        // the last 128 bytes start with the marker.
        if (file.right(128).startsWith("TAG"))
            QCOMPARE(t.kind, Mp3Tag::V1);
    }

    void v2Tags_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("genre");

        const QByteArray a = someAudio();
        // The frames stand in another order than the columns, so a field has to be found by its
        // identifier and not by its place.
        const QByteArray all3 = textFrame(3, "TPE1", "Band") + textFrame(3, "TALB", "Record") +
                                textFrame(3, "TIT2", "Song") + textFrame(3, "TYER", "2001") +
                                textFrame(3, "TCON", "(17)");
        QTest::newRow("2.3 five frames") << id3v2(3, all3, 64) + a << "Song" << "Band" << "Record" << "2001"
                                         << "Rock";
        // The length of 7 takes in the NUL, which ends the text and is dropped. Blanks at the end
        // stay, unlike in ID3v1, because here they are not filling.
        QTest::newRow("2.3 values keep blanks, lose terminator")
            << id3v2(3, textFrame(3, "TIT2", QByteArray("Song  \0", 7))) + a << "Song  " << "" << "" << "" << "";
        QTest::newRow("2.3 without genre") << id3v2(3, textFrame(3, "TIT2", "Song")) << "Song" << "" << "" << ""
                                           << "";
        QTest::newRow("2.3 bare genre number") << id3v2(3, textFrame(3, "TIT2", "S") + textFrame(3, "TCON", "17"))
                                               << "S" << "" << "" << "" << "Rock";
        QTest::newRow("2.3 text genre") << id3v2(3, textFrame(3, "TIT2", "S") + textFrame(3, "TCON", "Shoegaze"))
                                        << "S" << "" << "" << "" << "Shoegaze";
        // An identifier inside another frame's data is not a frame.
        QTest::newRow("2.3 identifier inside data")
            << id3v2(3, v2frame(3, "COMM", QByteArray("\0engTIT2\0\0\0\x09\0\0\0Wrong", 21)) +
                            textFrame(3, "TIT2", "Right"))
            << "Right" << "" << "" << "" << "";
        // With a duplicate frame the earlier one keeps its value; the later one must not overwrite
        // it.
        QTest::newRow("2.3 first of two frames")
            << id3v2(3, textFrame(3, "TIT2", "First") + textFrame(3, "TIT2", "Second")) << "First" << "" << ""
            << "" << "";

        // 2.4: syncsafe frame sizes (a 200-byte value differs from a plain number), UTF-8, TDRC.
        const QByteArray longTitle(200, 'L');
        // The long title makes 201 bytes of frame data with its encoding byte. Stored syncsafe
        // that is 01 49, since 1 * 128 + 73 = 201; read as a plain number it would be 329, and the
        // artist's frame would be missed. The recording time is cut to its first four characters.
        QTest::newRow("2.4 syncsafe sizes, UTF-8, recording time")
            << id3v2(4, textFrame(4, "TIT2", longTitle, 3) + textFrame(4, "TPE1", "Bj\xC3\xB6rk", 3) +
                            textFrame(4, "TDRC", "2004-05-01", 3) + textFrame(4, "TCON", "13", 3))
            << QString::fromLatin1(longTitle) << QStringLiteral("Björk") << "" << "2004" << "Pop";
        // In version 2.3 the same 201 bytes are stored as the plain number C9. The artist behind
        // the title shows that the step to the next frame has the right length.
        QTest::newRow("2.3 plain sizes") << id3v2(3, textFrame(3, "TIT2", longTitle) + textFrame(3, "TPE1", "B"))
                                         << QString::fromLatin1(longTitle) << "B" << "" << "" << "";
        // TDRC comes first here, so the year is not simply the first of the two frames met: TYER
        // is preferred wherever it stands.
        QTest::newRow("2.4 TYER wins over TDRC")
            << id3v2(4, textFrame(4, "TDRC", "2004") + textFrame(4, "TYER", "1999") + textFrame(4, "TIT2", "S"))
            << "S" << "" << "" << "1999" << "";
        // Version 2.4 separates several values in one frame with NUL, so the text ends at the
        // first of them.
        QTest::newRow("2.4 multiple values: the first")
            << id3v2(4, textFrame(4, "TPE1", QByteArray("One\0Two", 7), 3) + textFrame(4, "TIT2", "S")) << "S"
            << "One" << "" << "" << "";

        // 2.2: three-character identifiers and three-byte sizes.
        QTest::newRow("2.2 frames") << id3v2(2, textFrame(2, "TT2", "Old") + textFrame(2, "TP1", "Band") +
                                                    textFrame(2, "TAL", "LP") + textFrame(2, "TYE", "1970") +
                                                    textFrame(2, "TCO", "(9)")) +
                                           a
                                    << "Old" << "Band" << "LP" << "1970" << "Metal";

        // Encodings.
        QTest::newRow("Latin-1 as Windows-1252") << id3v2(3, textFrame(3, "TIT2", "Caf\xE9 \x80", 0)) << "Café €"
                                                 << "" << "" << "" << "";
        // The last argument of textFrame is the encoding byte; 1 is UTF-16 with a byte order mark.
        // Neither the mark nor the two-byte terminator may appear in the text.
        QTest::newRow("UTF-16 little-endian BOM")
            << id3v2(3, textFrame(3, "TIT2", utf16le(QStringLiteral("Ça ω")) + QByteArray(2, '\0'), 1))
            << QStringLiteral("Ça ω") << "" << "" << "" << "";
        QTest::newRow("UTF-16 big-endian BOM")
            << id3v2(3, textFrame(3, "TIT2", utf16be(QStringLiteral("Ça ω")), 1)) << QStringLiteral("Ça ω") << ""
            << "" << "" << "";
        // Encoding 1 without its mark is read as little-endian.
        QTest::newRow("UTF-16 without BOM") << id3v2(3, textFrame(3, "TIT2", utf16le(QStringLiteral("Hi"), false), 1))
                                            << "Hi" << "" << "" << "" << "";
        // Encoding 2 is big-endian by definition and carries no mark.
        QTest::newRow("UTF-16BE") << id3v2(4, textFrame(4, "TIT2", utf16be(QStringLiteral("Ωmega"), false), 2))
                                  << QStringLiteral("Ωmega") << "" << "" << "" << "";
        // The stray byte at the end makes no full UTF-16 unit and is left out.
        QTest::newRow("UTF-16 odd length") << id3v2(3, textFrame(3, "TIT2", utf16le(QStringLiteral("Hi")) + "x", 1))
                                           << "Hi" << "" << "" << "" << "";
        // The frame states its encoding, so a broken character becomes U+FFFD. There is no return
        // to Windows-1252 as in ID3v1, where the encoding has to be worked out from the bytes.
        QTest::newRow("UTF-8 broken bytes") << id3v2(4, textFrame(4, "TIT2", "A\xC3", 3)) << QStringLiteral("A\uFFFD")
                                            << "" << "" << "" << "";

        // Header variants.
        QByteArray ext = be32(6) + QByteArray(6, '\0'); // 2.3 extended header of 10 bytes
        // The flag 0x40 announces the extended header. In 2.3 its size leaves out the four size
        // bytes (6 stands for 10 bytes), while in 2.4 it takes them in (6 stands for 6). Mixing up
        // the two starts the frames four bytes off.
        QTest::newRow("2.3 extended header") << id3v2(3, ext + textFrame(3, "TIT2", "Ext"), 0, 0x40) << "Ext" << ""
                                             << "" << "" << "";
        QByteArray ext4 = syncsafe(6) + QByteArray(2, '\0'); // 2.4 extended header, 6 bytes in all
        QTest::newRow("2.4 extended header") << id3v2(4, ext4 + textFrame(4, "TIT2", "Ext4"), 0, 0x40) << "Ext4"
                                             << "" << "" << "" << "";
        // 2.3 unsynchronisation: FF 00 in the stored bytes is FF.
        const QByteArray logical = textFrame(3, "TPE1", "\xFF\xE0") + textFrame(3, "TIT2", QByteArray("A\xFF", 2) + "B");
        // The artist's FF E0 is stored as FF 00 E0, but the size in its frame counts the bytes
        // before that change. The inserted zeros must be removed ahead of the walk through the
        // frames, or the title would be looked for one byte too early.
        QTest::newRow("2.3 unsynchronised") << id3v2(3, unsync(logical), 0, 0x80) << QStringLiteral("A\u00FFB")
                                            << QStringLiteral("\u00FF\u00E0") << "" << "" << "";
        // The flag 0x80 marks compressed data. The frame is stepped over without giving a title,
        // and the walk goes on to the artist.
        QTest::newRow("2.3 compressed frame skipped")
            << id3v2(3, v2frame(3, "TIT2", "\0zzz", 0x80) + textFrame(3, "TPE1", "Band")) << "" << "Band" << ""
            << "" << "";
        // A grouped frame has one group byte in front of its encoding byte. Left in place, the 05
        // would be taken for the encoding.
        QTest::newRow("2.4 grouped frame") << id3v2(4, v2frame(4, "TIT2", QByteArray("\x05\0Grp", 5), 0x40))
                                           << "Grp" << "" << "" << "" << "";
        // The flag 0x01 puts a four-byte length ahead of the data, which has to be skipped before
        // the encoding byte is read.
        QTest::newRow("2.4 data length indicator")
            << id3v2(4, v2frame(4, "TIT2", syncsafe(4) + QByteArray("\0Dli", 4), 0x01)) << "Dli" << "" << "" << ""
            << "";
        // Offset 4 in a frame is its size, overwritten here with a plain 201. That gives a byte of
        // C9, above 127, which no syncsafe number contains, so the reader can tell the two apart
        // and take the size as plain.
        QTest::newRow("2.4 plain size") << id3v2(4, v2frame(4, "TIT2", QByteArray(1, '\0') + longTitle)
                                                        .replace(4, 4, be32(201)) +
                                                    textFrame(4, "TPE1", "After"))
                                        << QString::fromLatin1(longTitle) << "After" << "" << "" << "";

        // Broken tags.
        QByteArray cut = id3v2(3, textFrame(3, "TPE1", "Band") + textFrame(3, "TIT2", "Song"));
        // Cuts the last two letters off the title. A frame that runs past the end of the file is
        // left out whole, not shown as half a word, and the complete frame ahead of it still
        // counts.
        cut.truncate(cut.size() - 2);
        QTest::newRow("tag larger than the file") << cut << "" << "Band" << "" << "" << "";
        QByteArray huge = textFrame(3, "TPE1", "Band") + textFrame(3, "TIT2", "Song");
        // The largest signed 32-bit number: added to a position in 32 bits it would overflow. The
        // walk ends at this frame, so the title behind it is not found either.
        huge.replace(4, 4, be32(0x7FFFFFFF));
        QTest::newRow("frame size beyond the tag") << id3v2(3, huge) << "" << "" << "" << "" << "";
        // A frame without data, not even an encoding byte, is stepped over. It must not be
        // mistaken for the end of the frames.
        QByteArray zero = v2frame(3, "TALB", {}) + textFrame(3, "TIT2", "Song");
        QTest::newRow("empty frame") << id3v2(3, zero) << "Song" << "" << "" << "" << "";
        QTest::newRow("version 5 not read") << id3v2(5, textFrame(3, "TIT2", "Song")) << "" << "" << "" << "" << "";
        QByteArray badSize = id3v2(3, textFrame(3, "TIT2", "Song"));
        // Bytes 6 to 9 hold the tag's size, seven bits in each. A byte with the top bit set makes
        // the header invalid, and the whole tag is ignored.
        badSize[9] = char(0x80);
        QTest::newRow("size byte over 127") << badSize << "" << "" << "" << "" << "";
    }
    void v2Tags()
    {
        QFETCH(QByteArray, file);
        const Mp3Tag t = tagOf(file);
        QVERIFY(t.readable);
        QTEST(t.ID3Title, "title");
        QTEST(t.ID3Artist, "artist");
        QTEST(t.ID3Album, "album");
        QTEST(t.ID3Year, "year");
        QTEST(t.ID3Genre, "genre");
        // The comment is filled from ID3v1 only; a COMM frame, as in the row with an identifier
        // inside data, leaves it empty.
        QCOMPARE(t.ID3Comment, QString());
        // A tag counts as found when its title has something other than blanks in it. An artist
        // alone, as in the row with the compressed title, is not enough.
        QCOMPARE(t.found, !t.ID3Title.trimmed().isEmpty());
    }

    void noTag()
    {
        // An empty buffer was read successfully and simply has no tag. The flag readable is false
        // for paths that could not be read, as in files().
        const Mp3Tag empty = tagOf(QByteArray());
        QVERIFY(empty.readable);
        QCOMPARE(empty.kind, Mp3Tag::None);
        QVERIFY(!empty.found);
        const Mp3Tag plain = tagOf(someAudio());
        QCOMPARE(plain.kind, Mp3Tag::None);
        QVERIFY(!plain.found);
        QVERIFY(plain.ID3Title.isEmpty() && plain.ID3Genre.isEmpty());
        // Three bytes match the marker but are shorter than the ten-byte tag header, so the reader
        // must check the size before it looks at the version and size fields.
        const Mp3Tag tiny = tagOf("ID3");
        QCOMPARE(tiny.kind, Mp3Tag::None);
    }

    void frameHeader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("emphasis");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("duration");

        // 128 kbit/s = 16000 bytes a second.
        const Format f = cbr128();
        // The last argument of audio is the size in bytes: 4000000 / 16000 = 250 seconds.
        QTest::newRow("250 s") << audio(f, 384, 4000000) << "1" << "3" << "48000" << "128" << "Stereo" << "No"
                               << qint64(0) << "04:10";
        QTest::newRow("119.6 s") << audio(f, 384, 1913600) << "1" << "3" << "48000" << "128" << "Stereo" << "No"
                                 << qint64(0) << "02:00";
        QTest::newRow("59.4 s") << audio(f, 384, 950400) << "1" << "3" << "48000" << "128" << "Stereo" << "No"
                                << qint64(0) << "00:59";
        // The tags are not audio: 7 s of frames between an ID3v2 tag and an ID3v1 tag.
        const QByteArray tagV2 = id3v2(3, textFrame(3, "TIT2", "x"), 20000);
        // 112000 / 16000 is 7 seconds. With the tag bytes counted as audio it would pass 8, and
        // the offset shows that the search began behind the ID3v2 tag.
        QTest::newRow("between tags") << tagV2 + audio(f, 384, 112000) + id3v1("x") << "1" << "3" << "48000"
                                      << "128" << "Stereo" << "No" << qint64(tagV2.size()) << "00:07";
        // Junk before the first frame is skipped, and a lone sync pattern is no frame.
        QTest::newRow("junk before") << QByteArray("junk\xFF\xFB\x00", 7) + audio(f, 384, 16000) << "1" << "3"
                                     << "48000" << "128" << "Stereo" << "No" << qint64(7) << "00:01";
        // At emphasis index 1 the expected text is 50/15; the rows below cover the other three
        // indexes, of which 2 is reserved.
        const Format joint{3, 1, 9, 0, 1, 1}; // 44100 Hz: 417/418 bytes, padded frames
        // The first frame has 4 + 414 = 418 bytes and the second 417. The follower is found only
        // if the padding bit is added to the first frame's length.
        QByteArray padded = header(joint, 1) + QByteArray(414, '\0') + header(joint, 0) + QByteArray(413, '\0');
        QTest::newRow("padded frame, joint stereo, 50/15")
            << padded << "1" << "3" << "44100" << "128" << "Joint stereo" << "50/15" << qint64(0) << "00:00";
        // Layer III of MPEG-2 has 576 samples in a frame, half of MPEG-1: 72 * 64000 / 22050 gives
        // 208 bytes.
        const Format m2{2, 1, 8, 0, 3, 3}; // MPEG-2 layer III 64 kbit/s, 22050 Hz, mono
        QTest::newRow("MPEG-2 layer III") << audio(m2, 208, 8000 * 10) << "2" << "3" << "22050" << "64" << "Mono"
                                          << "CITT j. 17" << qint64(0) << "00:10";
        // The same formula at 8000 Hz gives 72 * 64000 / 8000 = 576 bytes.
        const Format m25{0, 1, 8, 2, 2, 2}; // MPEG-2.5 64 kbit/s, 8000 Hz
        QTest::newRow("MPEG-2.5") << audio(m25, 576, 8000 * 3) << "2.5" << "3" << "8000" << "64" << "Dual Channel"
                                  << "-?-" << qint64(0) << "00:03";
        const Format l2{3, 2, 10, 1, 0, 0}; // MPEG-1 layer II 192 kbit/s, 48000 Hz: 576 bytes
        QTest::newRow("layer II") << audio(l2, 576, 24000 * 4) << "1" << "2" << "48000" << "192" << "Stereo"
                                  << "No" << qint64(0) << "00:04";
        const Format l1{3, 3, 12, 0, 0, 0}; // MPEG-1 layer I 384 kbit/s, 44100 Hz: 416 bytes
        QTest::newRow("layer I") << audio(l1, 416, 48000 * 2) << "1" << "1" << "44100" << "384" << "Stereo"
                                 << "No" << qint64(0) << "00:02";
        // A frame that ends exactly at the end of the file needs no second frame to confirm it.
        QTest::newRow("single frame") << frame(f, 384) << "1" << "3" << "48000" << "128" << "Stereo" << "No"
                                      << qint64(0) << "00:00";

        // A Xing frame that counts the frames: 1000 frames x 1152 samples at 48 kHz = 24 s.
        QByteArray xing = frame(f, 384);
        // The Xing mark stands behind the 4 header bytes and the 32 bytes of side information of
        // an MPEG-1 stereo frame. The flag value 1 says that only the frame count follows. The
        // count frame itself adds no time, though the file holds 1001 frames.
        xing.replace(4 + 32, 12, QByteArray("Xing") + be32(1) + be32(1000));
        QTest::newRow("Xing count") << xing + audio(f, 384, 384 * 1000) << "1" << "3" << "48000" << "128"
                                    << "Stereo" << "No" << qint64(0) << "00:24";
        QByteArray vbri = frame(f, 384);
        // VBRI stands at the same offset for every format; its frame count follows 14 bytes after
        // the mark's start. 2500 frames * 1152 / 48000 gives 60 seconds.
        vbri.replace(4 + 32, 18, QByteArray("VBRI") + QByteArray(10, '\0') + be32(2500));
        QTest::newRow("VBRI count") << vbri + audio(f, 384, 384 * 2500) << "1" << "3" << "48000" << "128"
                                    << "Stereo" << "No" << qint64(0) << "01:00";
    }
    void frameHeader()
    {
        QFETCH(QByteArray, file);
        const Mp3Header h = headerOf(file);
        QVERIFY(h.readable);
        QVERIFY(h.valid);
        QTEST(h.MP3Version, "version");
        QTEST(h.MP3Layer, "layer");
        QTEST(h.MP3SampleRate, "rate");
        QTEST(h.MP3Bitrate, "bitrate");
        QTEST(h.MP3ChannelMode, "mode");
        QTEST(h.MP3Emphasis, "emphasis");
        QTEST(h.frameOffset, "offset");
        QTEST(h.MP3Duration, "duration");
        // The size covers the whole file, with tags and junk, unlike the duration, which rests on
        // the audio alone.
        QCOMPARE(h.MP3FileSize, QString::number(file.size()));
    }

    // Files of changing bit rate without a Xing, Info or VBRI frame: the
    // frames are counted. MPEG-1 layer III at 48 kHz: 3 bytes per kbit/s,
    // 24 ms a frame; MPEG-2 at 24 kHz: 3 bytes per kbit/s, 24 ms a frame.
    void countedFrames_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("estimate"); // from the first frame's bit rate

        const Format f = cbr128();
        // Pairs of bit rate index and frame length in bytes, which cycle repeats in turn.
        const QList<QPair<int, int>> twoRates{{14, 960}, {5, 192}}; // 320 and 64 kbit/s
        // 250 pairs of 960 + 192 bytes. Over 12 seconds that is 192 kbit/s, while 288000 * 8 /
        // 320000 makes 7.2 seconds from the first frame's rate.
        const QByteArray vbr = cycle(f, twoRates, 500);             // 288000 bytes, 12 s
        const QByteArray loud = cycle(f, {{14, 960}}, 1);           // one frame of 320 kbit/s
        QTest::newRow("two bit rates") << vbr << qint64(500) << 12.0 << "00:12" << "192" << "00:07";
        // Half of a 960-byte frame: the header is there, but a frame that is not complete adds
        // nothing to the count.
        QTest::newRow("last frame cut short") << vbr + loud.left(480) << qint64(500) << 12.0 << "00:12"
                                              << "192" << "00:07";
        // Three bytes are less than a header, so the count must stop before it reads a fourth.
        QTest::newRow("last header cut short") << vbr + loud.left(3) << qint64(500) << 12.0 << "00:12"
                                               << "192" << "00:07";
        const QByteArray tagV2 = id3v2(3, textFrame(3, "TIT2", "x"), 300);
        QTest::newRow("between tags") << tagV2 + vbr + id3v1("x", "y") << qint64(500) << 12.0 << "00:12" << "192"
                                      << "00:07";
        // Bytes that are no frame are passed over: the count goes on behind them.
        QTest::newRow("bytes where no frame starts")
            << cycle(f, twoRates, 100) + QByteArray(1000, 'x') + cycle(f, twoRates, 100) << qint64(200) << 4.8
            << "00:05" << "192" << "00:06";
        // Frames of another version do not belong to the stream, and the count ends at the first.
        // The bit rate is taken over the counted bytes, 57600 * 8 / 2.4, so what follows does not
        // raise it; the estimate does take it in and gives 3.84 seconds.
        QTest::newRow("ends at a frame of another format")
            << cycle(f, twoRates, 100) + audio(Format{2, 1, 8, 1, 0, 0}, 192, 192 * 500) << qint64(100) << 2.4
            << "00:02" << "192" << "00:04";
        // The first frames agree; the change shows further on.
        QTest::newRow("change after the first frames")
            << cycle(f, {{9, 384}}, 40) + cycle(f, {{5, 192}}, 200) << qint64(240) << 5.76 << "00:06" << "75" << "00:03";
        // The case: 12.4 s that the first frame's bit rate makes 5 s.
        QTest::newRow("high first frame") << loud + cycle(f, {{9, 384}, {5, 192}, {1, 96}}, 516)
                                          << qint64(517) << 12.408 << "00:12" << "75" << "00:03";
        {
            // A header zeroed in the middle: its frame is lost, the rest counted.
            QByteArray damaged = cycle(f, twoRates, 1000);
            // A pair of frames is 1152 bytes, so this is the header of the 501st frame. Without it
            // the count has to search for the next header and goes on from there: 999 frames.
            damaged.replace(250 * 1152, 4, QByteArray(4, '\0'));
            QTest::newRow("damaged header mid-file") << damaged << qint64(999) << 23.976 << "00:24" << "192" << "00:14";
            // The same behind an ID3v2 tag and with an ID3v1 tag at the end.
            QTest::newRow("damaged header between tags")
                << tagV2 + damaged + id3v1("x") << qint64(999) << 23.976 << "00:24" << "192" << "00:14";
            // Damage spread over a stretch: random bytes over two frames and a half.
            QByteArray noise = cycle(f, twoRates, 1000);
            // The damage starts 100 bytes into frame 600, counted from 0, so that frame's header
            // survives. The remainder by 251 keeps the bytes at 250 or below: no 0xFF, so the
            // noise can't imitate a header, and it is the same on each run.
            for (int k = 0; k < 2880; ++k)
                noise[300 * 1152 + 100 + k] = char((k * 7919 + 13) % 251);
            // Frames 601 to 604 lose their headers.
            QTest::newRow("damaged stretch") << noise << qint64(996) << 23.904 << "00:24" << "192" << "00:14";
        }
        {
            // Two files joined end to end with an ID3v2 tag between them; the
            // tag holds bytes that look like frames of the stream, which are
            // not counted: the tag is passed over by its size.
            const QByteArray part = cycle(f, twoRates, 300);
            // Three frames in a row would pass any check by followers. They are kept out of the
            // count only because the tag around them is recognised.
            const QByteArray fakeFrames = frame(f, 384) + frame(f, 384) + frame(f, 384);
            const QByteArray between = id3v2(3, textFrame(3, "TIT2", "Second") + v2frame(3, "PRIV", fakeFrames), 200);
            // What the first frame's bit rate (320 kbit/s) gives for `bytes` of audio.
            const auto at320 = [](qsizetype bytes) { return FormatDuration(bytes * 8 / 320000.0); };
            // The estimate takes in the tag in the middle, since it lies between the start and the
            // end of the audio.
            const QByteArray two = part + between + part;
            QTest::newRow("two files joined with an ID3v2 tag between")
                << two << qint64(600) << 14.4 << "00:14" << "192" << at320(two.size());
            // Here the tag at the front and the last ID3v1 tag lie outside the audio, so the
            // estimate is taken from the size without them.
            const QByteArray withV1 = part + id3v1("one") + between + part;
            QTest::newRow("joined with ID3v1 and ID3v2 tags between")
                << tagV2 + withV1 + id3v1("two") << qint64(600) << 14.4 << "00:14" << "192" << at320(withV1.size());
            QByteArray twelve;
            // The first part gets the plain tag and the others the one with false frames. That is
            // why only the size of the leading tag is subtracted below.
            for (int k = 0; k < 12; ++k)
                twelve += (k ? between : tagV2) + part;
            QTest::newRow("twelve files joined") << twelve << qint64(3600) << 86.4 << "01:26" << "192"
                                                 << at320(twelve.size() - tagV2.size());
        }
        {
            // 44.1 kHz frames with padding bits, cut in the middle of the last
            // frame, then the ID3v1 tag.
            const QByteArray padded = paddedVbr(2000);
            // A single frame at 320 kbit/s, of which half follows the 2000 whole ones. Its header
            // is valid, so the count has to notice that the body ends early.
            const QByteArray last = paddedVbr(1);
            QTest::newRow("cut mid-frame, 44.1 kHz") << padded + last.left(last.size() / 2) + id3v1("cut") << qint64(2000)
                                                     << 2000 * 1152 / 44100.0 << "00:52" << averageKbps(padded, 2000)
                                                     << FormatDuration((padded.size() + last.size() / 2) * 8 / 320000.0);
        }
        {
            // The trap for a sampled bit rate: the first 32 frames and those at
            // a quarter, half and three quarters of the audio at 32 kbit/s,
            // every other frame at 256 kbit/s (44.1 kHz, padded).
            const QByteArray trap = quarterPointTrap(3000);
            QTest::newRow("quarter-point trap") << trap << qint64(3000) << 3000 * 1152 / 44100.0 << "01:18"
                                                << averageKbps(trap, 3000) << FormatDuration(trap.size() * 8 / 32000.0);
        }
        // 576 samples at 24000 Hz last 24 ms, as do 1152 at 48000 Hz, so 200 frames make 4.8
        // seconds.
        const Format m2{2, 1, 8, 1, 3, 0}; // MPEG-2, 24 kHz, mono: 576 samples a frame
        QTest::newRow("MPEG-2") << cycle(m2, {{8, 192}, {4, 96}}, 200) << qint64(200) << 4.8 << "00:05" << "48" << "00:04";
    }
    void countedFrames()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, frames);
        QFETCH(double, seconds);
        const Mp3Header h = headerOf(file);
        QVERIFY(h.valid);
        QCOMPARE(h.durationFrom, Mp3Header::CountedFrames);
        QCOMPARE(h.frames, frames);
        // The seconds come from a division, so they are compared with a small tolerance instead of
        // exactly.
        QVERIFY2(std::abs(h.seconds - seconds) < 1e-9, qPrintable(QString::number(h.seconds)));
        QTEST(h.MP3Duration, "duration");
        QTEST(h.MP3Bitrate, "bitrate");
        // Not what the first frame's bit rate alone gives.
        QFETCH(QString, estimate);
        // Guards the table itself: a row whose estimate happened to equal the count would prove
        // nothing about the counting.
        QVERIFY(h.MP3Duration != estimate);
        // Read in chunks instead of seen in place: the same count.
        CountingSource chunks(file);
        const Mp3Header r = readMp3Header(chunks);
        QCOMPARE(r.frames, frames);
        QCOMPARE(r.MP3Duration, h.MP3Duration);
    }

    // A Xing, Info or VBRI count is checked against the audio that is there:
    // whole files keep it (read quickly), files cut short and files joined
    // end to end are counted.
    void countFrameChecked_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("source");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("counted"); // what the count frame alone gives, when that is wrong

        // The enum values travel through the table as int, which Qt Test can store and print
        // without registering the type.
        const int count = int(Mp3Header::CountFrame), walk = int(Mp3Header::CountedFrames);
        const QByteArray tagV2 = id3v2(3, textFrame(3, "TIT2", "Tagged"), 500);
        const QByteArray tagV1 = id3v1("Tagged");

        // Ten minutes of changing bit rates (22969 frames of 1152 samples at 44.1 kHz).
        const QByteArray tenMinutes = paddedVbr(22969);
        // 22969 * 1152 / 44100 is 600.006 seconds. Count and bytes agree with the audio, so the
        // count frame is believed.
        const QByteArray whole = withXing(tenMinutes, 22969);
        const QByteArray half = cutAfter(paddedVbr, 11000); // 287.3 s
        QTest::newRow("whole VBR file with Xing") << whole << count << qint64(22969) << "10:00" << "";
        QTest::newRow("whole, between ID3v2 and ID3v1 tags")
            << tagV2 + whole + tagV1 << count << qint64(22969) << "10:00" << "";
        // The byte count here takes in both tags, the last of 128 bytes. Such a difference must
        // not make the reader distrust a whole file.
        QTest::newRow("whole, byte count with the tags")
            << tagV2 + xingFrame(kJoint44, kJoint44Length, 22969, tagV2.size() + whole.size() + 128) + tenMinutes +
                   tagV1
            << count << qint64(22969) << "10:00" << "";
        // The byte count is 417 lower than with the count frame, and that too is accepted.
        QTest::newRow("whole, byte count without the count frame")
            << xingFrame(kJoint44, kJoint44Length, 22969, tenMinutes.size()) + tenMinutes << count << qint64(22969)
            << "10:00" << "";
        // The count frame of the whole file, still claiming 22969 frames, ahead of 11000 and a
        // half. 11000 * 1152 / 44100 is 287.3 seconds.
        QTest::newRow("Xing file cut in half") << whole.left(kJoint44Length) + half << walk << qint64(11000)
                                               << "04:47" << "10:00";
        QTest::newRow("cut in half, between tags") << tagV2 + whole.left(kJoint44Length) + half + tagV1 << walk
                                                   << qint64(11000) << "04:47" << "10:00";
        // The value -1 leaves the byte count out, so the frame count must be checked against the
        // size of the audio in some other way.
        QTest::newRow("cut in half, no byte count")
            << xingFrame(kJoint44, kJoint44Length, 22969, -1) + half << walk << qint64(11000) << "04:47" << "10:00";
        QTest::newRow("VBRI file cut in half")
            << vbriFrame(kJoint44, kJoint44Length, 22969, quint32(kJoint44Length + tenMinutes.size())) + half << walk
            << qint64(11000) << "04:47" << "10:00";
        QTest::newRow("whole VBRI file")
            << vbriFrame(kJoint44, kJoint44Length, 22969, quint32(kJoint44Length + tenMinutes.size())) + tenMinutes
            << count << qint64(22969) << "10:00" << "";
        // A count the byte count cannot hold.
        QTest::newRow("count too small for its bytes")
            << xingFrame(kJoint44, kJoint44Length, 100, kJoint44Length + tenMinutes.size()) + tenMinutes << walk
            << qint64(22969) << "10:00" << "00:03";

        // Files joined end to end, each with its own count frame: twelve
        // files of 3:07 (7159 frames) make 37:24.
        const QByteArray song = withXing(lowVbr(7159), 7159);
        QByteArray twelve;
        for (int k = 0; k < 12; ++k)
            twelve += song;
        // The count frames of the later songs lie in the middle of the audio and are not counted
        // as sound, hence exactly 12 * 7159.
        QTest::newRow("twelve Xing files joined") << twelve << walk << qint64(12 * 7159) << "37:24" << "03:07";
        const QByteArray tagged = tagV2 + song + tagV1;
        QTest::newRow("three tagged Xing files joined")
            << tagged + tagged + tagged << walk << qint64(3 * 7159) << "09:21" << "03:07";

        // One bit rate (an Info frame): 9000 frames are 3:55.
        const auto cbr = [](int frames) { return padded44({9}, frames); };
        const QByteArray cbrWhole = cbr(9000);
        const QByteArray info =
            xingFrame(kJoint44, kJoint44Length, 9000, kJoint44Length + cbrWhole.size(), "Info");
        const QByteArray infoBare = xingFrame(kJoint44, kJoint44Length, 9000, -1, "Info");
        // The plus turns the lambda into a plain function pointer, the type cutAfter takes; a
        // lambda with captures would not compile here.
        const QByteArray cbrCut = cutAfter(+[](int n) { return padded44({9}, n); }, 6000);
        QTest::newRow("whole Info file") << info + cbrWhole << count << qint64(9000) << "03:55" << "";
        QTest::newRow("Info file cut") << info + cbrCut << walk << qint64(6000) << "02:37" << "03:55";
        // At one bit rate the size alone shows that 9000 frames fit, so the count is kept. The row
        // with the cut file differs only in its audio.
        QTest::newRow("whole Info file, no byte count") << infoBare + cbrWhole << count << qint64(9000) << "03:55"
                                                        << "";
        QTest::newRow("Info file cut, no byte count") << infoBare + cbrCut << walk << qint64(6000) << "02:37"
                                                      << "03:55";

        // Short files (counted in full to check the count).
        const Format f = cbr128();
        // Claims 1000 frames and gives no byte count. The two rows using it set that claim against
        // 10 real frames and against 1000.
        QByteArray shortXing = frame(f, 384);
        shortXing.replace(4 + 32, 12, QByteArray("Xing") + be32(1) + be32(1000));
        QTest::newRow("short file, count past its frames") << shortXing + audio(f, 384, 384 * 10) << walk
                                                           << qint64(10) << "00:00" << "00:24";
        QTest::newRow("short whole file, no byte count") << shortXing + audio(f, 384, 384 * 1000) << count
                                                         << qint64(1000) << "00:24" << "";

        // The second file's count frame lies across the end of the first
        // megabyte that a count reads: 2730 frames in 1048560 bytes, then 1000.
        const QByteArray first = xingFrame(f, 384, 2730, 1048560) + audio(f, 384, 384 * 2729) +
                                 frame(Format{3, 1, 6, 1, 0, 0}, 240);
        // The next count frame thus starts 16 bytes before the 1048576 of a megabyte, with its
        // header on one side and the Xing mark, 36 bytes in, on the other. Changed frame sizes
        // would let the case pass without testing this.
        Q_ASSERT(first.size() == 1048560);
        const QByteArray second = xingFrame(f, 384, 1000, 384 * 1001) + audio(f, 384, 384 * 1000);
        // Taken for sound, the second count frame would make the sum 3731. The first count alone
        // gives 65.5 seconds, the true 3730 frames 89.5.
        QTest::newRow("count frame across a read") << first + second << walk << qint64(3730) << "01:30" << "01:06";
    }
    void countFrameChecked()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, source);
        QFETCH(qint64, frames);
        QFETCH(QString, counted);
        CountingSource chunks(file);
        const Mp3Header h = readMp3Header(chunks);
        QVERIFY(h.valid);
        QCOMPARE(int(h.durationFrom), source);
        QCOMPARE(h.frames, frames);
        QTEST(h.MP3Duration, "duration");
        // Where the table names the wrong duration, the result must differ from it; the rows whose
        // count is right leave it empty.
        if (!counted.isEmpty())
            QVERIFY(h.MP3Duration != counted);
        // Believing a count has to stay cheap: under 200 KiB read from a file of more than 2 MiB.
        // Smaller files are left out of this, since they may be counted in full.
        if (source == int(Mp3Header::CountFrame) && file.size() > 2 * 1024 * 1024)
            QVERIFY2(chunks.bytesRead < 200 * 1024, qPrintable(QString::number(chunks.bytesRead)));
        // Seen in place instead of read in chunks: the same.
        const Mp3Header v = headerOf(file);
        QCOMPARE(int(v.durationFrom), source);
        QCOMPARE(v.frames, frames);
        QCOMPARE(v.MP3Duration, h.MP3Duration);
    }

    // Files of one bit rate keep the quick estimate: a sample of their frames
    // is read, not the whole file. So do files with a count frame.
    void quickPaths_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("duration");
        const Format f = cbr128();
        QTest::newRow("one bit rate, 250 s") << audio(f, 384, 4000000) << int(Mp3Header::BitRate) << "04:10";
        // 44.1 kHz: padded and unpadded frames, one bit rate.
        const Format joint{3, 1, 9, 0, 1, 0};
        QByteArray padded;
        // Two frames of three are padded, so lengths alternate between 417 and 418 bytes. The
        // reader has to compare bit rates and not lengths, or it would take this for a changing
        // rate and count it.
        for (int n = 0; n < 20000; ++n)
            padded += n % 3 == 0 ? header(joint, 0) + QByteArray(413, '\0') : header(joint, 1) + QByteArray(414, '\0');
        QTest::newRow("padded frames") << padded << int(Mp3Header::BitRate) << FormatDuration(padded.size() / 16000.0);
        QByteArray xing = frame(f, 384);
        // 10000 frames * 1152 / 48000 is 240 seconds.
        xing.replace(4 + 32, 12, QByteArray("Xing") + be32(1) + be32(10000));
        QTest::newRow("Xing count before changing rates")
            << xing + cycle(f, {{14, 960}, {5, 192}}, 10000) << int(Mp3Header::CountFrame) << "04:00";
    }
    void quickPaths()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, source);
        CountingSource src(file);
        const Mp3Header h = readMp3Header(src);
        QVERIFY(h.valid);
        QCOMPARE(int(h.durationFrom), source);
        QTEST(h.MP3Duration, "duration");
        QVERIFY2(src.bytesRead < 200 * 1024, qPrintable(QString::number(src.bytesRead)));
        // Makes sure that the limit above means something: a file smaller than the limit would
        // pass it even if read to its end.
        QVERIFY(file.size() > 3 * 1024 * 1024);
    }

    // A file of changing rates of the same size is read to its end.
    void countingReadsTheAudio()
    {
        // 3500 pairs of 1152 bytes are 4032000 bytes, and 7000 frames of 24 ms are 168 seconds.
        const QByteArray file = cycle(cbr128(), {{14, 960}, {5, 192}}, 7000);
        CountingSource src(file);
        const Mp3Header h = readMp3Header(src);
        QCOMPARE(h.durationFrom, Mp3Header::CountedFrames);
        QCOMPARE(h.frames, qint64(7000));
        QCOMPARE(h.MP3Duration, QStringLiteral("02:48"));
        // At least the file's size, not exactly: the search for the first frame may read bytes
        // that the count reads again.
        QVERIFY(src.bytesRead >= file.size());
    }

    // Read from a file (in blocks near the start and the end, mapped for a
    // count) or from a buffer, a file gives the same results.
    void fileAndBufferAgree_data()
    {
        QTest::addColumn<QByteArray>("file");
        const Format f = cbr128();
        const QList<QPair<int, int>> twoRates{{14, 960}, {5, 192}};
        const QByteArray tags = id3v2(3, textFrame(3, "TIT2", "Two") + textFrame(3, "TPE1", "Band"), 100);
        QTest::newRow("tiny") << QByteArray("ID3");
        QTest::newRow("tag only") << id3v1("Only");
        QTest::newRow("short, both tags") << tags + audio(f, 384, 2000) + id3v1("One", "B");
        QTest::newRow("long, one rate") << tags + audio(f, 384, 3000000) + id3v1("One", "B");
        QTest::newRow("short, changing rates") << tags + cycle(f, twoRates, 30) + id3v1("x");
        QTest::newRow("long, changing rates") << tags + cycle(f, twoRates, 9001) + id3v1("x");
        // The first frame lies more than 40000 bytes into the file, so the reader has to go on
        // from the tag's size to find it.
        QTest::newRow("tag larger than the first block")
            << id3v2(3, textFrame(3, "TIT2", QByteArray(40000, 'n'))) + cycle(f, twoRates, 9001);
    }
    // Compares the two ways of reading with each other and not with fixed values, which the tables
    // above hold. A fault common to both would pass here.
    void fileAndBufferAgree()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mp3"));
        QVERIFY(write(path, file));
        const Mp3Header fromFile = ReadMP3Header(path);
        const Mp3Header fromBuffer = headerOf(file);
        QCOMPARE(fromFile.valid, fromBuffer.valid);
        QCOMPARE(fromFile.frameOffset, fromBuffer.frameOffset);
        QCOMPARE(fromFile.durationFrom, fromBuffer.durationFrom);
        QCOMPARE(fromFile.frames, fromBuffer.frames);
        QCOMPARE(fromFile.MP3Duration, fromBuffer.MP3Duration);
        QCOMPARE(fromFile.MP3Bitrate, fromBuffer.MP3Bitrate);
        const Mp3Tag tagFromFile = ReadID3Tag(path);
        const Mp3Tag tagFromBuffer = tagOf(file);
        QCOMPARE(tagFromFile.kind, tagFromBuffer.kind);
        QCOMPARE(tagFromFile.ID3Title, tagFromBuffer.ID3Title);
        QCOMPARE(tagFromFile.ID3Artist, tagFromBuffer.ID3Artist);
        QCOMPARE(tagFromFile.found, tagFromBuffer.found);
    }

    void noFrame_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("just some words, no audio at all\n");
        QTest::newRow("tag only") << id3v2(3, textFrame(3, "TIT2", "x"));
        // A complete tag header with size 0 and nothing behind it: its bytes must not be tried as
        // audio.
        QTest::newRow("ID3 header as audio") << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
        // Bit rate index 0 states no rate, so no frame length can be worked out and no follower
        // looked for. Index 15 in the next row is not allowed at all.
        QTest::newRow("free format bit rate") << audio(Format{3, 1, 0, 1, 0, 0}, 384, 3000);
        QTest::newRow("bad bit rate") << audio(Format{3, 1, 15, 1, 0, 0}, 384, 3000);
        QTest::newRow("reserved rate") << audio(Format{3, 1, 9, 3, 0, 0}, 384, 3000);
        QTest::newRow("reserved version") << audio(Format{1, 1, 9, 1, 0, 0}, 384, 3000);
        QTest::newRow("reserved layer") << audio(Format{3, 0, 9, 1, 0, 0}, 384, 3000);
        // A sync pattern whose follower does not fit.
        QTest::newRow("no follower") << header(cbr128()) + QByteArray(1000, 'a');
        // Four bytes of 7F are the largest syncsafe size, 268435455. The tag claims everything
        // behind it, so the good frames there are not searched.
        QTest::newRow("tag size past the end") << QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) +
                                                      audio(cbr128(), 384, 2000);
    }
    void noFrame()
    {
        QFETCH(QByteArray, file);
        const Mp3Header h = headerOf(file);
        // The file was read without trouble and holds no frame. The size is therefore given while
        // the texts that describe audio stay empty.
        QVERIFY(h.readable);
        QVERIFY(!h.valid);
        QCOMPARE(h.MP3Duration, QString());
        QCOMPARE(h.MP3Bitrate, QString());
        QCOMPARE(h.MP3Layer, QString());
        QCOMPARE(h.MP3FileSize, QString::number(file.size()));
    }

    // Every prefix of a tagged file reads without harm; the tag never reports
    // more than the file holds.
    void truncatedFiles()
    {
        const QByteArray full = id3v2(4, textFrame(4, "TIT2", utf16le(QStringLiteral("Title")), 1) +
                                             textFrame(4, "TPE1", "Band") + textFrame(4, "TCON", "(17)")) +
                                audio(cbr128(), 384, 2000) + id3v1("V1");
        // Runs from the empty prefix to the whole file, both included, so the cut falls once at
        // each place in the tag header, the frames, the audio and the ID3v1 tag.
        for (qsizetype n = 0; n <= full.size(); ++n) {
            const QByteArray part = full.left(n);
            const Mp3Tag t = tagOf(part);
            const Mp3Header h = headerOf(part);
            QVERIFY(t.readable && h.readable);
            QVERIFY(t.ID3Title.size() <= n);
            QCOMPARE(h.MP3FileSize, QString::number(n));
            // A frame may be reported only if its four header bytes lie inside the prefix.
            if (h.valid)
                QVERIFY(h.frameOffset >= 0 && h.frameOffset + 4 <= n);
        }
        // Until the last byte is there, the ID3v1 tag is incomplete; with the whole file it wins
        // over the title of the ID3v2 tag.
        QCOMPARE(tagOf(full).ID3Title, QStringLiteral("V1"));
    }

    void files()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString song = dir.filePath(QStringLiteral("song.mp3"));
        // 32000 bytes at 16000 a second give the two seconds expected below.
        const QByteArray bytes = id3v2(3, textFrame(3, "TIT2", "From disk")) + audio(cbr128(), 384, 32000);
        QVERIFY(write(song, bytes));

        const Mp3Tag t = ReadID3Tag(song);
        QVERIFY(t.readable && t.found);
        QCOMPARE(t.ID3Title, QStringLiteral("From disk"));
        const Mp3Header h = ReadMP3Header(song);
        QVERIFY(h.readable && h.valid);
        QCOMPARE(h.MP3Duration, QStringLiteral("00:02"));
        QCOMPARE(GetFileSizeText(song), QString::number(bytes.size()));
        QCOMPARE(GetFileSizeText(QString()), QString());

        // A missing file, a directory and an empty path are reported as not readable, in contrast
        // to an empty file, which is readable and has no tag.
        const QString gone = dir.filePath(QStringLiteral("gone.mp3"));
        QVERIFY(!ReadID3Tag(gone).readable);
        QVERIFY(!ReadMP3Header(gone).readable);
        QCOMPARE(GetFileSizeText(gone), QString());
        QVERIFY(!ReadID3Tag(dir.path()).readable);
        QVERIFY(!ReadMP3Header(dir.path()).readable);
        QVERIFY(!ReadID3Tag(QString()).readable);

        // A named pipe is not read (a read would wait for a writer).
        const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
        // The path goes through encodeName because mkfifo takes the file system's bytes and not a
        // QString. The comparison with 0 stops the test if no pipe was made, as the checks below
        // would then run on a missing file.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A read that waited on it is ended after a while and fails the test.
        const testsupport::PipeWatchdog watchdog(fifo, 5000);
        QVERIFY(!ReadID3Tag(fifo).readable);
        QVERIFY(!ReadMP3Header(fifo).readable);
        QVERIFY2(!watchdog.fired(), "the reader waited on the pipe");
    }
};

// Runs the tests with a core application and no display. The moc file included below is needed
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(Mp3InfoTest)
#include "tst_mp3info.moc"

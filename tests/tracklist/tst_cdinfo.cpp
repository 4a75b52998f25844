// Table of contents, disc id and query words of an audio CD, from raw
// positions and from a generated CUE/BIN image read through libcdio.

#include "Sandbox.h"
#include "dialogs/DialogSeam.h"
#include "model/Strings.h"
#include "tracklist/CdInfo.h"

#include <QtTest>

namespace {

// The CDDB disc id worked out from its definition, independently of the class:
// starts and lead-out in absolute frames (pre-gap included).
QString expectedDiscId(const QVector<int> &starts, int leadOut)
{
    // Adds the decimal digits of each start's whole seconds. Starts 150, 18785 and 36010 are 2 s,
    // 250 s and 480 s, giving 2 + 7 + 12 = 21.
    int sum = 0;
    for (int s : starts) {
        int n = s / 75;
        while (n > 0) {
            sum += n % 10;
            n /= 10;
        }
    }
    // Both positions are cut to whole seconds before subtracting; subtracting frames first can
    // differ. Start 100 and lead-out 225 give 3 - 1 = 2, while 125 / 75 gives 1.
    const int length = leadOut / 75 - starts.front() / 75;
    // Digit sum in the top byte, length in the middle 16 bits, track count in the low byte: 21,
    // 688 and 3 pack to 1502b003. The unsigned cast keeps sums above 127 from shifting into a sign
    // bit.
    const quint32 id = (quint32(sum % 255) << 24) | (quint32(length) << 8) | quint32(starts.size());
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
}

// Formats frames as the MM:SS:FF of a CUE index, at 75 frames a second; 18635 becomes 04:08:35.
// Minutes don't roll over into hours.
QString msf(int frames)
{
    return QStringLiteral("%1:%2:%3")
        .arg(frames / 75 / 60, 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

// Writes <dir>/<name>.cue and a sparse <dir>/<name>.bin holding tracks that
// start at the given absolute frames and end at `leadOut`.
QString writeImage(const QString &dir, const QString &name, const QVector<int> &starts, int leadOut)
{
    // CUE indexes count from the start of the BIN, so the 150 pre-gap frames come off each
    // absolute start. A start below 150 would yield a negative index.
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
    for (int i = 0; i < starts.size(); ++i)
        cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(msf(starts[i] - 150));
    QFile c(dir + QLatin1Char('/') + name + QStringLiteral(".cue"));
    if (!c.open(QIODevice::WriteOnly) || c.write(cue.toLatin1()) < 0)
        return {};
    c.close();
    // The CUE has no entry for the lead-out, so the BIN's size alone conveys it: 2352 bytes per
    // audio frame. Resizing sets that size without writing samples. Failure returns an empty
    // string, which callers must check.
    QFile b(dir + QLatin1Char('/') + name + QStringLiteral(".bin"));
    if (!b.open(QIODevice::WriteOnly) || !b.resize(qint64(leadOut - 150) * 2352))
        return {};
    return c.fileName();
}

} // namespace

class TestCdInfo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // One "kind|text|style|title" entry per question raised through the seam, in order.
    QStringList messages;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Answers each question with OK so no test waits for a user. The lambda writes to this
        // object, so cleanupTestCase removes it before the object goes away.
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            messages.append(q.kind + QLatin1Char('|') + q.text + QLatin1Char('|') + QString::number(q.style)
                            + QLatin1Char('|') + q.title);
            return int(seam::vbOK);
        });
    }
    // QtTest runs this before each test function and data row, so recorded questions can't carry
    // over.
    void init() { messages.clear(); }

    void threeTrackDiscFromPositions()
    {
        // 00:02:00, 04:10:35, 08:00:10; the last track 03:30:40 long.
        clsCdInfo cd;
        const int leadOut = 36010 + (3 * 60 + 30) * 75 + 40 + 1;
        QCOMPARE(leadOut, 51801);
        QVERIFY(cd.setToc({150, 18785, 36010}, leadOut));
        QCOMPARE(cd.trackCount(), 3);
        QCOMPARE(cd.toc()[0].Frames, 150);
        QCOMPARE(cd.toc()[1].Frames, 18785);
        QCOMPARE(cd.toc()[2].Frames, 36010);
        // The lead-out sits one past the last track, at index trackCount(). Frame 51801 is 690 s
        // and 51 frames, or 11:30:51.
        const TocEntry &lo = cd.toc()[3];
        QCOMPARE(lo.Min, 11);
        QCOMPARE(lo.Sec, 30);
        QCOMPARE(lo.Frame, 51);
        QCOMPARE(cd.length(), 688);
        QCOMPARE(cd.DiscID(), QStringLiteral("1502b003"));
        QCOMPARE(cd.DiscID(), expectedDiscId({150, 18785, 36010}, 51801));
        QCOMPARE(cd.QueryString(), QStringLiteral("cddb+query+1502b003+3+150+18785+36010+690"));
        QVERIFY(messages.isEmpty());
    }

    void discIdTable_data()
    {
        QTest::addColumn<QVector<int>>("starts");
        QTest::addColumn<int>("leadOut");
        QTest::newRow("one track") << QVector<int>{150} << 150 + 75 * 200;
        QTest::newRow("start at zero adds nothing") << QVector<int>{0, 7500} << 30000;
        // Starts at 2, 990 and 3540 s add 2 + 18 + 12 = 32, so the checksum byte is 20 in hex.
        QTest::newRow("big digit sums") << QVector<int>{150, 99 * 75 * 10 + 33, 59 * 60 * 75 + 74} << 79 * 60 * 75;
        QVector<int> many;
        // With this many tracks the digit sum passes 255 by the 23rd, so this row exercises the
        // modulo.
        for (int i = 0; i < 99; ++i)
            many.append(150 + i * 2000);
        QTest::newRow("99 tracks") << many << 150 + 99 * 2000 + 10;
    }
    void discIdTable()
    {
        QFETCH(QVector<int>, starts);
        QFETCH(int, leadOut);
        clsCdInfo cd;
        QVERIFY(cd.setToc(starts, leadOut));
        QCOMPARE(cd.DiscID(), expectedDiscId(starts, leadOut));
        QStringList words{"cddb", "query", expectedDiscId(starts, leadOut), QString::number(starts.size())};
        for (int s : starts)
            words << QString::number(s);
        // The closing query word is the lead-out's absolute second, not the disc length: 690
        // rather than 688 for the three-track disc.
        words << QString::number(leadOut / 75);
        QCOMPARE(cd.QueryString(), words.join('+'));
    }

    void checksumOfZeroStart()
    {
        QCOMPARE(CddbDigitSum(0), 0);
        QCOMPARE(CddbDigitSum(250), 7);
        QCOMPARE(CddbDigitSum(480), 12);
        clsCdInfo a, b;
        QVERIFY(a.setToc({0, 1500}, 3000));
        QVERIFY(b.setToc({75, 1500}, 3000));
        // 0 s adds nothing, 1 s adds 1; both have 20 s to 40 s... the second starts a second later.
        QCOMPARE(a.DiscID().left(2), QStringLiteral("02"));
        QCOMPARE(b.DiscID().left(2), QStringLiteral("03"));
    }

    void badTablesAreRefused_data()
    {
        QTest::addColumn<QVector<int>>("starts");
        QTest::addColumn<int>("leadOut");
        QTest::newRow("no tracks") << QVector<int>{} << 1000;
        QTest::newRow("falling starts") << QVector<int>{150, 100} << 1000;
        QTest::newRow("lead-out before last start") << QVector<int>{150, 900} << 800;
        QTest::newRow("negative") << QVector<int>{-5} << 1000;
        // Still fits a 32-bit int, so the refusal has to come from a range check, not from
        // overflow in the argument.
        QTest::newRow("absurd lead-out") << QVector<int>{150} << 2000000000;
        // Parentheses make a hundred entries of 1; braces would make a two-entry list. The
        // 99-track row in discIdTable is accepted.
        QTest::newRow("100 tracks") << QVector<int>(100, 1) << 1000;
    }
    void badTablesAreRefused()
    {
        QFETCH(QVector<int>, starts);
        QFETCH(int, leadOut);
        clsCdInfo cd;
        QVERIFY(!cd.setToc(starts, leadOut));
        QCOMPARE(cd.DiscID(), QStringLiteral("(unavailable)"));
    }

    void unreadDiscHasNoQuery()
    {
        clsCdInfo fresh;
        QCOMPARE(fresh.DiscID(), QStringLiteral("(unavailable)"));
        QCOMPARE(fresh.QueryString(), QString());
        // Comparing the whole list proves that the two calls above raised exactly one message
        // between them.
        QCOMPARE(messages, QStringList{"msgbox|" + ResString(1150) + "|48|" + ResString(1100)});

        clsCdInfo missing;
        missing.Init(dir.filePath("nothing-here.cue"));
        QCOMPARE(missing.DiscID(), QStringLiteral("(unavailable)"));
        QVERIFY(missing.ErrorCode() != 0);
        clsCdInfo empty;
        empty.Init(QString());
        QCOMPARE(empty.DiscID(), QStringLiteral("(unavailable)"));
    }

    // The width is a minimum: longer text comes back uncut.
    void padLeftZero()
    {
        QCOMPARE(PadLeftZero("2b0", 4), QStringLiteral("02b0"));
        QCOMPARE(PadLeftZero("12345", 4), QStringLiteral("12345"));
        QCOMPARE(PadLeftZero("", 2), QStringLiteral("00"));
        QCOMPARE(PadLeftZero("ab", 2), QStringLiteral("ab"));
    }

    void cueImage()
    {
        const QVector<int> starts{150, 18785, 36010};
        const QString cue = writeImage(dir.path(), "disc", starts, 51801);
        QVERIFY(!cue.isEmpty());
        clsCdInfo cd;
        cd.Init(cue);
        QCOMPARE(cd.ErrorCode(), 0);
        QCOMPARE(cd.trackCount(), 3);
        QCOMPARE(cd.DiscID(), expectedDiscId(starts, 51801));
        QCOMPARE(cd.DiscID(), QStringLiteral("1502b003"));
        QCOMPARE(cd.QueryString(), QStringLiteral("cddb+query+1502b003+3+150+18785+36010+690"));

        // Track lengths: from each start to the next one, the last to the lead-out.
        QCOMPARE(CdTrackLength(cue, 1), QStringLiteral("04:08"));
        // Lengths drop the leftover frames: 36010 - 18785 = 17225 frames, or 229 s and 50 frames,
        // shown as 03:49.
        QCOMPARE(CdTrackLength(cue, 2), QStringLiteral("03:49"));
        QCOMPARE(CdTrackLength(cue, 3), QStringLiteral("03:30"));
        // Tracks count from 1, so 0 and 4 fall just outside this disc and give an empty string, as
        // does an absent image.
        QCOMPARE(CdTrackLength(cue, 0), QString());
        QCOMPARE(CdTrackLength(cue, 4), QString());
        QCOMPARE(CdTrackLength(dir.filePath("absent.cue"), 1), QString());
    }

    void secondImage()
    {
        // Tracks at 2 s, 61.5 s, 3:20 and 10:00:74; lead-out at 45:00.
        const QVector<int> starts{150, 61 * 75 + 37, 200 * 75, 600 * 75 + 74};
        const int leadOut = 45 * 60 * 75;
        const QString cue = writeImage(dir.path(), "second", starts, leadOut);
        QVERIFY(!cue.isEmpty());
        clsCdInfo cd;
        cd.Init(cue);
        // Whole seconds 2, 61, 200 and 600 add 2 + 7 + 2 + 6 = 17, and the length is 2700 - 2 =
        // 2698, so the id is 110a8a04.
        QCOMPARE(cd.DiscID(), expectedDiscId(starts, leadOut));
        QCOMPARE(cd.QueryString(),
                 QStringLiteral("cddb+query+%1+4+150+4612+15000+45074+2700").arg(expectedDiscId(starts, leadOut)));
    }

    void drivesListDoesNotFail()
    {
        // No drive on a build machine; the call must simply answer.
        const QStringList drives = CdDrives();
        // An empty list passes too; only a blank name within it fails.
        for (const QString &d : drives)
            QVERIFY(!d.isEmpty());
    }

    void cleanupTestCase() { seam::setAnswerer({}); }
};

SW_TEST_MAIN(TestCdInfo)
#include "tst_cdinfo.moc"

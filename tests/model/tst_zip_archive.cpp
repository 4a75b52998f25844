/*
 * Packs files into ZIP archives, unpacks them to disk and into memory, and checks both directions
 * down to single header bytes. Before each test, init empties the shared temporary folder and sets
 * the source, destination and archive paths; the archive itself does not exist yet. Tests build
 * their archive with ZipFiles, with minizip through rawZip, or byte by byte, then unpack it and
 * compare the folder with tree and readFile. localEntries and centralRecords parse the headers on
 * their own, so the packing code is not checked by its own reader. The later tests hold UnzipAll
 * and UnzipInMemory to the same answer for the same bytes.
 */
#include "model/ControlStateFile.h"
#include "model/Cp1252.h"
#include "model/FileUtil.h"
#include "model/ProjectMembers.h"
#include "model/TextObjectFile.h"
#include "model/ZipArchive.h"

#include "RawZip.h"
#include "TestSupport.h"

#include <QtEndian>
#include <QtTest>

#include <minizip/zip.h>
#include <sys/stat.h>

using namespace files;

using namespace project;

namespace {

// ZIP numbers are little-endian on every host. There is no bounds check here, so the caller makes
// sure that the two bytes (four for u32) from `at` lie inside the array.
quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// One local header as read from the bytes. The date and time stay in their packed DOS form, and
// the sizes are the ones the header claims, not measured ones.
struct LocalEntry {
    qsizetype headerOffset = 0;
    quint16 flags = 0, method = 0, time = 0, date = 0, extraLength = 0;
    quint32 crc = 0, compressed = 0, uncompressed = 0;
    QByteArray name;
    // Where the entry's stored bytes begin, after the variable-length name and extra field;
    // damagedArchives uses it to change a byte of the data without touching a header.
    qsizetype dataOffset = 0;
};

// Walks the local headers from the start of the file.
QVector<LocalEntry> localEntries(const QByteArray &zip)
{
    QVector<LocalEntry> out;
    qsizetype pos = 0;
    // 30 bytes is the fixed part of a local header, and the number is "PK\3\4" read as
    // little-endian. The walk ends at the first record that is something else, normally the
    // central directory, so an archive without entries gives an empty list.
    while (pos + 30 <= zip.size() && u32(zip, pos) == 0x04034b50) {
        LocalEntry e;
        e.headerOffset = pos;
        e.flags = u16(zip, pos + 6);
        e.method = u16(zip, pos + 8);
        e.time = u16(zip, pos + 10);
        e.date = u16(zip, pos + 12);
        e.crc = u32(zip, pos + 14);
        e.compressed = u32(zip, pos + 18);
        e.uncompressed = u32(zip, pos + 22);
        const quint16 nameLength = u16(zip, pos + 26);
        e.extraLength = u16(zip, pos + 28);
        e.name = zip.mid(pos + 30, nameLength);
        // For example, "~swl~##.set" at offset 0 has 11 name bytes and no extra field, so its data
        // starts at 30 + 11 + 0 = 41.
        e.dataOffset = pos + 30 + nameLength + e.extraLength;
        // The step to the next header trusts the compressed size in this one. An entry that left
        // it zero and gave it in a data descriptor after the data would end the walk early.
        pos = e.dataOffset + e.compressed;
        out.append(e);
    }
    return out;
}

// Offsets of the central-directory records, from the end record.
QVector<qsizetype> centralRecords(const QByteArray &zip, quint16 *commentLength = nullptr)
{
    // Searched from the back because the end record is the last one in the file, with at most a
    // comment after it. The length 4 is given so that exactly the signature bytes are searched.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    // Written only once an end record is found; without one, the caller's value stays as it was.
    if (commentLength)
        *commentLength = u16(zip, end + 20);
    QVector<qsizetype> out;
    // Offset 16 of the end record holds the start of the central directory, and offset 10 the
    // total number of entries.
    qsizetype pos = u32(zip, end + 16);
    for (int i = 0; i < u16(zip, end + 10); ++i) {
        out.append(pos);
        // A central record has 46 fixed bytes, followed by name, extra field and comment, whose
        // lengths stand at 28, 30 and 32. The signature of each record is not checked, so this
        // expects a well-formed archive.
        pos += 46 + u16(zip, pos + 28) + u16(zip, pos + 30) + u16(zip, pos + 32);
    }
    return out;
}

// Replaces whatever the file held. A failing QVERIFY returns from this helper alone: the test is
// marked as failed but goes on after the call. The same holds for rawZip.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

using testsupport::RawEntry;
using testsupport::readFile;

// An archive written with minizip directly, names as given.
void rawZip(const QString &path, const QVector<RawEntry> &entries) { QVERIFY(testsupport::writeRawZip(path, entries)); }

// Every path below `root`, relative, sorted.
QStringList tree(const QString &root)
{
    QStringList out;
    // Hidden and System make leftover dot files and dangling links show up in the comparisons.
    // Links are listed but not entered, since FollowSymlinks is not set.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // Sorted by character code, so "~swl~##.set" comes before "~swl~#1.set" ('#' is 0x23, '1' is
    // 0x31). Expected lists have to be written in that order.
    out.sort();
    return out;
}

// A linear congruential generator that relies on quint32 wrapping around. The same seed gives the
// same bytes on each run, and the output hardly compresses. The top byte is taken because the low
// bits of such a generator repeat after short periods.
QByteArray pseudoRandom(int n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = char(seed >> 24);
    }
    return b;
}

} // namespace

// Lets QVariant hold a list of entries, which projectRules needs for its data column.
Q_DECLARE_METATYPE(QVector<testsupport::RawEntry>)

class ZipArchiveTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_src, m_dest, m_zip;

private slots:
    // Runs before each test function and again before each data row, but after the row-building
    // _data function. Files that a _data function leaves in the folder are therefore gone when its
    // rows run.
    void init()
    {
        QVERIFY(m_tmp.isValid());
        // Removes the temporary folder itself too; mkpath then creates it again together with src
        // and dest.
        QDir(m_tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_tmp.path() + "/src"));
        QVERIFY(QDir().mkpath(m_tmp.path() + "/dest"));
        m_src = m_tmp.path() + "/src";
        m_dest = m_tmp.path() + "/dest";
        m_zip = m_tmp.path() + "/out.swp";
    }

    void entriesInOrderWithBareNames()
    {
        const QByteArray a = pseudoRandom(70000, 1), b = QByteArray(5000, 'b') + "tail", c = "c";
        writeBytes(m_src + "/~swl~##.set", a);
        writeBytes(m_src + "/~swl~#3.bmp", b);
        writeBytes(m_src + "/empty.bmp", QByteArray());
        writeBytes(m_src + "/~swl~Inf.txt", c);
        QString error;
        // Five names go in and three entries come out: "missing.bmp" has no file and "empty.bmp"
        // no bytes, and both are left out without failing the call. The others keep the order of
        // the list, not that of the alphabet.
        QVERIFY2(ZipFiles(m_src, {"~swl~##.set", "missing.bmp", "~swl~#3.bmp", "empty.bmp", "~swl~Inf.txt"},
                          m_zip, &error),
                 qPrintable(error));
        const QByteArray zip = readFile(m_zip);
        QVERIFY(zip.startsWith("PK"));
        const auto entries = localEntries(zip);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, QByteArray("~swl~##.set"));
        QCOMPARE(entries[1].name, QByteArray("~swl~#3.bmp"));
        QCOMPARE(entries[2].name, QByteArray("~swl~Inf.txt"));
        const QDateTime now = QDateTime::currentDateTime();
        for (const LocalEntry &e : entries) {
            // Method 8 is deflate, and bit 0 of the flags would mark an encrypted entry.
            QCOMPARE(e.method, quint16(8));
            QCOMPARE(e.extraLength, quint16(0));
            QCOMPARE(e.flags & 0x0001, 0);
            // The DOS date belongs in the upper 16 bits and the time in the lower; the shift binds
            // tighter than the |.
            const QDateTime stamp = fromDosDateTime(quint32(e.date) << 16 | e.time);
            const QDateTime created = fileCreationTime(m_src + "/" + QString::fromLatin1(e.name));
            // DOS times count in steps of two seconds, so a stamp may differ from the file's
            // creation time by that much.
            QVERIFY2(qAbs(stamp.secsTo(created)) <= 2, qPrintable(stamp.toString() + " / " + created.toString()));
            // If stamp and creation time shared the same error, such as a wrong time zone, the
            // check above would still pass. The clock is an independent measure.
            QVERIFY(qAbs(stamp.secsTo(now)) < 120);
        }
        // Level 1 deflate: repetitive data shrinks.
        QVERIFY(entries[1].compressed < 200);
        // Starts at a value other than the expected 0, so the comparison below also proves that an
        // end record was found and read.
        quint16 commentLength = 99;
        const auto central = centralRecords(zip, &commentLength);
        QCOMPARE(central.size(), 3);
        QCOMPARE(commentLength, quint16(0));
        for (qsizetype at : central) {
            QCOMPARE(u16(zip, at + 30), quint16(0)); // extra field
            QCOMPARE(u16(zip, at + 32), quint16(0)); // comment
        }

        QVERIFY2(UnzipAll(m_dest, m_zip, &error), qPrintable(error));
        QCOMPARE(tree(m_dest), (QStringList{"~swl~##.set", "~swl~#3.bmp", "~swl~Inf.txt"}));
        QCOMPARE(readFile(m_dest + "/~swl~##.set"), a);
        QCOMPARE(readFile(m_dest + "/~swl~#3.bmp"), b);
        QCOMPARE(readFile(m_dest + "/~swl~Inf.txt"), c);
    }

    // In Windows-1252 é is the byte E9 and € is 80. Unpacking has to turn these bytes back into
    // the same Unicode name. Both folders are passed with a trailing slash here, which has to work
    // as well.
    void entryNamesAreWindows1252()
    {
        writeBytes(m_src + QString::fromUtf8("/caf\u00E9\u20AC.txt"), "x");
        QVERIFY(ZipFiles(m_src + "/", {QString::fromUtf8("caf\u00E9\u20AC.txt")}, m_zip));
        // value(0) gives an empty entry when the list is empty, so a missing entry fails the
        // comparison instead of reading past the end.
        QCOMPARE(localEntries(readFile(m_zip)).value(0).name, QByteArray("caf\xE9\x80.txt"));
        QVERIFY(UnzipAll(m_dest + "/", m_zip));
        QVERIFY(QFileInfo(m_dest + QString::fromUtf8("/caf\u00E9\u20AC.txt")).isFile());
    }

    void dosDateTimeConversion()
    {
        // The year counts from 1980 and the seconds in pairs: 2024 becomes 44, and 7 seconds
        // become 3, which reads back as 6.
        QCOMPARE(dosDateTime(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7))),
                 (quint32((2024 - 1980) << 9 | 3 << 5 | 9) << 16) | (14 << 11 | 5 << 5 | 3));
        // 1970 lies before the first DOS year and is clamped to 1980-01-01 00:00: month 1 << 5 |
        // day 1 = 0x21 in the date half. The time half is zero, so noon is lost too.
        QCOMPARE(dosDateTime(QDateTime(QDate(1970, 1, 1), QTime(12, 0))), 0x00210000u);
        // 2107 is 1980 + 127, the last year that fits in seven bits. 59 seconds are stored as 29
        // and come back as 58.
        QCOMPARE(fromDosDateTime(dosDateTime(QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)))),
                 QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58)));
    }

    void nothingToStoreGivesAnEmptyArchive()
    {
        writeBytes(m_src + "/empty", QByteArray());
        QVERIFY(QDir(m_src).mkdir("folder"));
        // A missing file, an empty file and a folder are each skipped, and the call still succeeds
        // with nothing to store.
        QVERIFY(ZipFiles(m_src, {"nothing", "empty", "folder"}, m_zip));
        const QByteArray zip = readFile(m_zip);
        QVERIFY(localEntries(zip).isEmpty());
        // centralRecords also returns an empty list when there is no end record at all; the
        // successful UnzipAll below tells the two cases apart.
        QVERIFY(centralRecords(zip).isEmpty());
        QString error;
        QVERIFY2(UnzipAll(m_dest, m_zip, &error), qPrintable(error));
        QVERIFY(tree(m_dest).isEmpty());
    }

    void badMemberNamesFailTheSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder part") << "sub/a.bmp";
        QTest::newRow("backslash") << "sub\\a.bmp";
        QTest::newRow("empty") << "";
        QTest::newRow("dot dot") << "..";
    }
    // A plain name without a file is merely skipped, as the tests above show. Here the form of the
    // name makes the whole save fail, and the text already at the archive's path has to survive
    // it.
    void badMemberNamesFailTheSave()
    {
        QFETCH(QString, name);
        writeBytes(m_zip, "old archive");
        QString error;
        QVERIFY(!ZipFiles(m_src, {name}, m_zip, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(m_zip), QByteArray("old archive"));
    }

    void saveReplacesOnlyWhenComplete()
    {
        writeBytes(m_src + "/a.bmp", "picture");
        writeBytes(m_zip, "old archive");
        // An existing archive hands its permission bits on to its replacement; the 0640 set here
        // is looked for again after the save.
        QVERIFY(::chmod(QFile::encodeName(m_zip).constData(), 0640) == 0);
        QVERIFY(ZipFiles(m_src, {"a.bmp"}, m_zip));
        QVERIFY(readFile(m_zip).startsWith("PK"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(m_zip).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0640));
        // The listing includes hidden files, so this also proves that the save left no temporary
        // file beside the archive or elsewhere in the folder.
        QCOMPARE(tree(m_tmp.path()), (QStringList{"dest", "out.swp", "src", "src/a.bmp"}));

        // Too large to open again: refused, and the old archive stays as it was.
        const QByteArray before = readFile(m_zip);
        QFile big(m_src + "/big.bmp");
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit. resize sets the length without this test having to write the
        // content.
        QVERIFY(big.resize(MaxProjectBytes + 1));
        big.close();
        QString error;
        // "a.bmp" alone would pack without trouble, so the refusal is due to the second file, and
        // nothing of the first may reach the old archive.
        QVERIFY(!ZipFiles(m_src, {"a.bmp", "big.bmp"}, m_zip, &error));
        QVERIFY(error.contains("MiB"));
        QCOMPARE(readFile(m_zip), before);
        QCOMPARE(tree(m_tmp.path()), (QStringList{"dest", "out.swp", "src", "src/a.bmp", "src/big.bmp"}));

        // A folder that does not exist.
        QVERIFY(!ZipFiles(m_src, {"a.bmp"}, m_tmp.path() + "/no/such/folder.swp"));
        // A folder in the way of the archive.
        QVERIFY(!ZipFiles(m_src, {"a.bmp"}, m_dest));
        QVERIFY(QFileInfo(m_dest).isDir());
    }

    void saveThroughALinkReplacesItsTarget()
    {
        writeBytes(m_src + "/a.bmp", "picture");
        writeBytes(m_tmp.path() + "/real.swp", "old");
        // The link is named m_zip and points to real.swp. A save that renamed its result onto
        // m_zip directly would replace the link and leave the real file old.
        QVERIFY(QFile::link(m_tmp.path() + "/real.swp", m_zip));
        QVERIFY(ZipFiles(m_src, {"a.bmp"}, m_zip));
        QVERIFY(QFileInfo(m_zip).isSymLink());
        QVERIFY(readFile(m_tmp.path() + "/real.swp").startsWith("PK"));
    }

    void folderEntries()
    {
        // Covers a folder with an entry of its own, nested folders that are only implied by a
        // file's name, and a leading "./" that has to vanish.
        rawZip(m_zip, {{"pics/", ""}, {"pics/a.bmp", "AAAA"}, {"deep/er/b.txt", "B"}, {"./c.txt", "C"}});
        QString error;
        QVERIFY2(UnzipAll(m_dest, m_zip, &error), qPrintable(error));
        QCOMPARE(tree(m_dest), (QStringList{"c.txt", "deep", "deep/er", "deep/er/b.txt", "pics", "pics/a.bmp"}));
        QCOMPARE(readFile(m_dest + "/pics/a.bmp"), QByteArray("AAAA"));
    }

    void backslashesAreSeparators()
    {
        rawZip(m_zip, {{"pics\\b.bmp", "BB"}});
        QVERIFY(UnzipAll(m_dest, m_zip));
        QCOMPARE(readFile(m_dest + "/pics/b.bmp"), QByteArray("BB"));
    }

    void existingFileIsReplaced()
    {
        // Longer than the new content, so bytes left over from the old file would show in the
        // comparison.
        writeBytes(m_dest + "/~swl~#1.set", "old content that is longer");
        rawZip(m_zip, {{"~swl~#1.set", "new"}});
        QVERIFY(UnzipAll(m_dest, m_zip));
        QCOMPARE(readFile(m_dest + "/~swl~#1.set"), QByteArray("new"));
    }

    // Each row is a name that must not be unpacked: absolute paths, drive letters or any colon,
    // ".." as a part with either separator, the empty name, and 260 bytes, one more than
    // nameOf259BytesIsAccepted allows.
    void refusedNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("leading slash") << QByteArray("/tmp/sw-evil.txt");
        QTest::newRow("leading backslash") << QByteArray("\\evil.txt");
        QTest::newRow("drive letter") << QByteArray("C:evil.txt");
        QTest::newRow("drive and slash") << QByteArray("c:/evil.txt");
        QTest::newRow("colon inside") << QByteArray("a:b");
        QTest::newRow("parent") << QByteArray("../evil.txt");
        QTest::newRow("parent with backslash") << QByteArray("..\\evil.txt");
        QTest::newRow("parent in the middle") << QByteArray("a/../../evil.txt");
        QTest::newRow("parent mixed") << QByteArray("a\\..//..\\evil.txt");
        QTest::newRow("parent at the end") << QByteArray("a/..");
        QTest::newRow("only parent") << QByteArray("..");
        QTest::newRow("empty name") << QByteArray("");
        QTest::newRow("260 bytes") << QByteArray(260, 'n');
        QTest::newRow("empty folder entry going up") << QByteArray("../up/");
    }
    void refusedNames()
    {
        QFETCH(QByteArray, name);
        // A name ending in a slash is a folder entry and carries no data.
        const QByteArray data = name.endsWith('/') ? QByteArray() : QByteArray("evil");
        rawZip(m_zip, {{"first.txt", "1"}, {name, data}, {"last.txt", "3"}});
        QString error;
        QVERIFY(!UnzipAll(m_dest, m_zip, &error));
        QVERIFY(!error.isEmpty());
        // What came before stays, the refused entry and what follows are not written.
        QCOMPARE(tree(m_dest), QStringList{"first.txt"});
        // Listing the parent of the destination catches a file written one level up, where
        // "../evil.txt" would land.
        QCOMPARE(tree(m_tmp.path()), (QStringList{"dest", "dest/first.txt", "out.swp", "src"}));
        QVERIFY(!QFile::exists("/tmp/sw-evil.txt"));
    }

    void nameOf259BytesIsAccepted()
    {
        // 120 + 1 + 134 + 4 = 259 bytes. The slash splits the name in two because common Linux
        // file systems limit a single name to 255 bytes.
        const QByteArray name = QByteArray(120, 'd') + '/' + QByteArray(134, 'n') + ".txt";
        QCOMPARE(name.size(), 259);
        rawZip(m_zip, {{name, "ok"}});
        QString error;
        QVERIFY2(UnzipAll(m_dest, m_zip, &error), qPrintable(error));
        QCOMPARE(readFile(m_dest + '/' + QString::fromLatin1(name)), QByteArray("ok"));
    }

    void emptyArchiveWithComment()
    {
        // 4 signature bytes, 16 zero bytes for counts, size and offset, then comment length 3 and
        // "abc". The literal is split after \x00 because a, b and c are hex digits and would
        // otherwise be read as part of the escape.
        writeBytes(m_zip, QByteArray("PK\x05\x06", 4) + QByteArray(16, '\0') + QByteArray("\x03\x00" "abc", 5));
        QVERIFY(UnzipAll(m_dest, m_zip));
        // An end record that announces entries it does not have is no empty archive.
        QByteArray lying = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        // Byte 10 is the low byte of the total entry count, so the record now claims one entry
        // while the central directory has size 0.
        lying[10] = 1;
        writeBytes(m_zip, lying);
        QVERIFY(!UnzipAll(m_dest, m_zip));
        QVERIFY(tree(m_dest).isEmpty());
    }

    void linksBelowTheFolderAreNotFollowed()
    {
        const QString outside = m_tmp.path() + "/src";
        // "pics" in the destination is a link to a folder outside it. Unpacking "pics/a.bmp"
        // through it would write there, so the whole call has to fail.
        QVERIFY(QFile::link(outside, m_dest + "/pics"));
        rawZip(m_zip, {{"pics/a.bmp", "AAAA"}});
        QVERIFY(!UnzipAll(m_dest, m_zip));
        QVERIFY(tree(outside).isEmpty());

        // A link with an entry's name is replaced, not written through.
        writeBytes(outside + "/victim", "keep");
        // Here the link stands at the entry's own place rather than on the way to it. Unpacking
        // succeeds, but the link makes way for a regular file and its target keeps its content.
        QVERIFY(QFile::link(outside + "/victim", m_dest + "/b.bmp"));
        rawZip(m_zip, {{"b.bmp", "BBBB"}});
        QVERIFY(UnzipAll(m_dest, m_zip));
        QCOMPARE(readFile(outside + "/victim"), QByteArray("keep"));
        QVERIFY(!QFileInfo(m_dest + "/b.bmp").isSymLink());
        QCOMPARE(readFile(m_dest + "/b.bmp"), QByteArray("BBBB"));
    }

    void damagedArchives()
    {
        const QByteArray payload = pseudoRandom(4000, 7);
        rawZip(m_zip, {{"a.bin", payload, 0}}); // stored, so one byte can be changed cleanly
        QByteArray zip = readFile(m_zip);
        const auto entries = localEntries(zip);
        QCOMPARE(entries.size(), 1);
        QVERIFY(UnzipAll(m_dest, m_zip));
        QCOMPARE(readFile(m_dest + "/a.bin"), payload);
        // Cleared so that the checks below see only what the damaged archives leave behind.
        QVERIFY(QFile::remove(m_dest + "/a.bin"));

        // CRC damage: the data changed, the sizes still agree.
        QByteArray damaged = zip;
        // XOR with a value other than zero is certain to change the byte. Offset 100 lies well
        // inside the 4000 stored bytes, so no header is touched.
        damaged[entries[0].dataOffset + 100] = char(damaged[entries[0].dataOffset + 100] ^ 0x55);
        writeBytes(m_zip, damaged);
        QString error;
        QVERIFY(!UnzipAll(m_dest, m_zip, &error));
        QVERIFY2(error.contains("CRC"), qPrintable(error));
        // The mismatch shows only after the data has been read, so an empty folder means that no
        // file with the wrong content is left behind.
        QVERIFY(tree(m_dest).isEmpty());

        // Truncated archives: the end record or the data is missing.
        for (qsizetype keep : {zip.size() - 10, zip.size() / 2, qsizetype(30), qsizetype(2)}) {
            // Without a comment the end record has 22 bytes, so cutting 10 breaks it. Half the
            // size ends inside the payload, 30 bytes leave at most a bare local header, and 2
            // leave just "PK".
            writeBytes(m_zip, zip.left(keep));
            QVERIFY(!UnzipAll(m_dest, m_zip));
            QVERIFY(tree(m_dest).isEmpty());
        }

        // Not an archive at all; an empty file.
        writeBytes(m_zip, "this is a text file\r\n");
        QVERIFY(!UnzipAll(m_dest, m_zip));
        writeBytes(m_zip, QByteArray());
        QVERIFY(!UnzipAll(m_dest, m_zip));
        QVERIFY(tree(m_dest).isEmpty());
    }

    void shortEntry()
    {
        // An entry that declares more bytes than its data gives, in both headers.
        rawZip(m_zip, {{"a.bin", QByteArray(3000, 'q')}});
        QByteArray zip = readFile(m_zip);
        const auto entries = localEntries(zip);
        const auto central = centralRecords(zip);
        QCOMPARE(central.size(), 1);
        // The uncompressed size stands at offset 22 of a local header and 24 of a central record.
        // Both are changed alike, so the headers still agree with each other, and only the 3000
        // bytes that really come out contradict the claimed 3500.
        qToLittleEndian<quint32>(3500, zip.data() + entries[0].headerOffset + 22);
        qToLittleEndian<quint32>(3500, zip.data() + central[0] + 24);
        writeBytes(m_zip, zip);
        QString error;
        QVERIFY(!UnzipAll(m_dest, m_zip, &error));
        QVERIFY(tree(m_dest).isEmpty());
    }

    void missingArchiveOrFolder()
    {
        QString error;
        QVERIFY(!UnzipAll(m_dest, m_tmp.path() + "/no-such.swp", &error));
        QVERIFY(error.contains("missing"));
        QVERIFY(!UnzipAll(m_dest, m_dest)); // a folder is no archive
        // The archive is valid this time, so the missing destination is what makes the call fail:
        // UnzipAll does not create the folder it is given.
        rawZip(m_zip, {{"a", "1"}});
        QVERIFY(!UnzipAll(m_tmp.path() + "/no-such-folder", m_zip));
    }

    void unpackedSizeIsCapped()
    {
        // Two entries of 200 MiB of zeros deflate to a few hundred KiB, but together exceed the cap.
        zipFile zf = zipOpen(QFile::encodeName(m_zip).constData(), APPEND_STATUS_CREATE);
        QVERIFY(zf);
        // One MiB written 200 times per entry, so the test does not have to hold 200 MiB in
        // memory.
        const QByteArray chunk(1 << 20, '\0');
        for (const char *name : {"one", "two"}) {
            zip_fileinfo info{};
            QCOMPARE(zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1), ZIP_OK);
            for (int i = 0; i < 200; ++i)
                QCOMPARE(zipWriteInFileInZip(zf, chunk.constData(), unsigned(chunk.size())), ZIP_OK);
            QCOMPARE(zipCloseFileInZip(zf), ZIP_OK);
        }
        QCOMPARE(zipClose(zf, nullptr), ZIP_OK);
        QString error;
        QVERIFY(!UnzipAll(m_dest, m_zip, &error));
        QVERIFY2(error.contains("MiB"), qPrintable(error));
        // The first 200 MiB fit under the cap and stay on disk; the second entry would bring the
        // total to 400 MiB and leaves no file, not even a partial one.
        QCOMPARE(tree(m_dest), QStringList{"one"});
        QCOMPARE(QFileInfo(m_dest + "/one").size(), 200 << 20);
    }

    void projectRoundTrip()
    {
        // The pieces of a save, packed and unpacked again, read back unchanged.
        LabelDocument doc;
        doc.setBackColorOf(Face::Disk, 0x00123456);
        TextItem t;
        t.Text = QStringLiteral("Track 1\r\nTrack 2");
        t.FontName = QStringLiteral("DejaVu Serif");
        t.FontSize = 14;
        // The list starts with a blank item, so the real text has index 1, which is also where it
        // is read back below.
        doc.setTexts(Face::Back, {TextItem(), t});
        QVERIFY(writeNewFile(m_src + "/" + textObjectFileName(), writeTextObjects(doc)));
        ControlSnapshot check{QStringLiteral("Check9"), ControlKind::CheckBox};
        check.value = 1;
        QVERIFY(writeNewFile(m_src + "/" + controlStateFileName(), writeControlState({check})));
        QVERIFY(writeNewFile(m_src + "/" + infoTextFileName(),
                             writeInfoText({"v2.1.8", QDateTime::currentDateTime(), "me", {}})));
        const QByteArray picture = pseudoRandom(123456, 3);
        QVERIFY(writeNewFile(m_src + "/~swl~#2.bmp", picture));
        const QStringList names = projectEntryNames(m_src);
        // The order is fixed by projectEntryNames and is not alphabetical: the picture "#2" comes
        // before "#1.set".
        QCOMPARE(names, (QStringList{"~swl~##.set", "~swl~#2.bmp", "~swl~#1.set", "~swl~Inf.txt"}));
        QVERIFY(ZipFiles(m_src, names, m_zip));

        QVERIFY(UnzipAll(m_dest, m_zip));
        const auto texts = readWholeFile(m_dest + "/" + textObjectFileName(), MaxProjectBytes);
        QVERIFY(texts);
        const auto sections = readTextObjects(*texts);
        QVERIFY(sections);
        // trimmed ignores white space at the ends only; the line break inside the text still has
        // to come back as CR LF.
        QCOMPARE(sections->texts[Face::Back][1].Text.trimmed(), QStringLiteral("Track 1\r\nTrack 2"));
        QCOMPARE(sections->diskBackColor, 0x00123456u);
        const auto states = readWholeFile(m_dest + "/" + controlStateFileName(), MaxProjectBytes);
        QVERIFY(states);
        const auto pairs = parseControlState(*states);
        QVERIFY(pairs);
        QCOMPARE(pairs->first().key, QStringLiteral("Check9.Value"));
        QCOMPARE(readFile(m_dest + "/~swl~#2.bmp"), picture);
        QVERIFY(!readWholeFile(m_dest + "/no-such-file", 10));
    }

    // The rules a project is opened by, on disk and in memory alike.
    void projectRules_data()
    {
        QTest::addColumn<QVector<RawEntry>>("entries");
        QTest::addColumn<QString>("refusal"); // a word of the reason; empty: unpacked
        QTest::addColumn<QStringList>("unpacked");
        const RawEntry texts{"~swl~##.set", "T"}, state{"~swl~#1.set", "S"}, info{"~swl~Inf.txt", "I"};
        QTest::newRow("the project's entries") << QVector<RawEntry>{texts, {"~swl~#2.bmp", "P"}, state, info} << QString()
                                               << QStringList{"~swl~##.set", "~swl~#1.set", "~swl~#2.bmp", "~swl~Inf.txt"};
        // "~SWL~#3.BMP" is passed over like a foreign file, so a member's name has to match in
        // letter case. The search for duplicates, two rows further on, ignores case.
        QTest::newRow("unknown entries are not unpacked")
            << QVector<RawEntry>{texts, {"readme.txt", "R"}, {"~swl~#9.bmp", "X"}, {"~SWL~#3.BMP", "U"}, state}
            << QString() << QStringList{"~swl~##.set", "~swl~#1.set"};
        QTest::newRow("duplicate name") << QVector<RawEntry>{texts, state, {"~swl~#1.set", "again"}} << "two entries"
                                        << QStringList();
        QTest::newRow("duplicate in another letter case")
            << QVector<RawEntry>{texts, {"~SWL~##.SET", "again"}, state} << "two entries" << QStringList();
        // Duplicates are refused even under a name that would not have been unpacked anyway.
        QTest::newRow("duplicate of an unknown entry") << QVector<RawEntry>{{"x", "1"}, {"x", "2"}, texts}
                                                       << "two entries" << QStringList();
        QTest::newRow("folder part under a member's name")
            << QVector<RawEntry>{texts, state, {"~swl~Inf.txt/x", "I"}} << "folder part" << QStringList();
        QTest::newRow("folder part with a backslash") << QVector<RawEntry>{{"a\\~swl~#1.set", "S"}, texts}
                                                      << "folder part" << QStringList();
        // The plain UnzipAll accepts such an entry, as folderEntries shows; the project rules do
        // not.
        QTest::newRow("folder entry") << QVector<RawEntry>{{"pics/", ""}, texts} << "folder part" << QStringList();
        // A name's line breaks never reach the message.
        QTest::newRow("line breaks in a name with a folder part")
            << QVector<RawEntry>{texts, {"a\r\nX-Line 1/~swl~#1.set", "S"}} << "\"a  X-Line 1/~swl~#1.set\" has a folder part"
            << QStringList();
        // Entries e0 to e48, one over the limit. They are empty and unknown to a project, so only
        // their number can cause the refusal.
        QVector<RawEntry> many;
        for (int i = 0; i < MaxProjectEntries + 1; ++i)
            many.append({QByteArray("e") + QByteArray::number(i), "", 0});
        QTest::newRow("one entry too many") << many << "entries" << QStringList();
        // hundredThousandEntries expects the number 48 in the message text, so a change of the
        // constant has to be made there too.
        QVERIFY(MaxProjectEntries == 48);
        many.removeLast();
        // Makes one of the 48 entries a real member. The other 47 are not unpacked but still count
        // towards the limit.
        many.first() = texts;
        QTest::newRow("as many entries as allowed") << many << QString() << QStringList{"~swl~##.set"};
    }
    void projectRules()
    {
        QFETCH(QVector<RawEntry>, entries);
        QFETCH(QString, refusal);
        QFETCH(QStringList, unpacked);
        rawZip(m_zip, entries);
        const UnzipRules rules = projectUnzipRules();
        QString error;
        const bool ok = UnzipAll(m_dest, m_zip, rules, &error);
        QCOMPARE(ok, refusal.isEmpty());
        // Every string contains the empty one, so this check says something only for the rows that
        // name a refusal.
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // Success demands the exact file list. Among the refusals, just the row with too many
        // entries demands an empty folder; the others make no claim about what is on disk.
        if (ok)
            QCOMPARE(tree(m_dest), unpacked);
        else
            QVERIFY(refusal != "entries" || tree(m_dest).isEmpty());

        // The same answer in memory.
        QString memoryError;
        const auto inMemory = UnzipInMemory(readFile(m_zip), rules, &memoryError);
        QCOMPARE(bool(inMemory), ok);
        // Not only the verdict but the whole message has to be the same on both roads.
        QCOMPARE(memoryError, error);
        if (inMemory) {
            QStringList names;
            for (const ZipEntry &e : *inMemory) {
                names << e.name;
                QCOMPARE(e.bytes, readFile(m_dest + "/" + e.name));
            }
            names.sort();
            QCOMPARE(names, unpacked);
        }
    }

    // 100,000 entries are refused from the entry list, before any is read.
    void hundredThousandEntries()
    {
        QVector<RawEntry> entries;
        entries.reserve(100000);
        // More than the 65535 that the 16-bit entry count of an end record can hold.
        for (int i = 0; i < 100000; ++i)
            entries.append({QByteArray("entry") + QByteArray::number(i), "x", 0});
        rawZip(m_zip, entries);
        QString error;
        QVERIFY(!UnzipAll(m_dest, m_zip, projectUnzipRules(), &error));
        // minizip's writer keeps a count of 65535 in the end record; either way it is refused at once.
        QVERIFY2(error.contains("entries, more than the 48"), qPrintable(error));
        QVERIFY(tree(m_dest).isEmpty());
    }

    // Every check of the disk road holds in memory too.
    void inMemoryMatchesDisk_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("ok");
        // Written before init wipes the folder for the first row, so the rows carry the archives'
        // bytes and not their paths.
        rawZip(m_tmp.path() + "/a.zip", {{"pics/a.bmp", "AAAA"}, {"b.txt", "B"}, {"empty", ""}});
        QTest::newRow("folders") << readFile(m_tmp.path() + "/a.zip") << true;
        rawZip(m_tmp.path() + "/b.zip", {{"../evil", "E"}});
        QTest::newRow("leaving the folder") << readFile(m_tmp.path() + "/b.zip") << false;
        // A full copy of the first archive; the last row keeps only its first half.
        QByteArray crc = readFile(m_tmp.path() + "/a.zip");
        QTest::newRow("not an archive") << QByteArray("PK and nothing else") << false;
        QTest::newRow("empty archive") << QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') << true;
        QTest::newRow("cut in half") << crc.left(crc.size() / 2) << false;
    }
    void inMemoryMatchesDisk()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, ok);
        writeBytes(m_zip, archive);
        QString diskError, memoryError;
        QCOMPARE(UnzipAll(m_dest, m_zip, &diskError), ok);
        // Default rules, not those of a project, so names with folder parts are accepted here as
        // they are by the plain UnzipAll.
        const auto entries = UnzipInMemory(archive, UnzipRules(), &memoryError);
        QCOMPARE(bool(entries), ok);
        // A refused archive gives no entry list, and reading through the empty result below would
        // be undefined.
        if (!ok)
            return;
        QStringList names;
        for (const ZipEntry &e : *entries) {
            names << e.name;
            QCOMPARE(e.bytes, readFile(m_dest + "/" + e.name));
        }
        // The list in memory holds neither folders nor the entry without bytes, so both are
        // filtered out of the disk listing before the two are compared.
        QStringList files;
        for (const QString &p : tree(m_dest))
            if (QFileInfo(m_dest + "/" + p).isFile() && QFileInfo(m_dest + "/" + p).size() > 0)
                files << p;
        names.sort();
        QCOMPARE(names, files);
    }

    void writeNewFileDoesNotFollowLinks()
    {
        writeBytes(m_src + "/victim", "keep");
        // The target path is a link to "victim". Opening it for writing in the usual way would
        // overwrite that file, so the link itself has to be replaced.
        QVERIFY(QFile::link(m_src + "/victim", m_dest + "/piece"));
        QVERIFY(writeNewFile(m_dest + "/piece", "fresh"));
        QCOMPARE(readFile(m_src + "/victim"), QByteArray("keep"));
        QCOMPARE(readFile(m_dest + "/piece"), QByteArray("fresh"));
        QVERIFY(!writeNewFile(m_tmp.path() + "/no/such/piece", "x"));
    }
};
// Runs the tests with a QCoreApplication, so they need no display; a test that used widgets would
// need a different main macro.
QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "tst_zip_archive.moc"

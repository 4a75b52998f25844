/*
 * Packs plain files of one folder into a ZIP archive and unpacks archives to disk or memory, with
 * minizip doing the format work. For packing, minizip writes through the fd callbacks into the
 * descriptor of an AtomicFileWriter, so the target changes only when the whole archive has been
 * closed without an error. For unpacking, an Unzipper walks the entry list, applies the name,
 * count and size rules to each entry and passes accepted bytes to an EntrySink. DiskSink and
 * MemorySink differ only in where those bytes go, so both ways share the same checks. Errors
 * travel through one QString pointer that the Unzipper and the disk sink both hold.
 */
#include "model/ZipArchive.h"

#include "model/Cp1252.h"
#include "model/FileUtil.h"
#include "model/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace files;

namespace project {

namespace {

constexpr qsizetype ChunkSize = 256 * 1024;
constexpr qsizetype EntryChunkSize = 64 * 1024; // the unpacking's reads
// Counts the terminating zero that minizip adds when there is room, so 259 bytes is the longest
// entry name accepted; entry() refuses anything longer instead of working with a cut name.
constexpr int NameBufferSize = 260;

QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A reason of ours followed by the one the system or Qt gave.
QString withCause(const QString &ours, const QString &cause) { return ours + QStringLiteral(": ") + cause; }

QString withSlash(const QString &dir)
{
    if (dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

// Loops because write() may take only part of the bytes: with 100 asked and 60 taken, the next
// round writes the other 40 from p + 60. An interrupted call is repeated, and a result of 0 counts
// as failure, so the loop cannot spin without progress.
bool writeAll(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return true;
}

// minizip's file access over the descriptor of an AtomicFileWriter: the
// "file name" handed to zipOpen2_64 is the FdStream itself.
struct FdStream {
    int fd = -1;
    // Set by fdRead and fdWrite and not cleared again, so one failed transfer still shows in
    // ZipFiles after the last call to minizip.
    bool failed = false;
};

// Opens nothing: the "name" is already the stream, and the pointer returned here is what minizip
// passes to the other callbacks. The FdStream must therefore outlive the zipFile.
voidpf ZCALLBACK fdOpen(voidpf, const void *stream, int) { return const_cast<void *>(stream); }

uLong ZCALLBACK fdRead(voidpf, voidpf stream, void *buf, uLong size)
{
    // A return of 0 means either end of file or an error; the failed flag, reported by fdError,
    // tells the two apart.
    auto *s = static_cast<FdStream *>(stream);
    for (;;) {
        const ssize_t n = ::read(s->fd, buf, size);
        if (n >= 0)
            return uLong(n);
        if (errno != EINTR) {
            s->failed = true;
            return 0;
        }
    }
}

// Reports all or nothing: a partly written block returns 0, which minizip sees as differing from
// the size it asked for.
uLong ZCALLBACK fdWrite(voidpf, voidpf stream, const void *buf, uLong size)
{
    auto *s = static_cast<FdStream *>(stream);
    if (!writeAll(s->fd, static_cast<const char *>(buf), qsizetype(size))) {
        s->failed = true;
        return 0;
    }
    return size;
}

ZPOS64_T ZCALLBACK fdTell(voidpf, voidpf stream)
{
    const off_t at = ::lseek(static_cast<FdStream *>(stream)->fd, 0, SEEK_CUR);
    return at < 0 ? ZPOS64_T(-1) : ZPOS64_T(at);
}

// An origin that is neither CUR nor END is taken as SET. The result follows minizip's convention,
// 0 for success, and not lseek's new offset.
long ZCALLBACK fdSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    return ::lseek(static_cast<FdStream *>(stream)->fd, off_t(offset), whence) < 0 ? -1 : 0;
}

int ZCALLBACK fdClose(voidpf, voidpf) { return 0; } // the writer owns the descriptor

int ZCALLBACK fdError(voidpf, voidpf stream) { return static_cast<FdStream *>(stream)->failed ? 1 : 0; }

// Keeps names bare, so that joining one to the source folder in ZipFiles cannot lead out of that
// folder or into a subfolder.
bool validMemberName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

} // namespace

// Packs the fields by shifting. 2024-03-15 10:30:45 gives the date 44 << 9 | 3 << 5 | 15 = 0x586F
// and the time 10 << 11 | 30 << 5 | 22 = 0x53D6, together 0x586F53D6; the odd second is lost.
std::uint32_t dosDateTime(const QDateTime &local)
{
    QDate d = local.date();
    QTime t = local.time();
    // The year is stored as an offset from 1980 in seven bits, so an earlier year would wrap below
    // zero and one past 2107 would run out of its field. Date and time are clamped together,
    // otherwise a clamped day would carry an unrelated time.
    if (!d.isValid() || d.year() < 1980) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        t = QTime(23, 59, 58);
    }
    if (!t.isValid())
        t = QTime(0, 0, 0);
    const std::uint32_t date = (std::uint32_t(d.year() - 1980) << 9) | (std::uint32_t(d.month()) << 5)
        | std::uint32_t(d.day());
    const std::uint32_t time = (std::uint32_t(t.hour()) << 11) | (std::uint32_t(t.minute()) << 5)
        | std::uint32_t(t.second() / 2);
    return (date << 16) | time;
}

// The inverse of dosDateTime, except that odd seconds come back rounded down: 0x586F53D6 gives
// 2024-03-15 10:30:44. Nothing is clamped here, so a value of 0, with month 0 and day 0, yields an
// invalid QDateTime that the caller has to test for.
QDateTime fromDosDateTime(std::uint32_t dos)
{
    const std::uint32_t date = dos >> 16, time = dos & 0xFFFF;
    return QDateTime(QDate(int(date >> 9) + 1980, int((date >> 5) & 15), int(date & 31)),
                     QTime(int(time >> 11), int((time >> 5) & 63), int(time & 31) * 2));
}

QDateTime fileCreationTime(const QString &path)
{
    const QFileInfo fi(path);
    QDateTime t = fi.birthTime();
    if (!t.isValid())
        t = fi.lastModified();
    return t.toLocalTime();
}

// Works in two passes: names and sizes are checked for all files first, and only then is the
// output opened and filled. A bad name or an oversized set is thus refused before anything is
// written.
bool ZipFiles(const QString &srcDir, const QStringList &files, const QString &archivePath, QString *error,
              const QDateTime &entryTime)
{
    const QString dir = withSlash(srcDir);

    // The files to store, in the order given.
    struct Member {
        QString name;
        QString path;
    };
    std::vector<Member> members;
    qint64 total = 0;
    for (const QString &name : files) {
        if (!validMemberName(name))
            return fail(error, ResString(1263).arg(name));
        const QString path = dir + name;
        const QFileInfo fi(path);
        // Skipped without an error, so the archive may hold fewer entries than `files` has names;
        // a list with nothing to store still produces an archive without entries.
        if (!fi.isFile() || fi.size() <= 0)
            continue;
        total += fi.size();
        if (total > MaxProjectBytes)
            return fail(error, ResString(1264).arg(MaxProjectBytes >> 20));
        members.push_back({name, path});
    }

    // Written aside and put in place whole (see AtomicFileWriter).
    AtomicFileWriter out(archivePath);
    const QString target = out.target();
    if (!out.open(error))
        return false;
    // Has to stay alive until zipClose has returned, since minizip keeps its address as the
    // stream.
    FdStream stream;
    stream.fd = out.handle();
    zlib_filefunc64_def io{};
    io.zopen64_file = fdOpen;
    io.zread_file = fdRead;
    io.zwrite_file = fdWrite;
    io.ztell64_file = fdTell;
    io.zseek64_file = fdSeek;
    io.zclose_file = fdClose;
    io.zerror_file = fdError;
    zipFile zf = zipOpen2_64(&stream, APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf)
        return fail(error, ResString(1265).arg(target));
    // The order matters: zipClose frees minizip's state and may still write to the descriptor, so
    // it must run before the writer gives up the temporary file. Once the archive is open, each
    // failure inside the loop has to leave through here.
    auto abandon = [&](const QString &why) {
        zipClose(zf, nullptr);
        out.abandon();
        return fail(error, why);
    };

    std::vector<char> buffer(ChunkSize);
    qint64 written = 0;
    for (const Member &m : members) {
        QFile f(m.path);
        if (!f.open(QIODevice::ReadOnly))
            return abandon(withCause(ResString(1235).arg(m.path), f.errorString()));
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // The modification time is not stored unless it has to stand in for a missing creation
        // time; a caller's valid entryTime overrides both and makes the stamp independent of the
        // file system.
        info.dosDate = dosDateTime(entryTime.isValid() ? entryTime : fileCreationTime(m.path));
        const QByteArray entryName = toCp1252(m.name);
        if (zipOpenNewFileInZip(zf, entryName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, 1) != ZIP_OK)
            return abandon(ResString(1266).arg(m.name));
        for (;;) {
            const qint64 n = f.read(buffer.data(), ChunkSize);
            if (n < 0)
                return abandon(withCause(ResString(1237).arg(m.path), f.errorString()));
            if (n == 0)
                break;
            // Counts the bytes really read, because a file may have grown since its size was taken
            // in the first pass.
            written += n;
            if (written > MaxProjectBytes)
                return abandon(ResString(1264).arg(MaxProjectBytes >> 20));
            if (zipWriteInFileInZip(zf, buffer.data(), unsigned(n)) != ZIP_OK)
                return abandon(withCause(ResString(1267).arg(m.name), sysError()));
        }
        if (zipCloseFileInZip(zf) != ZIP_OK)
            return abandon(ResString(1268).arg(m.name));
    }
    // zipClose writes the central directory, without which the archive cannot be read, so its
    // result decides as much as those of the entries. The stream flag is tested as well, to catch
    // a transfer error that no return code passed on.
    if (zipClose(zf, nullptr) != ZIP_OK || stream.failed) {
        out.abandon();
        return fail(error, ResString(1269).arg(target));
    }
    return out.commit(error);
}

namespace {

// Why an entry name is refused, or an empty text when it is acceptable.
QString refusedName(const QString &name)
{
    if (name.isEmpty())
        return ResString(1270);
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return ResString(1271).arg(excerpt(name));
    if (name.contains(QLatin1Char(':')))
        return ResString(1272).arg(excerpt(name));
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString &p : parts) {
        if (p == QLatin1String(".."))
            return ResString(1273).arg(excerpt(name));
    }
    return QString();
}

// Where the entries of an archive go: files below a folder, or memory.
class EntrySink {
public:
    virtual ~EntrySink() = default;
    // Makes room for one entry: `parts` are its folders and its file name,
    // `name` the name as the archive holds it.
    virtual bool open(const QStringList &parts, const QString &name) = 0;
    // Called only between a successful open() and the commit() or discard() that ends the entry,
    // once per chunk. A false result makes the Unzipper discard the entry and stop, and it adds no
    // reason of its own, so a sink that can fail must set one.
    virtual bool write(const char *p, qsizetype n) = 0;
    // The entry is complete and checked.
    virtual bool commit() = 0;
    // The entry failed: nothing of it stays.
    virtual void discard() = 0;
};

// Files below `dest`: each entry is written aside and takes its name only when
// complete and checked; a link of that name is replaced, and links below the
// folder are never followed.
class DiskSink : public EntrySink {
public:
    DiskSink(const QString &dest, QString *error) : m_dest(dest), m_error(error) {}

    bool open(const QStringList &parts, const QString &) override
    {
        QString folder;
        if (!makeFolders(parts, &folder))
            return false;
        m_out = std::make_unique<AtomicFileWriter>(folder + parts.last(), AtomicFileWriter::AtLink::Replace);
        m_out->setFlushToDisk(false); // a working file: no need to wait for the disk
        return m_out->open(m_error);
    }
    bool write(const char *p, qsizetype n) override { return m_out->write(p, n, m_error); }
    bool commit() override
    {
        const bool ok = m_out->commit(m_error);
        // Dropped whether or not the commit worked, so a later discard() finds no writer and does
        // nothing.
        m_out.reset();
        return ok;
    }
    void discard() override
    {
        if (m_out)
            m_out->abandon();
        m_out.reset();
    }

private:
    // Walks all parts but the last, making folders as needed. With m_dest "/out/" and the parts
    // "a", "b", "c.bmp" it checks "/out/a", then "/out/a/b", and returns "/out/a/b/".
    bool makeFolders(const QStringList &parts, QString *folder)
    {
        QString path = m_dest;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            path += parts[i];
            // No trailing separator here: lstat must see a link itself, not its target.
            const QByteArray native = QFile::encodeName(path);
            struct stat st {};
            // A link to a folder is not itself a folder under lstat, so it is refused here and
            // nothing is written through it. mkdir is tried only when the name does not exist;
            // another lstat error fails at once with its own cause.
            if (::lstat(native.constData(), &st) == 0) {
                if (!S_ISDIR(st.st_mode))
                    return fail(m_error, ResString(1274).arg(path));
            } else if (errno != ENOENT || ::mkdir(native.constData(), 0777) != 0) {
                return fail(m_error, withCause(ResString(1275).arg(path), sysError()));
            }
            path += QLatin1Char('/');
        }
        *folder = path;
        return true;
    }

    QString m_dest; // ends with "/"
    QString *m_error;
    std::unique_ptr<AtomicFileWriter> m_out;
};

// Collects entries in a list and adds one only on commit, so `entries` never holds a partial or
// unchecked entry.
class MemorySink : public EntrySink {
public:
    QVector<ZipEntry> entries;

    bool open(const QStringList &parts, const QString &) override
    {
        m_current = ZipEntry{parts.join(QLatin1Char('/')), QByteArray()};
        return true;
    }
    bool write(const char *p, qsizetype n) override
    {
        m_current.bytes.append(p, n);
        return true;
    }
    bool commit() override
    {
        entries.append(std::move(m_current));
        // A moved-from entry has no dependable content, so it is replaced by a fresh one.
        m_current = ZipEntry();
        return true;
    }
    void discard() override { m_current = ZipEntry(); }

private:
    ZipEntry m_current;
};

class Unzipper {
public:
    // Keeps references to the rules and the sink and does not close the unzFile: the caller must
    // keep all three alive during run() and close the file afterwards.
    Unzipper(unzFile uf, const UnzipRules &rules, EntrySink &sink, QString *error)
        : m_uf(uf), m_rules(rules), m_sink(sink), m_error(error) {}

    bool run();

private:
    bool entry(qint64 &total);
    bool failed(const QString &why) { return fail(m_error, why); }

    unzFile m_uf;
    const UnzipRules &m_rules;
    EntrySink &m_sink;
    QString *m_error;
    QSet<QString> m_seen; // names so far, folded to lower case
    // Made when the first entry is read: most archives that are refused never
    // need it. Small enough to come from the allocator's pools rather than
    // from a mapping of its own each time.
    std::unique_ptr<char[]> m_buffer;
};

// Stops at the first entry that fails; entries committed before it stay in the sink. The count
// check relies on the number the archive announces and comes before any entry is looked at.
bool Unzipper::run()
{
    unz_global_info64 gi;
    if (unzGetGlobalInfo64(m_uf, &gi) != UNZ_OK)
        return failed(ResString(1255));
    // An empty archive has no first entry to go to, so it must be answered before the walk begins.
    if (gi.number_entry == 0)
        return true;
    if (m_rules.maxEntries > 0 && gi.number_entry > quint64(m_rules.maxEntries))
        return failed(ResString(1257)
                          .arg(gi.number_entry)
                          .arg(m_rules.maxEntries));
    if (unzGoToFirstFile(m_uf) != UNZ_OK)
        return failed(ResString(1255));
    // Lives here and is passed by reference, so that the size limit covers the sum of the entries
    // and not each one alone.
    qint64 total = 0;
    for (;;) {
        if (!entry(total))
            return false;
        const int next = unzGoToNextFile(m_uf);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            return true;
        if (next != UNZ_OK)
            return failed(ResString(1256));
    }
}

// Handles the current entry in a fixed order: name rules, filters, sizes, then the data. A true
// result means the walk may go on, which includes entries skipped on purpose.
bool Unzipper::entry(qint64 &total)
{
    unz_file_info64 info;
    char nameBuf[NameBufferSize];
    if (unzGetCurrentFileInfo64(m_uf, &info, nameBuf, NameBufferSize, nullptr, 0, nullptr, 0) != UNZ_OK)
        return failed(ResString(1256));
    if (info.size_filename >= NameBufferSize)
        return failed(ResString(1276));
    // Built from the declared length and then cut at the first zero byte, so that the checks and
    // the sink all see one and the same name.
    QByteArray raw(nameBuf, qsizetype(info.size_filename));
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    // Bit 0x800 marks a UTF-8 name in the ZIP format. ZipFiles stores Windows-1252 names, which
    // come back through the other branch.
    const QString name = (info.flag & 0x800) ? QString::fromUtf8(raw) : fromCp1252(raw);

    const QString refused = refusedName(name);
    if (!refused.isEmpty())
        return failed(refused);
    if (m_rules.bareNames && (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))))
        return failed(ResString(1277).arg(excerpt(name)));
    // Runs before the member filter, so a name counts as taken even if its entry is then skipped:
    // "Logo.bmp" followed by "LOGO.BMP" is refused whichever of them was asked for.
    if (m_rules.uniqueNames) {
        const QString folded = name.toCaseFolded();
        if (m_seen.contains(folded))
            return failed(ResString(1278).arg(excerpt(name)));
        m_seen.insert(folded);
    }
    if (!m_rules.members.isEmpty() && !m_rules.members.contains(name))
        return true; // not one of the entries asked for: not read at all
    // Judges by the declared size, before any data is read; the read loop holds the entry to that
    // size later, so the cap cannot be passed by declaring less.
    if (const auto cap = m_rules.maxEntryBytes.constFind(name);
        cap != m_rules.maxEntryBytes.cend() && info.uncompressed_size > quint64(*cap))
        return failed(ResString(1279).arg(excerpt(name), QString::number(*cap >> 20)));
    if (info.uncompressed_size == 0)
        return true; // a folder entry or an empty file: nothing to write

    QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    // Reached only by entries that declare data, so a name without a file part is an error here.
    // The last part is tested before the "." parts are removed; otherwise "pics/." would shrink to
    // "pics" and be written as a file.
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')) || parts.isEmpty()
        || parts.last() == QLatin1String("."))
        return failed(ResString(1280).arg(excerpt(name)));
    parts.removeAll(QStringLiteral("."));
    if (info.flag & 1)
        return failed(ResString(1281).arg(excerpt(name)));
    // The first comparison makes the cast to qint64 and the addition in the second one harmless
    // for huge declared sizes. With 200 MiB already counted, an entry of 100 MiB is refused, since
    // 300 is above 256.
    if (info.uncompressed_size > quint64(MaxProjectBytes)
        || total + qint64(info.uncompressed_size) > MaxProjectBytes)
        return failed(ResString(1258).arg(MaxProjectBytes >> 20));
    const qint64 size = qint64(info.uncompressed_size);
    total += size;

    if (unzOpenCurrentFile(m_uf) != UNZ_OK)
        return failed(ResString(1282).arg(excerpt(name)));
    if (!m_sink.open(parts, name)) {
        unzCloseCurrentFile(m_uf);
        return false;
    }
    // An empty reason means that the sink has failed and its own message must not be overwritten.
    auto abandon = [&](const QString &why) {
        m_sink.discard();
        unzCloseCurrentFile(m_uf);
        return why.isEmpty() ? false : failed(why);
    };
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(EntryChunkSize);
    qint64 got = 0;
    for (;;) {
        const int n = unzReadCurrentFile(m_uf, m_buffer.get(), unsigned(EntryChunkSize));
        if (n < 0)
            return abandon(ResString(1283).arg(excerpt(name)));
        if (n == 0)
            break;
        got += n;
        // Tested before the chunk is handed on, so the sink never receives more than the entry
        // declared, however far the data would expand.
        if (got > size)
            return abandon(ResString(1284).arg(excerpt(name)));
        if (!m_sink.write(m_buffer.get(), n))
            return abandon(QString());
    }
    if (got != size)
        return abandon(ResString(1285).arg(excerpt(name)));
    // minizip compares the CRC when a fully read entry is closed, so the close has to come before
    // the commit; a mismatch must still be able to discard the entry.
    const int closedEntry = unzCloseCurrentFile(m_uf);
    if (closedEntry != UNZ_OK) {
        m_sink.discard();
        return failed(closedEntry == UNZ_CRCERROR ? ResString(1286).arg(excerpt(name))
                                                  : ResString(1287).arg(excerpt(name)));
    }
    return m_sink.commit();
}

// An archive holding only its end record, with no entries (minizip's search
// for the end record never looks at offset 0, so unzOpen refuses it).
bool isEmptyArchiveImage(const QByteArray &b)
{
    // 22 bytes is the fixed part of the end record, and the comment after it can add up to 65535.
    // The check also keeps the fixed-offset reads below inside the data.
    if (b.size() < 22 || b.size() > 22 + 0xFFFF)
        return false;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    // All counts, sizes and offsets must be 0, and the comment length at offset 20 must account
    // for the rest exactly: a 5-byte comment needs 27 bytes in all. A damaged archive that does
    // have entries is therefore not taken for an empty one.
    return b.startsWith(QByteArray("PK\x05\x06", 4)) && u16(4) == 0 && u16(6) == 0 && u16(8) == 0
        && u16(10) == 0 && u32(12) == 0 && u32(16) == 0 && 22 + u16(20) == b.size();
}

bool isEmptyArchive(const QString &path)
{
    QFile f(path);
    // The size is tested before readAll, so at most 65557 bytes are loaded even when the path
    // names a huge file that is no archive.
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22 || f.size() > 22 + 0xFFFF)
        return false;
    return isEmptyArchiveImage(f.readAll());
}

// minizip reading an archive held in memory.
struct MemoryStream {
    // Borrowed from the caller of UnzipInMemory, not copied; the array must stay unchanged until
    // unzClose.
    const QByteArray *bytes;
    ZPOS64_T pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void *, int) { return opaque; }
uLong ZCALLBACK memRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *m = static_cast<MemoryStream *>(stream);
    // Limits the position to the size first, so the unsigned subtraction cannot wrap. With 100
    // bytes, position 90 and 64 asked for, 10 are copied; at the end the result is 0.
    const ZPOS64_T left = ZPOS64_T(m->bytes->size()) - std::min<ZPOS64_T>(m->pos, ZPOS64_T(m->bytes->size()));
    const uLong n = uLong(std::min<ZPOS64_T>(left, size));
    if (n > 0)
        std::memcpy(buf, m->bytes->constData() + m->pos, n);
    m->pos += n;
    return n;
}
uLong ZCALLBACK memWrite(voidpf, voidpf, const void *, uLong) { return 0; }
ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) { return static_cast<MemoryStream *>(stream)->pos; }
long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *m = static_cast<MemoryStream *>(stream);
    const ZPOS64_T size = ZPOS64_T(m->bytes->size());
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = m->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = size; break;
    default: return -1;
    }
    // Compared by subtraction because base + offset could wrap in unsigned arithmetic. For size
    // 100, base 90 and offset 20, 90 > 80 refuses the move. Position 100, just past the last byte,
    // is allowed, and a refused seek leaves the position as it was.
    if (offset > size || base > size - offset)
        return -1;
    m->pos = base + offset;
    return 0;
}
int ZCALLBACK memClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memError(voidpf, voidpf) { return 0; }

} // namespace

bool UnzipAll(const QString &destDir, const QString &archivePath, QString *error)
{
    return UnzipAll(destDir, archivePath, UnzipRules(), error);
}

bool UnzipAll(const QString &destDir, const QString &archivePath, const UnzipRules &rules, QString *error)
{
    if (!QFileInfo(archivePath).isFile())
        return fail(error, ResString(1234).arg(archivePath));
    if (!QFileInfo(destDir).isDir())
        return fail(error, ResString(1288).arg(destDir));
    unzFile uf = unzOpen64(QFile::encodeName(archivePath).constData());
    // Asked only after minizip has refused the file, so ordinary archives are not opened a second
    // time.
    if (!uf && isEmptyArchive(archivePath))
        return true;
    if (!uf)
        return fail(error, ResString(1289).arg(archivePath));
    // makeFolders appends names directly to this path, so it needs the closing slash.
    DiskSink sink(withSlash(destDir), error);
    const bool ok = Unzipper(uf, rules, sink, error).run();
    unzClose(uf);
    return ok;
}

std::optional<QVector<ZipEntry>> UnzipInMemory(const QByteArray &archive, const UnzipRules &rules, QString *error)
{
    MemoryStream stream{&archive};
    zlib_filefunc64_def funcs;
    std::memset(&funcs, 0, sizeof funcs);
    funcs.zopen64_file = memOpen;
    funcs.zread_file = memRead;
    funcs.zwrite_file = memWrite;
    funcs.ztell64_file = memTell;
    funcs.zseek64_file = memSeek;
    funcs.zclose_file = memClose;
    funcs.zerror_file = memError;
    funcs.opaque = &stream;
    // The name is a mere label: memOpen ignores it and returns the opaque pointer set above.
    unzFile uf = unzOpen2_64("memory", &funcs);
    if (!uf && isEmptyArchiveImage(archive))
        return QVector<ZipEntry>();
    if (!uf) {
        fail(error, ResString(1259));
        return std::nullopt;
    }
    MemorySink sink;
    const bool ok = Unzipper(uf, rules, sink, error).run();
    unzClose(uf);
    // Unlike unpacking to disk, a failure here drops the entries that were already complete.
    if (!ok)
        return std::nullopt;
    // The move is spelled out because a member of a local object is not moved implicitly on
    // return, and the entries can be large.
    return std::move(sink.entries);
}

} // namespace project

#pragma once
// Small whole-file helpers for everything the program writes: projects,
// working copies, exports, settings files. Every result is checked;
// failures come back as false / nullopt with a reason in *error.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace files {

// Replaces `path` by a new file holding `bytes`, as writeFileAtomically does
// but without waiting for the disk, and replacing a link of that name instead
// of following it, so a link planted under the name is never written through.
// A failure leaves `path` as it was and no partial file behind.
bool writeNewFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Replaces `path` by a file holding `bytes`: `path` holds either its old
// content or the whole new one, never a part, also when the program is killed
// while it writes. The new file is written, flushed to disk and only then put
// in place by a rename in the same folder. A link at `path` is followed (the
// file it points to is replaced); an existing file's permissions are kept.
// False, with the reason in *error, when anything fails: `path` is then as it
// was and nothing of the write is left in the folder.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The writer behind writeFileAtomically, for content produced piece by piece.
//
//   AtomicFileWriter w(target);
//   if (!w.open(&why)) ...            // nothing created under a name yet
//   write through w.write(...) or w.handle() (a descriptor open for reading
//   and writing, positioned at 0)
//   if (!w.commit(&why)) ...          // target unchanged
//   (destroying it uncommitted abandons the write)
//
// Where the file system has unnamed files (Linux O_TMPFILE), the content
// is written into one, which a killed program leaves nowhere: it gets a name
// only at commit, by a link under a unique hidden name that the rename then
// moves over the target at once. Elsewhere the file is written under a hidden
// name ".sw-<random>.part" beside the target from the start. Either way the
// writer holds a lock on its file until it is done, and open() first removes
// the ".sw-*.part" files of the folder that no writer holds any more (those
// of a killed program).
class AtomicFileWriter {
public:
    // What a symbolic link at the target means: write the file it points to,
    // or replace the link itself by the new file.
    enum class AtLink { Follow, Replace };
    explicit AtomicFileWriter(const QString &target, AtLink atLink = AtLink::Follow);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    bool open(QString *error = nullptr);
    int handle() const { return m_fd; }
    bool write(const char *data, qsizetype size, QString *error = nullptr);
    bool commit(QString *error = nullptr);
    // Whether commit waits until the content is on the disk (the default).
    void setFlushToDisk(bool flush) { m_flush = flush; }
    // Drops what was written; the target stays as it was.
    void abandon();
    // The file that commit replaces (with AtLink::Follow, a link at the target resolved).
    const QString &target() const { return m_target; }

private:
    bool create(bool unnamed, QString *error);
    QString m_target;
    QString m_named; // the hidden name, once the file has one
    int m_fd = -1;
    bool m_flush = true;
};

// Removes from `dir` the hidden files ".sw-<random>.part" of this user that
// no writer holds (left by a killed program). Returns how many went.
int removeStaleTemporaryFiles(const QString &dir);

// Tests: whether the writer may use unnamed files (true by default), so that
// the named road can be tried where the system has them.
void setUnnamedTemporaryFilesAllowed(bool allowed);

// Opens `path` for reading when it is a regular file (a link to one counts).
// A named pipe, a device, a socket or a folder is refused at once: the file
// is opened without waiting for a writer and checked before anything is read,
// so nothing can block. False, with the reason in *error, when `path` is no
// regular file or cannot be opened; `file` is then closed.
bool openRegularFile(QFile &file, const QString &path, QString *error = nullptr);

// The whole content of a regular file of at most maxBytes bytes.
std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes,
                                        QString *error = nullptr);

// A short piece of a text read from a file, fit for a message: at most
// `maxChars` characters (a cut text ends in "..."), line breaks, tabs and
// other control characters shown as blanks, and never half of a surrogate pair.
QString excerpt(const QString &text, qsizetype maxChars = 60);

// Sets *error (when given) and returns false.
bool fail(QString *error, const QString &why);

} // namespace files

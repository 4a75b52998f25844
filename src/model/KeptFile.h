#pragma once
// A file the program has written and must be able to write again exactly:
// the working copy of a face's picture. Rather than its bytes, it keeps the
// file open for reading (so that its content outlives a removal or a
// replacement of the name), together with what identifies the file (device,
// inode, size, time of change) and a SHA-256 of the content it must have.
// Where the file cannot be held that way, the bytes themselves are kept.
//
// A KeptFile never changes once made; copies of a face's picture share one.

#include <QByteArray>
#include <QString>

#include <memory>

class KeptFile {
public:
    // Keeps `path`, which has just been written with `bytes`. `sha256` is
    // digest(bytes) when the caller has made it already (beside the write,
    // say); empty, it is made here. Null for empty bytes. When the file cannot
    // be opened, or is not of the size of `bytes`, the bytes are kept in
    // memory instead.
    static std::shared_ptr<const KeptFile> keep(const QString &path, const QByteArray &bytes,
                                                const QByteArray &sha256 = QByteArray());
    // The SHA-256 of `bytes`, as keep() records it.
    static QByteArray digest(const QByteArray &bytes);

    ~KeptFile();
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    // The byte count of the content.
    qint64 size() const { return m_size; }
    // The bytes held in memory (0 while the file is held open).
    qint64 bytesInMemory() const { return m_memory.size(); }

    // Whether `path` is still the very file kept, unchanged as far as its
    // size and time of change tell (a link is never it).
    bool isAt(const QString &path) const;

    // The content as it was kept. False with the reason when it can no longer
    // be had (the file was changed in place, or cannot be read).
    bool content(QByteArray *out, QString *why) const;

private:
    KeptFile() = default;
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = 0;
    qint64 m_mtimeSec = 0;
    qint64 m_mtimeNsec = 0;
    QByteArray m_sha256;
    QByteArray m_memory; // when the file could not be held
};

// The one writer behind every file the program replaces: whole or nothing,
// and nothing left behind by a program killed while it writes.

#include "model/FileUtil.h"
#include "model/ZipArchive.h"
#include "TestSupport.h"

#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace files;

using namespace project;

namespace {

using testsupport::readFile;

// The hidden files a writer may leave in `dir`.
QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral(".sw-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Runs a writer for `target` in a child process that writes `bytes` and is
// killed before it commits. Returns whether the child died by the signal.
bool killedWhileWriting(const QString &target, const QByteArray &bytes, bool unnamed)
{
    const pid_t child = ::fork();
    if (child == 0) {
        setUnnamedTemporaryFilesAllowed(unnamed);
        AtomicFileWriter w(target);
        if (w.open() && w.write(bytes.constData(), bytes.size()))
            ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

class AtomicFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        setUnnamedTemporaryFilesAllowed(true);
        QDir d(m_dir.path());
        for (const QString &name : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY(QFileInfo(d.filePath(name)).isDir() ? QDir(d.filePath(name)).removeRecursively()
                                                         : d.remove(name));
    }
    void cleanupTestCase() { setUnnamedTemporaryFilesAllowed(true); }

    void replacesWholeAndKeepsPermissions_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed file") << true;
        QTest::newRow("hidden named file") << false;
    }
    void replacesWholeAndKeepsPermissions()
    {
        QFETCH(bool, unnamed);
        setUnnamedTemporaryFilesAllowed(unnamed);
        const QString target = path(QStringLiteral("a.bin"));
        QVERIFY(writeFileAtomically(target, "first"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        QString why;
        QVERIFY2(writeFileAtomically(target, QByteArray(300000, 'x'), &why), qPrintable(why));
        QCOMPARE(readFile(target), QByteArray(300000, 'x'));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(leftovers(m_dir.path()), QStringList());

        // Abandoned: the target keeps its content, nothing is left.
        {
            AtomicFileWriter w(target);
            QVERIFY(w.open());
            QVERIFY(w.write("partial", 7));
        }
        QCOMPARE(readFile(target), QByteArray(300000, 'x'));
        QCOMPARE(leftovers(m_dir.path()), QStringList());
    }

    // Links: followed for the user's files, replaced for the program's own.
    void linksAtTheTarget()
    {
        const QString real = path(QStringLiteral("real.bin"));
        const QString link = path(QStringLiteral("link.bin"));
        QVERIFY(writeFileAtomically(real, "old"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(writeFileAtomically(link, "through"));
        QCOMPARE(readFile(real), QByteArray("through"));
        QVERIFY(QFileInfo(link).isSymLink());

        AtomicFileWriter w(link, AtomicFileWriter::AtLink::Replace);
        QVERIFY(w.open() && w.write("own", 3) && w.commit());
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(readFile(link), QByteArray("own"));
        QCOMPARE(readFile(real), QByteArray("through"));
    }

    void failuresLeaveTheTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("unnamed");
        // Refused even for root: a folder that is a plain file, a target that is a folder.
        QTest::newRow("folder is a file, unnamed") << QStringLiteral("plain/x.bin") << true;
        QTest::newRow("folder is a file, named") << QStringLiteral("plain/x.bin") << false;
        QTest::newRow("target is a folder") << QStringLiteral("adir") << true;
        QTest::newRow("missing folder") << QStringLiteral("no/such/x.bin") << true;
    }
    void failuresLeaveTheTarget()
    {
        QFETCH(QString, target);
        QFETCH(bool, unnamed);
        setUnnamedTemporaryFilesAllowed(unnamed);
        QVERIFY(writeFileAtomically(path(QStringLiteral("plain")), "a file"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("adir/inside")));
        QString why;
        QVERIFY(!writeFileAtomically(path(target), "new", &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(readFile(path(QStringLiteral("plain"))), QByteArray("a file"));
        QVERIFY(QFileInfo(path(QStringLiteral("adir/inside"))).isDir());
        QCOMPARE(leftovers(m_dir.path()), QStringList());
    }

    // A program killed in the middle of a write leaves nothing that stays:
    // an unnamed file has no name to leave; a named one is removed by the
    // next write into the folder, because no writer holds it any more.
    void killedWriterLeavesNothing_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed file") << true;
        QTest::newRow("hidden named file") << false;
    }
    void killedWriterLeavesNothing()
    {
        QFETCH(bool, unnamed);
        const QString target = path(QStringLiteral("project.swp"));
        QVERIFY(writeFileAtomically(target, "old project"));
        QVERIFY(killedWhileWriting(target, QByteArray(1 << 20, 'p'), unnamed));
        QCOMPARE(readFile(target), QByteArray("old project"));
        if (unnamed)
            QCOMPARE(leftovers(m_dir.path()), QStringList());
        else
            QCOMPARE(leftovers(m_dir.path()).size(), 1);

        // The next save (here an archive) clears what the killed one left.
        QVERIFY(writeFileAtomically(path(QStringLiteral("piece.set")), "piece"));
        QVERIFY(ZipFiles(m_dir.path(), {QStringLiteral("piece.set")}, target));
        QCOMPARE(readFile(target).left(2), QByteArray("PK"));
        QCOMPARE(leftovers(m_dir.path()), QStringList());
    }

    // A file that a live writer holds is not taken by the clean-up.
    void liveWriterKeepsItsFile()
    {
        setUnnamedTemporaryFilesAllowed(false);
        const QString target = path(QStringLiteral("slow.bin"));
        AtomicFileWriter slow(target);
        QVERIFY(slow.open());
        QVERIFY(slow.write("half", 4));
        QCOMPARE(leftovers(m_dir.path()).size(), 1);
        QCOMPARE(removeStaleTemporaryFiles(m_dir.path()), 0);
        QVERIFY(writeFileAtomically(path(QStringLiteral("other.bin")), "other"));
        QCOMPARE(leftovers(m_dir.path()).size(), 1);
        QVERIFY(slow.write(" and the rest", 13));
        QVERIFY(slow.commit());
        QCOMPARE(readFile(target), QByteArray("half and the rest"));
        QCOMPARE(leftovers(m_dir.path()), QStringList());

        // Only the program's own names are touched.
        QVERIFY(writeFileAtomically(path(QStringLiteral(".sw-notours.txt")), "user"));
        QVERIFY(writeFileAtomically(path(QStringLiteral(".sw-Upper.part")), "user"));
        QCOMPARE(removeStaleTemporaryFiles(m_dir.path()), 0);
        QVERIFY(QFile::exists(path(QStringLiteral(".sw-notours.txt"))));
        QVERIFY(QFile::exists(path(QStringLiteral(".sw-Upper.part"))));
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "tst_atomic_file.moc"

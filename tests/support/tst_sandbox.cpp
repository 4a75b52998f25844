// The test sandbox removes what it makes, and the failure injection stops a
// write for every user, root included.

#include "TestSupport.h"
#include "Sandbox.h"

#include <QSaveFile>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// errno of open(path, O_WRONLY | O_CREAT), 0 when it succeeded.
int openError(const QString &path)
{
    // O_CREAT without O_TRUNC leaves an existing file's content alone, but a successful call makes
    // an empty file where there was none.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    // Read straight after the failed open, before another call can overwrite errno.
    return errno;
}

using testsupport::readFile;
} // namespace

// Each test builds its own Sandbox on the stack, so the folder's life ends with the enclosing
// block.
class TestSandbox : public QObject {
    Q_OBJECT

private slots:
    void removesEverythingItMade()
    {
        // Declared outside the block, because the path is needed after the sandbox has been
        // destroyed.
        QString base;
        {
            testsupport::Sandbox box;
            QVERIFY(box.isValid());
            base = box.path();
            QVERIFY(QFileInfo(base).isDir());
            QVERIFY(!box.writeFile(QStringLiteral("a/b/c.txt"), "abc").isEmpty());
            const QString locked = box.makeFolder(QStringLiteral("locked/inner"));
            box.writeFile(QStringLiteral("locked/inner/f"), "f");
            // Without write permission on a folder its entries cannot be deleted by an ordinary
            // user, so the removal has to cope with two locked levels.
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QVERIFY(QFile::setPermissions(box.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        QVERIFY(!base.isEmpty());
        QVERIFY(!QFileInfo::exists(base));
    }

    void enterPointsTheUserFoldersInside()
    {
        testsupport::Sandbox box;
        // Read before enter(), which changes the environment of the whole process and so of the
        // tests that follow.
        const QByteArray oldHome = qgetenv("HOME"), oldTmp = qgetenv("TMPDIR"), oldCfg = qgetenv("XDG_CONFIG_HOME");
        box.enter();
        for (const char *v : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString p = QFile::decodeName(qgetenv(v));
            // The added slash keeps a sibling folder whose name merely begins with the sandbox's
            // path from passing.
            QVERIFY2(p.startsWith(box.path() + u'/') && QFileInfo(p).isDir(), v);
        }
        qputenv("HOME", oldHome);
        qputenv("TMPDIR", oldTmp);
        qputenv("XDG_CONFIG_HOME", oldCfg);
    }

    void blocks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fileExisted");
        QTest::addColumn<int>("expectedErrno");
        // Both error numbers come from the kind of thing found on the path, not from permissions,
        // which root would bypass.
        QTest::newRow("parent is a file, file existed") << int(testsupport::BlockedPath::ParentIsFile) << true << ENOTDIR;
        QTest::newRow("parent is a file, new file") << int(testsupport::BlockedPath::ParentIsFile) << false << ENOTDIR;
        QTest::newRow("path is a folder, file existed") << int(testsupport::BlockedPath::PathIsFolder) << true << EISDIR;
        QTest::newRow("path is a folder, new file") << int(testsupport::BlockedPath::PathIsFolder) << false << EISDIR;
    }
    void blocks()
    {
        QFETCH(int, kind);
        QFETCH(bool, fileExisted);
        QFETCH(int, expectedErrno);

        testsupport::Sandbox box;
        const QString file = box.filePath(QStringLiteral("work/picture.bmp"));
        box.makeFolder(QStringLiteral("work"));
        box.writeFile(QStringLiteral("work/other.txt"), "other");
        if (fileExisted)
            box.writeFile(QStringLiteral("work/picture.bmp"), "old");

        {
            testsupport::BlockedPath block(file, testsupport::BlockedPath::Kind(kind));
            QVERIFY(block.isActive());
            // A plain open fails for root too.
            QCOMPARE(openError(file), expectedErrno);
            // So does an atomic save over it.
            QSaveFile save(file);
            // A failure at any of the three steps counts as a blocked save; write() returns 3 for
            // the three bytes of "new".
            const bool saved = save.open(QIODevice::WriteOnly) && save.write("new") == 3 && save.commit();
            QVERIFY(!saved);
            QVERIFY(block.restore());
            QVERIFY(!block.isActive());
        }
        // Everything is back as it was.
        QCOMPARE(readFile(box.filePath(QStringLiteral("work/other.txt"))), QByteArray("other"));
        QCOMPARE(QFileInfo(file).isFile(), fileExisted);
        if (fileExisted)
            QCOMPARE(readFile(file), QByteArray("old"));
        // Must come last: with O_CREAT this open makes the file in the "new file" rows, and the
        // isFile() check above would then fail.
        QCOMPARE(openError(file), 0);
    }
};

QTEST_GUILESS_MAIN(TestSandbox)
#include "tst_sandbox.moc"

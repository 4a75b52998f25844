/*
 * Checks helpers that split paths, pick a largest value, open files and addresses, manage the
 * temporary folder, test process ids and judge the network state. The test object first points
 * TMPDIR at a directory of its own, so folders made, aged and deleted here stay out of the
 * system's one. The temporary folder is state shared by the whole process: tests that need a fresh
 * start call RemoveTempDir() first, and the next GetTempDir() makes a new folder. Stale folders
 * are imitated by combining the id of an ended process with back-dated modification times. Opening
 * is observed through a hook that records each URL.
 */
#include "document/InternetState.h"
#include "model/SharedProcs.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The id of a process that has ended (and been reaped).
qint64 deadPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    // Gives 0 when the program cannot be started, so callers check for an id above 0 before using
    // it.
    if (!p.waitForStarted())
        return 0;
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// A failed QVERIFY returns from this helper only; the calling test is marked as failed but runs
// on.
void makeDirWithFile(const QString &dir)
{
    QVERIFY(QDir().mkpath(dir));
    QFile f(dir + QStringLiteral("/~swl~#1.bmp"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("BM");
}

// Sets the modification time of `path` (not following a link) to `secondsAgo` in the past.
void ageBy(const QString &path, qint64 secondsAgo)
{
    const qint64 t = QDateTime::currentSecsSinceEpoch() - secondsAgo;
    // The first entry is the access time, the second the modification time; both get the same
    // whole second.
    const struct timespec times[2] = {{time_t(t), 0}, {time_t(t), 0}};
    QVERIFY2(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0,
             qPrintable(path));
}

// A folder holding one file, both last changed two days ago.
void makeOldDirWithFile(const QString &dir)
{
    makeDirWithFile(dir);
    ageBy(dir + QStringLiteral("/~swl~#1.bmp"), 2 * StaleTempDirAge);
    // The folder is aged last, because creating the file inside it has just set the folder's own
    // modification time to now.
    ageBy(dir, 2 * StaleTempDirAge);
}

} // namespace

class TestSharedProcs : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp; // stands in for the system's temporary folder
    QByteArray m_oldTmpDir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_oldTmpDir = qgetenv("TMPDIR");
        // Must come before the first GetTempDir(), which keeps returning the folder it has made
        // even if TMPDIR changes later.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QCOMPARE(QDir::tempPath(), QDir(m_tmp.path()).canonicalPath());
    }
    void cleanupTestCase()
    {
        RemoveTempDir();
        qputenv("TMPDIR", m_oldTmpDir);
    }
    // Runs after each test function and data row. The hook set in the opening test captures a
    // local list by reference, so it must not outlive that test.
    void cleanup() { SetShellOpenHook({}); }

    // The name is whatever follows the last separator of either kind: "/mnt/share\Covers\disk.bmp"
    // gives "disk.bmp", and a path ending in a separator gives an empty name.
    void fileNameOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "D:\\Covers\\front.jpg" << "front.jpg";
        QTest::newRow("name alone") << "front.jpg" << "front.jpg";
        QTest::newRow("ends in backslash") << "D:\\Covers\\" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("unix path") << "/home/ann/covers/front.jpg" << "front.jpg";
        QTest::newRow("ends in slash") << "/home/ann/covers/" << "";
        QTest::newRow("mixed, slash last") << "D:\\Covers/sub/back.png" << "back.png";
        QTest::newRow("mixed, backslash last") << "/mnt/share\\Covers\\disk.bmp" << "disk.bmp";
        QTest::newRow("root file") << "/x" << "x";
        QTest::newRow("blanks kept") << "C:\\a\\ my file .jpg" << " my file .jpg";
    }
    void fileNameOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(FileNameOfPath(path), name);
    }

    // Only a value above zero can win, and the first of equals is taken: {3, 5, 5} gives 1, {-9,
    // 0, 0.1} gives 2, while {0, 0} and {-2, -1} give none.
    void maxIndex_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<int>("index"); // -1 for none
        QTest::newRow("first of equal largest") << QVector<double>{3, 5, 5} << 1;
        QTest::newRow("single") << QVector<double>{7} << 0;
        QTest::newRow("zeros") << QVector<double>{0, 0} << -1;
        QTest::newRow("negatives") << QVector<double>{-2, -1} << -1;
        QTest::newRow("empty") << QVector<double>{} << -1;
        QTest::newRow("last") << QVector<double>{1, 2, 3, 4} << 3;
        QTest::newRow("fractions") << QVector<double>{0.25, 0.5, 0.4999} << 1;
        QTest::newRow("negative then positive") << QVector<double>{-9, 0, 0.1} << 2;
    }
    void maxIndex()
    {
        QFETCH(QVector<double>, values);
        QFETCH(int, index);
        const std::optional<int> got = MaxIndex(values);
        QCOMPARE(got.value_or(-1), index);
        // Needed beside the line above, where value_or(-1) would let a result that really holds -1
        // pass as none.
        QCOMPARE(got.has_value(), index >= 0);
    }

    void shellOpenPassesOnlyFilesAndWebAddresses()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString song = dir.filePath(QStringLiteral("01 track.mp3"));
        {
            QFile f(song);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString program = dir.filePath(QStringLiteral("run.sh"));
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            // The execute bit is what sets this file apart as a program, along with its script
            // header.
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
        // Left empty and without an execute bit, so only its name shows that it must be refused.
        const QString launcher = dir.filePath(QStringLiteral("evil.desktop"));
        {
            QFile f(launcher);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        QList<QUrl> opened;
        SetShellOpenHook([&](const QUrl &u) { opened << u; });

        struct Case {
            QString path;
            QUrl expected; // empty: nothing is opened
        };
        // Existing plain files pass as a path or a file URL, and http, https and mailto pass as
        // addresses. Missing files, programs, launchers, other schemes, an address without a host
        // and blank text must open nothing. QUrl lower-cases the scheme, hence "https" is expected
        // for "HTTPS".
        const QList<Case> cases = {
            {song, QUrl::fromLocalFile(song)},
            {QUrl::fromLocalFile(song).toString(), QUrl::fromLocalFile(song)},
            {QStringLiteral("http://example.com/page"), QUrl(QStringLiteral("http://example.com/page"))},
            {QStringLiteral("HTTPS://example.com/"), QUrl(QStringLiteral("https://example.com/"))},
            {QStringLiteral("mailto:someone@example.com"), QUrl(QStringLiteral("mailto:someone@example.com"))},
            {dir.filePath(QStringLiteral("missing.mp3")), QUrl()},
            {program, QUrl()},
            {launcher, QUrl()},
            {QStringLiteral("javascript:alert(1)"), QUrl()},
            {QStringLiteral("ftp://example.com/x"), QUrl()},
            {QStringLiteral("smb://server/share"), QUrl()},
            {QStringLiteral("http://"), QUrl()},
            {QStringLiteral("C:\\Music\\song.mp3"), QUrl()},
            {QString(), QUrl()},
            {QStringLiteral("   "), QUrl()},
        };
        for (const Case &c : cases) {
            opened.clear();
            ShellOpen(c.path);
            if (c.expected.isEmpty()) {
                QVERIFY2(opened.isEmpty(), qPrintable(c.path));
            } else {
                QVERIFY2(opened.size() == 1, qPrintable(c.path));
                QCOMPARE(opened.first(), c.expected);
            }
            // The URL function must agree with what the hook received, and give an empty URL for
            // each refused path.
            QCOMPARE(ShellOpenUrl(c.path), c.expected);
        }
    }

    void shellOpenResolvesRelativePaths()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("a.mp3")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QUrl url = ShellOpenUrl(QStringLiteral("a.mp3"));
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the process in a folder about to be deleted.
        QDir::setCurrent(old);
        QCOMPARE(url, QUrl::fromLocalFile(QFileInfo(dir.filePath(QStringLiteral("a.mp3"))).absoluteFilePath()));
    }

    void tempDirIsPrivateAndStable()
    {
        const QString t = GetTempDir();
        QVERIFY(!t.isEmpty());
        QVERIFY(t.endsWith(u'/'));
        QVERIFY(!t.endsWith(QStringLiteral("//")));
        QVERIFY(t.startsWith(QDir::tempPath() + u'/'));
        // The closing slash is cut off first; with it, QFileInfo would report an empty file name.
        const QString name = QFileInfo(t.chopped(1)).fileName();
        const QRegularExpression re(QStringLiteral("^sleevewright-%1-[A-Za-z0-9]{6}$")
                                        .arg(QCoreApplication::applicationPid()));
        QVERIFY2(re.match(name).hasMatch(), qPrintable(name));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(t).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // The mask drops the file type bits, leaving the permissions: full access for the owner,
        // none for group and others.
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(GetTempDir(), t);

        // Shut-down removes it with its contents; a later call makes a new one.
        makeDirWithFile(t);
        RemoveTempDir();
        QVERIFY(!QFileInfo::exists(t));
        const QString again = GetTempDir();
        QVERIFY(!again.isEmpty());
        QVERIFY(again != t);
        QVERIFY(QFileInfo(again).isDir());
    }

    void tempDirEmptyWhenItCannotBeMade()
    {
        // Without this, GetTempDir() would return the folder it already has and never try the
        // impossible location.
        RemoveTempDir();
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.filePath(QStringLiteral("no/such/folder"))));
        QCOMPARE(GetTempDir(), QString());
        qputenv("TMPDIR", saved);
        QVERIFY(!GetTempDir().isEmpty()); // tried again once it is possible
    }

    void processAlive()
    {
        QVERIFY(ProcessAlive(QCoreApplication::applicationPid()));
        // The parent covers a live process other than this one.
        QVERIFY(ProcessAlive(::getppid()));
        const qint64 dead = deadPid();
        QVERIFY(dead > 0);
        QVERIFY(!ProcessAlive(dead));
    }

    void staleTempDirsOfEndedInstancesGo()
    {
        const QString own = GetTempDir();
        QVERIFY(!own.isEmpty());
        makeDirWithFile(own);
        const qint64 dead = deadPid();
        QVERIFY(dead > 0);
        const QString base = QDir::tempPath() + u'/';
        // The one folder that must go: name pattern matched, process ended, everything in it old.
        // The others below each break one of these conditions, such as a live process id, a
        // different prefix, or three random characters instead of six.
        const QString stale = base + QStringLiteral("sleevewright-%1-aB3dE9").arg(dead);
        const QString otherLive = base + QStringLiteral("sleevewright-%1-Zz0000").arg(::getppid());
        const QString ownOther = base + QStringLiteral("sleevewright-%1-own123").arg(QCoreApplication::applicationPid());
        const QString foreignName = base + QStringLiteral("otherapp-%1-aB3dE9").arg(dead);
        const QString badRandom = base + QStringLiteral("sleevewright-%1-abc").arg(dead);
        const QString plainFile = base + QStringLiteral("sleevewright-%1-file00").arg(dead);
        const QString target = base + QStringLiteral("keepme");
        const QString link = base + QStringLiteral("sleevewright-%1-link00").arg(dead);
        // A process id says nothing across containers: a folder of a "dead"
        // process whose files still change is someone's working folder.
        const QString recent = base + QStringLiteral("sleevewright-%1-rEcEnT").arg(dead);
        const QString recentInside = base + QStringLiteral("sleevewright-%1-iNsIdE").arg(dead);
        for (const QString &d : {stale, otherLive, ownOther, foreignName, badRandom, target, recentInside})
            makeOldDirWithFile(d);
        makeDirWithFile(recent);
        QVERIFY(QDir().mkpath(recentInside + QStringLiteral("/open-x")));
        makeDirWithFile(recentInside + QStringLiteral("/open-x"));
        // Creating the file renewed this subfolder's time, and creating the subfolder renewed its
        // parent's, so both are aged again. Only the innermost file stays recent, which a check of
        // the folder times alone would miss.
        ageBy(recentInside + QStringLiteral("/open-x"), 2 * StaleTempDirAge);
        ageBy(recentInside, 2 * StaleTempDirAge);
        {
            QFile f(plainFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ageBy(plainFile, 2 * StaleTempDirAge);
        QVERIFY(QFile::link(target, link));
        // Ages the link itself, so that its age cannot be the reason it is kept.
        ageBy(link, 2 * StaleTempDirAge);

        QCOMPARE(CleanStaleTempDirs(), 1);
        QVERIFY(!QFileInfo::exists(stale));
        // Looking for the file inside shows that the contents survived too; for the link's target,
        // that the link was not followed.
        for (const QString &d : {otherLive, ownOther, foreignName, badRandom, target, recent, recentInside})
            QVERIFY2(QFileInfo::exists(d + QStringLiteral("/~swl~#1.bmp")), qPrintable(d));
        QVERIFY(QFileInfo::exists(plainFile));
        // Asks about the link itself, as exists() would report on its target.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(own + QStringLiteral("~swl~#1.bmp")));

        // Nothing left to clean on a second run.
        QCOMPARE(CleanStaleTempDirs(), 0);
    }

    void reachability_data()
    {
        using R = QNetworkInformation::Reachability;
        QTest::addColumn<QNetworkInformation::Reachability>("state");
        QTest::addColumn<bool>("connected");
        // Only a definite Disconnected counts as offline; an unknown state is taken as connected.
        QTest::newRow("unknown") << R::Unknown << true;
        QTest::newRow("disconnected") << R::Disconnected << false;
        QTest::newRow("local") << R::Local << true;
        QTest::newRow("site") << R::Site << true;
        QTest::newRow("online") << R::Online << true;
    }
    void reachability()
    {
        QFETCH(QNetworkInformation::Reachability, state);
        QFETCH(bool, connected);
        QCOMPARE(ReachabilityMeansConnected(state), connected);
    }

    void internetConnectedFollowsTheSystem()
    {
        // Called before instance() is read, because that stays null until a backend has been
        // loaded.
        const bool got = InternetConnected();
        const QNetworkInformation *info = QNetworkInformation::instance();
        if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
            QVERIFY(got); // cannot tell: assume connected
        else
            QCOMPARE(got, info->reachability() != QNetworkInformation::Reachability::Disconnected);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSharedProcs)
#include "tst_sharedprocs.moc"

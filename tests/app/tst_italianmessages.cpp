// With the Italian language chosen, every refusal and failure the program
// reports reads in Italian: the message is the Italian table text, with the
// names, numbers and paths it carries and, after it, the reason Qt, the
// system or the scanner gave. The walk goes through the real main window as
// start-up builds it, and through SANE's "test" backend for the scanner.

#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/FontColorDialog.h"
#include "editing/FacePictures.h"
#include "editing/FaceTools.h"
#include "ScanFrames.h"
#include "editing/ScanDevice.h"
#include "editing/ScanDialog.h"
#include "model/AppState.h"
#include "model/LabelDocument.h"
#include "model/ProjectMembers.h"
#include "model/QuarterTurn.h"
#include "model/Registry.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"
#include "project/ProjectController.h"

#include "BigPicture.h"
#include "RawZip.h"
#include "Sandbox.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QFile>
#include <QImageReader>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sane/sane.h>

#include <sys/resource.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer with these macros, while Clang answers through __has_feature. The
// Clang test is nested because a preprocessor without __has_feature could not parse the call in
// the same condition. The macro makes failedTurn skip itself.
#define SW_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SW_SANITIZED 1
#endif
#endif

// The test backend's reader thread leaks its buffer when a scan fails early.
extern "C" const char *__lsan_default_suppressions() { return "leak:libsane-test.so\n"; }

namespace {


// The English texts of the table that have an Italian wording of their own:
// none of them may show up in an Italian message.
QStringList englishSentences()
{
    // Built from the table on each call, so a reworded or added text is covered without a list
    // kept here.
    QStringList out;
    for (int id = kFirstStringId; id <= kLastStringId; ++id) {
        // StringTableEntry is given the full id, so it yields the English text even while Italian
        // is chosen; adding kItalianOffset reaches the Italian counterpart.
        const QString en = StringTableEntry(id).trimmed();
        // Short words ("Error", "Server") may be part of a reason from the system.
        if (en.size() < 12 || en == StringTableEntry(id + kItalianOffset).trimmed())
            continue;
        // The longest run of the text's own words between its placeholders.
        QString words;
        // A message carries its arguments in place of the markers, so the whole text could not be
        // found in it. With "Cannot write %1 to the folder" the pieces are 12 and 13 characters
        // long, and "to the folder" is kept. On a tie the earlier piece stays.
        for (const QString &piece : en.split(QRegularExpression(QStringLiteral("%\\d"))))
            if (piece.trimmed().size() > words.size())
                words = piece.trimmed();
        // A text made mostly of markers leaves only a scrap of words, which could turn up by
        // chance in a path or a system reason, so runs under 8 characters are dropped.
        if (words.size() >= 8)
            out << words;
    }
    return out;
}

using testsupport::frame;

} // namespace

// QTest::addColumn and QFETCH pass values through QVariant, so the list of frames has to be a
// known metatype. The declaration must stand at global scope, ahead of its first use in
// scannedDataRefused_data.
Q_DECLARE_METATYPE(QList<twain::Frame>)

class ItalianMessagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app;   // program folder with New.sta
    std::unique_ptr<QTemporaryDir> m_files; // the user's files
    // Folder of SANE's configuration, set once in initTestCase; writeBackends rewrites the
    // dll.conf inside it.
    QString m_saneDir;
    std::unique_ptr<Form2> w;
    // Each question the program asked since installAnswerer or the last clear, in order and of
    // whatever kind; messages() picks out the message boxes.
    QList<seam::Question> m_asked;
    QString m_savePath;          // the answer to a save dialog
    bool m_scanClicked = false;  // the scan dialog's Scan was clicked

    QString file(const QString &name) const { return m_files->filePath(name); }

    // Builds the window in start-up order. Folder and language setting must be in place before
    // Form_Load, because the language offset checked afterwards is expected to come from the
    // stored setting.
    void startWindow()
    {
        // The old window is destroyed while the state it was built with still exists; only then is
        // that state replaced.
        w.reset();
        App() = AppState();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        // Any language other than exactly "English" is Italian.
        SetRegValue(QStringLiteral("Software\\Quillmarsh\\Sleevewright\\Language"), QStringLiteral("Italiano"));
        w = std::make_unique<Form2>();
        InstallSubsystems(*w);
        w->Form_Load(QString());
        // A failure here returns from this helper alone, before the answerer is installed, and
        // marks the test as failed.
        QCOMPARE(LangOffset(), int(kItalianOffset));
        // Installed last, so questions asked during start-up are not in m_asked and cannot upset
        // the count in onlyMessage.
        installAnswerer();
    }

    // Stands in for the user at every dialog. The handler captures this object, so cleanup takes
    // it out again.
    void installAnswerer()
    {
        m_asked.clear();
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            // Recorded before it is answered, so a question that gets only an empty answer still
            // shows up in the list.
            m_asked << q;
            if (q.kind == QLatin1String("save"))
                return m_savePath;
            if (q.kind == QLatin1String("dialog:ScanDialog")) {
                // The dialog travels as a plain QWidget pointer in the question's detail; the cast
                // gives null for another type, and the question is then answered with nothing.
                if (auto *dlg = qobject_cast<twain::ScanDialog *>(q.detail.value<QWidget *>())) {
                    // The spy has to exist before the click, since a scan that fails at once may
                    // end while the click is still being handled.
                    QSignalSpy ended(dlg, &twain::ScanDialog::scanEnded);
                    QTest::mouseClick(dlg->cmdScan, Qt::LeftButton);
                    m_scanClicked = true;
                    // Wait only if the signal has not come yet: wait() looks for a new emission,
                    // so after an early end it would sit out the full 30 seconds.
                    if (ended.isEmpty())
                        ended.wait(30000);
                    // A dialog still open after the scan ended, or after the wait ran out, is
                    // dismissed here as there is no user to close it.
                    if (dlg->isVisible())
                        dlg->reject();
                }
                return QVariant();
            }
            if (q.kind == QLatin1String("msgbox"))
                return int(seam::vbOK);
            return QVariant();
        });
    }

    // Save and scan-dialog questions are left out, so a test may go through those and still count
    // exactly one message.
    QStringList messages() const
    {
        QStringList r;
        for (const seam::Question &q : m_asked)
            if (q.kind == QLatin1String("msgbox"))
                r << q.text;
        return r;
    }

    // The only message shown, checked for English sentences of the table.
    QString onlyMessage()
    {
        const QStringList shown = messages();
        // With none or several messages the result is a text such as "<2 messages>", which equals
        // no expected message, so the caller's comparison fails and shows the count.
        if (shown.size() != 1) {
            qWarning() << "messages:" << shown;
            return QStringLiteral("<%1 messages>").arg(shown.size());
        }
        // An English hit is only logged here and does not fail the test by itself; the caller's
        // comparison, or hasEnglish, does that.
        for (const QString &en : englishSentences())
            if (shown.first().contains(en))
                qWarning() << "English text in the message:" << en;
        return shown.first();
    }
    // A plain, case-sensitive search for the runs from englishSentences. Texts that function
    // leaves out, such as short captions, have to be checked separately by the caller.
    static bool hasEnglish(const QString &text)
    {
        for (const QString &en : englishSentences())
            if (text.contains(en))
                return true;
        return false;
    }

    // A project holding the blank design's pieces and `pictures` as the
    // working copies of the faces named.
    QString projectWith(const QString &name, const QList<QPair<Face, QByteArray>> &pictures)
    {
        // The program writes the blank project itself, so the result has the entries a real one
        // has; these are then copied into a new archive under the asked name. An empty string
        // means a step failed, and callers check for it.
        const QString blank = file(QStringLiteral("blank-") + name);
        if (!w->projects->WriteProjectArchive(blank))
            return QString();
        QVector<testsupport::RawEntry> entries;
        for (const auto &e : testsupport::archiveEntries(blank))
            entries.append({e.first.toLatin1(), e.second});
        // The bytes go in under the working-copy name just as given, without being decoded, which
        // lets a test plant a picture no loader could have accepted.
        for (const auto &p : pictures)
            entries.append({WorkingCopyName(p.first).toLatin1(), p.second});
        const QString path = file(name);
        return testsupport::writeRawZip(path, entries) ? path : QString();
    }

    // The blank design's project with the entry `name` replaced by `bytes`,
    // or with the entry added after the others when `add`.
    QString projectChanging(const QString &project, const QByteArray &name, const QByteArray &bytes, bool add)
    {
        // Same route as projectWith, but for damaging one entry. An empty result means the project
        // could not be built.
        const QString blank = file(QStringLiteral("blank-") + project);
        if (!w->projects->WriteProjectArchive(blank))
            return QString();
        QVector<testsupport::RawEntry> entries;
        bool replaced = false;
        for (const auto &e : testsupport::archiveEntries(blank)) {
            // With add set nothing is matched, so an entry may be added under a name already
            // present: that is how the row with two entries of a name gets its duplicate.
            const bool match = !add && e.first.toLatin1() == name;
            entries.append({e.first.toLatin1(), match ? bytes : e.second});
            replaced = replaced || match;
        }
        // When replacing, a name not found gives an empty string, so a misspelt entry stops the
        // test at its setup instead of handing over an undamaged project.
        if (add)
            entries.append({name, bytes});
        else if (!replaced)
            return QString();
        const QString path = file(project);
        return testsupport::writeRawZip(path, entries) ? path : QString();
    }

    // Truncating drops the former list. An empty list counts as success too: zero bytes written
    // equals a size of zero.
    bool writeBackends(const QByteArray &list)
    {
        QFile conf(m_saneDir + QStringLiteral("/dll.conf"));
        return conf.open(QIODevice::WriteOnly | QIODevice::Truncate) && conf.write(list) == list.size();
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid() && m_files->isValid());
        QVERIFY(testsupport::copyBuiltTemplate(m_app->path()));
        // The scanner library sees SANE's test backend only.
        m_saneDir = m_files->filePath(QStringLiteral("sane"));
        QVERIFY(QDir().mkpath(m_saneDir));
        QVERIFY(writeBackends("test\n"));
        testsupport::keepSaneTestBackendLoaded();
        // SANE looks for its configuration in the folder this variable names, so it has to be set
        // before the first scanner access of the run.
        qputenv("SANE_CONFIG_DIR", m_saneDir.toLocal8Bit());
    }

    void init()
    {
        // Runs before each row of each test. noScanner leaves the list empty, and without this the
        // tests after it would find no backend.
        QVERIFY(writeBackends("test\n"));
        twain::setScanSettings(twain::ScanSettings());
        startWindow();
    }

    void cleanup()
    {
        // The answerer goes first, so a question asked while the window is destroyed does not
        // reach this object's handler.
        seam::setAnswerer({});
        w.reset();
        SetLangOffset(0);
    }

    // Opening a file that is no project.
    void notAProject_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a folder of the name
        QTest::newRow("notes") << QByteArray("Notes for the cover, not a project.\n");
        QTest::newRow("folder") << QByteArray();
    }
    void notAProject()
    {
        QFETCH(QByteArray, bytes);
        const QString path = file(QStringLiteral("notes.swp"));
        // Both rows use one path, once as a file and once as a folder, so whichever kind is left
        // there is removed; each call does nothing useful for the other kind.
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (bytes.isEmpty()) {
            QVERIFY(QDir().mkpath(path));
        } else {
            // The file object ends with this block, which closes it and puts the bytes on disk
            // before the program opens the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QVERIFY(!w->projects->OpenProjectArchive(path, QStringLiteral("notes.swp")));
        QCOMPARE(onlyMessage(), ResString(1122) + QLatin1Char(' ') + path + QLatin1Char('\n') + ResString(1198));
        // Pins the actual wording: the comparison above uses the same table on both sides and
        // would also pass with a wrong text in it.
        QCOMPARE(ResString(1198), QStringLiteral("Questo non è un file di progetto."));
    }

    // A project whose pictures are larger than a design takes, refused from
    // their headers.
    void projectPicturesTooLarge()
    {
        // 20000 x 20000 is 400 million pixels. Only the header claims that size, so the refusal
        // has to come before any decoding.
        const QString single = projectWith(QStringLiteral("huge.swp"),
                                           {{Face::Front, testsupport::pngClaiming(20000, 20000)}});
        QVERIFY(!single.isEmpty());
        QVERIFY(!w->projects->OpenProjectArchive(single, QStringLiteral("huge.swp")));
        QCOMPARE(onlyMessage(), ResString(1122) + QLatin1Char(' ') + single + QLatin1Char('\n') +
                                    ResString(1107).trimmed() + QLatin1Char('\n') +
                                    ResString(1204).arg(20000).arg(20000).arg(MaxPicturePixels / 1'000'000));

        // onlyMessage counts all messages since the last clear, and the first refusal would make
        // this one the second.
        m_asked.clear();
        // 10950 x 10950 is 119,902,500 pixels. Two of them make 239.8 million, within the 300 of
        // the message; the third brings 359,707,500, shown as 359.7, and the message names the
        // back as the face that went over.
        const QByteArray large = testsupport::pngClaiming(10950, 10950);
        const QString three = projectWith(QStringLiteral("three.swp"),
                                          {{Face::Inner, large}, {Face::Front, large}, {Face::Back, large}});
        QVERIFY(!three.isEmpty());
        QVERIFY(!w->projects->OpenProjectArchive(three, QStringLiteral("three.swp")));
        QCOMPARE(onlyMessage(), ResString(1122) + QLatin1Char(' ') + three + QLatin1Char('\n') +
                                    ResString(1195).arg(QStringLiteral("359.7")).arg(300).arg(ResString(1193)));
    }

    // A picture that would take the design over its budget.
    void pictureOverBudget()
    {
        // Each picture has 90 million pixels, 270 million together. One bit per pixel keeps each
        // at about 11 MB, while the budget counts pixels, not bytes.
        for (Face f : {Face::Inner, Face::Front, Face::Disk})
            w->document.setPictureImage(f, QImage(10000, 9000, QImage::Format_Mono));
        const QString path = file(QStringLiteral("budget.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 6000 x 5001 is 30,006,000 pixels, shown as 30.0. With the 270 million held it passes 300
        // million by 6000; one line fewer would land exactly on the limit.
        f.write(testsupport::pngClaiming(6000, 5001));
        f.close();
        QVERIFY(!w->pictures->LoadFacePicture(Face::Back, path, true));
        // The three texts are filled in by one call, so none of them is searched for markers, and
        // the number then takes the one that is left.
        QCOMPARE(onlyMessage(), ResString(1190)
                                    .arg(ResString(1193), QStringLiteral("30.0"), QStringLiteral("270.0"))
                                    .arg(MaxDesignPixels / 1'000'000));
    }

    // Pictures that cannot be read are refused with the loader's message.
    void unreadablePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QByteArray junk;
        // A fixed formula, so each run gets the same bytes. They begin 13, 252, which is not how a
        // JPEG starts, although the file is named .jpg.
        for (int i = 0; i < 4096; ++i)
            junk.append(char((i * 7919 + 13) & 0xFF));
        QTest::newRow("random bytes") << junk;
        QTest::newRow("missing") << QByteArray();
    }
    void unreadablePicture()
    {
        QFETCH(QByteArray, bytes);
        const QString path = file(QStringLiteral("unreadable.jpg"));
        // The row without a file must not find the one left by the row before it.
        QFile::remove(path);
        if (!bytes.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QVERIFY(!w->pictures->LoadFacePicture(Face::Front, path, true));
        QCOMPARE(onlyMessage(), ResString(1107));
    }

    // A project picture this machine cannot decode: the face stays empty and
    // one message says so, with the reader's own reason after ours.
    void undecodableProjectPicture()
    {
        const QByteArray unknown = QByteArray("SWX1 no decoder knows this picture format").repeated(4);
        const QString path = projectWith(QStringLiteral("undecodable.swp"), {{Face::Front, unknown}});
        QVERIFY(!path.isEmpty());
        // Unlike a damaged archive, an undecodable picture does not stop the project from opening,
        // so success is expected here together with a message.
        QVERIFY(w->projects->OpenProjectArchive(path, QStringLiteral("undecodable.swp")));
        const QString message = onlyMessage();
        const QString ours = ResString(1201).arg(ResString(1192)) + QLatin1Char(' ') + ResString(1210);
        QVERIFY2(message.startsWith(ours), qPrintable(message));
        const QString reason = message.mid(ours.size()).trimmed();
        QVERIFY2(!reason.isEmpty() && reason.endsWith(QLatin1Char('.')), qPrintable(message));
        // hasEnglish knows only the program's own table, so an untranslated reason from Qt does
        // not fail this check.
        QVERIFY2(!hasEnglish(message), qPrintable(message));
        // Qt's reason in Qt's Italian, when its translations are installed.
        const QString qtReason = QImageReader::tr("Unsupported image format");
        if (qtReason != QLatin1String("Unsupported image format"))
            QCOMPARE(reason, qtReason + QLatin1Char('.'));
    }

    // A turn without the memory for the turned picture.
    void failedTurn()
    {
#ifdef SW_SANITIZED
        QSKIP("the address-space limit does not work under a sanitizer");
#else
        const QString path = file(QStringLiteral("wide.png"));
        QImage picture(3000, 2000, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path));
        // Loaded before the limit is set, as decoding needs memory of its own; the check after it
        // makes sure that the message read later comes from the turn.
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, path, true));
        QVERIFY(messages().isEmpty());
        ReleaseTurnBuffer(); // no spare: the turn must find new memory
        // Room for small allocations, none for 24 MB more.
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        qint64 vmKiB = 0;
        // The line reads like "VmSize:   500000 kB": mid(7) cuts off the label, and the first word
        // of the trimmed rest is the number.
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                vmKiB = line.mid(7).trimmed().split(' ').first().toLongLong();
        QVERIFY(vmKiB > 0);
        rlimit tight = before;
        // Leaves 8 MiB above what is mapped now: from 500000 KiB the limit becomes 508192 x 1024
        // bytes. The turned picture needs 3000 x 2000 x 4 = 24,000,000 bytes. Only the soft limit
        // is lowered, so the process may raise it again.
        tight.rlim_cur = rlim_t(vmKiB + 8 * 1024) * 1024;
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        w->faceTools->RotateButton_Click(Face::Front, true);
        // Lifted before the result is looked at, because building and comparing the texts needs
        // memory as well.
        QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);
        QCOMPARE(onlyMessage(), ResString(1211).arg(3000).arg(2000));
#endif
    }

    // An export into a folder that does not exist.
    void failedExport()
    {
        const QString dir = file(QStringLiteral("no/such/folder"));
        const QString target = dir + QStringLiteral("/face.bmp");
        // The answerer gives this path to the save dialog that the export opens.
        m_savePath = target;
        w->faceTools->ExportButton_Click(Face::Front);
        const QStringList shown = messages();
        QCOMPARE(shown.size(), 1);
        // The save question is recorded too, ahead of the message, so the message is the last
        // entry and not the first.
        const seam::Question &m = m_asked.last();
        QCOMPARE(m.title, ResString(1100));
        const QString ours = ResString(1212).arg(QDir::toNativeSeparators(target)) + QStringLiteral("\n\n");
        QVERIFY2(m.text.startsWith(ours), qPrintable(m.text));
        // Why: the file system's reason after a sentence of ours.
        const QString why = m.text.mid(ours.size());
        // Only the start is compared: what follows the colon is worded by the system and differs
        // between machines.
        QVERIFY2(why.startsWith(ResString(1230).arg(dir) + QStringLiteral(": ")), qPrintable(m.text));
        QVERIFY2(!hasEnglish(m.text), qPrintable(m.text));
        QVERIFY(!QFile::exists(target));
    }

    // No scanner at all.
    void noScanner()
    {
        // An empty dll.conf names no backend, so SANE has no device to offer; init puts the list
        // back for the next test.
        QVERIFY(writeBackends(""));
        QVERIFY(!w->pictures->AcquireFace(Face::Front));
        QCOMPARE(onlyMessage(), ResString(1184));
    }

    // A scan the device fails.
    // What the scanner delivers and the picture cannot be made of.
    void scannedDataRefused_data()
    {
        QTest::addColumn<QList<twain::Frame>>("frames");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("arg");
        QTest::newRow("nothing") << QList<twain::Frame>{} << 1222 << QString();
        QTest::newRow("no width") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 0, 0, 1, 8, QByteArray(4, 0))}
                                  << 1220 << QString();
        // Two pixels of 12 bits fill exactly the 3 bytes of the line, so the depth is the only
        // thing left to refuse.
        QTest::newRow("12 bits") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 3, 1, 12, QByteArray(3, 0))}
                                 << 1219 << QStringLiteral("12");
        // Four pixels of 8 bits need 4 bytes, but the line is given as 2.
        QTest::newRow("short line") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 4, 2, 1, 8, QByteArray(2, 0))}
                                    << 1221 << QString();
        QTest::newRow("two grey frames")
            << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 1, 1, 1, 8, QByteArray(1, 0)),
                                   frame(SANE_FRAME_GRAY, 1, 1, 1, 8, QByteArray(1, 0))}
            << 1223 << QString();
        // The valid red frame comes first, so the unknown kind 99 is met while colour frames are
        // being collected.
        QTest::newRow("unknown kind") << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, QByteArray(1, 0)),
                                                             frame(99, 1, 1, 1, 8, QByteArray(1, 0))}
                                      << 1224 << QString();
        QTest::newRow("colours differ")
            << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, QByteArray(1, 0)),
                                   frame(SANE_FRAME_GREEN, 2, 2, 1, 8, QByteArray(2, 0))}
            << 1225 << QString();
        QTest::newRow("no data") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 1, 1, 1, 8, QByteArray())} << 1227
                                 << QString();
        // A red frame alone is well formed; the refusal is for the green and blue that do not
        // follow.
        QTest::newRow("red only") << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, QByteArray(1, 0))}
                                  << 1226 << QString();
    }
    void scannedDataRefused()
    {
        QFETCH(QList<twain::Frame>, frames);
        QFETCH(int, id);
        QFETCH(QString, arg);
        QString error;
        QVERIFY(twain::assembleImage(frames, &error).isNull());
        // The number is filled in only where a row has one, since QString::arg warns when a text
        // has no marker.
        QCOMPARE(error, arg.isEmpty() ? ResString(id) : ResString(id).arg(arg));
    }

    // A damaged project: the reason after the opening error is the Italian
    // table text, whichever of the archive, the control-state file or the
    // text-object file is at fault.
    void damagedProject_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("args");
        // The names are asked of the project code, so the rows keep hitting the right entries if
        // the names change.
        const QByteArray state = project::controlStateFileName().toLatin1();
        const QByteArray texts = project::textObjectFileName().toLatin1();
        QTest::newRow("entry with a colon") << QByteArray("c:notes.txt") << QByteArray("x") << true << 1272
                                            << QStringList{QStringLiteral("c:notes.txt")};
        QTest::newRow("entry leaving the folder") << QByteArray("../up.txt") << QByteArray("x") << true << 1273
                                                  << QStringList{QStringLiteral("../up.txt")};
        QTest::newRow("two entries of a name") << state << QByteArray("again") << true << 1278
                                               << QStringList{QString::fromLatin1(state)};
        // The state file holds a key on one line and its value on the next; here it ends after the
        // key.
        QTest::newRow("state key without value") << state << QByteArray("Check1.Value\r\n") << false << 1294
                                                 << QStringList();
        QTest::newRow("state value not valid") << state << QByteArray("Check1.Value\r\nbanana\r\n") << false
                                               << 1295
                                               << QStringList{QStringLiteral("banana"), QStringLiteral("Check1.Value")};
        // 100 bytes are too few for a single section, so the message is expected to count 0
        // complete ones; the row below holds one whole section and expects 1.
        QTest::newRow("texts cut short") << texts << QByteArray(100, 'x') << false << 1297
                                         << QStringList{QStringLiteral("0")};
        QTest::newRow("texts end after a section") << texts << QByteArray(8316, '\0') << false << 1297
                                                   << QStringList{QStringLiteral("1")};
    }
    void damagedProject()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, add);
        QFETCH(int, id);
        QFETCH(QStringList, args);
        const QString path = projectChanging(QStringLiteral("damaged.swp"), entry, bytes, add);
        QVERIFY(!path.isEmpty());
        QVERIFY(!w->projects->OpenProjectArchive(path, QStringLiteral("damaged.swp")));
        QString reason = ResString(id);
        // Each call fills the lowest marker left, so args must be listed in marker order. For the
        // "banana" row the value becomes %1 and the key %2.
        for (const QString &a : args)
            reason = reason.arg(a);
        // Without this, a table entry never translated would match itself in the comparison below
        // and pass.
        QVERIFY(reason != StringTableEntry(id)); // the Italian text, not the English one
        QCOMPARE(onlyMessage(), ResString(1122) + QLatin1Char(' ') + path + QLatin1Char('\n') + reason);
        QVERIFY(!hasEnglish(messages().first()));
    }

    // The font dialog's own captions are Italian.
    void fontDialogCaptions()
    {
        FontColorDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Carattere"));
        QStringList shown;
        for (const QCheckBox *c : dlg.findChildren<QCheckBox *>())
            shown << c->text();
        // An ordered comparison: adding, removing or rearranging check boxes in the dialog means
        // changing this list too.
        QCOMPARE(shown, (QStringList{ResString(1302), ResString(1303), ResString(1304), ResString(1305)}));
        QCOMPARE(ResString(1302), QStringLiteral("&Grassetto"));
        QStringList captions;
        for (const QLabel *l : dlg.findChildren<QLabel *>())
            captions << l->text();
        // Labels are only searched for the two captions, so further labels in the dialog do not
        // matter.
        QVERIFY2(captions.contains(ResString(1307)) && captions.contains(ResString(1308)), qPrintable(captions.join(u'|')));
        const auto *button = dlg.findChild<QPushButton *>(QStringLiteral("colorButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), ResString(1306));
        const QList<QGroupBox *> groups = dlg.findChildren<QGroupBox *>();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first()->title(), ResString(1309));
        // hasEnglish skips texts under 12 characters, which most captions are, so entry 1301 and
        // the word "Bold" are looked for separately.
        for (const QString &text : shown + captions + QStringList{button->text(), groups.first()->title()})
            QVERIFY2(!hasEnglish(text) && text != StringTableEntry(1301) && !text.contains(QLatin1String("Bold")),
                     qPrintable(text));
    }

    // A save whose held picture file was changed behind the program's back.
    void changedWorkingCopy()
    {
        const QString path = file(QStringLiteral("held.png"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QVERIFY(picture.save(path));
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, path, true));
        const QString copy = GetTempDir() + WorkingCopyName(Face::Front);
        // The replacement has the same length as the copy, so the change cannot be noticed from
        // the file size.
        const qint64 size = QFileInfo(copy).size();
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(QByteArray(size, 'y')), size);
        f.close();
        // Opened again just to set the time: the data was flushed by the close above, so no later
        // write can move the time back to now.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Five seconds ahead keeps the new time apart from the original one even where file times
        // are coarse.
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
        f.close();
        QString why;
        QVERIFY(!w->projects->WriteProjectArchive(file(QStringLiteral("held.swp")), &why));
        // What happened, then what to do about it.
        QCOMPARE(why, ResString(1202).arg(ResString(1192)) + QLatin1Char('\n') + ResString(1215) + QLatin1Char('\n') +
                          ResString(1262).arg(ResString(1192)));
    }
};

SW_TEST_MAIN(ItalianMessagesTest)
#include "tst_italianmessages.moc"

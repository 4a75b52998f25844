/*
 * Checks GetRegValue and SetRegValue, which take backslash paths in the manner of the Windows
 * registry and keep the values in QSettings files, and RegValueText, which turns a stored value
 * into text. initTestCase() points the user's and the system-wide settings at two temporary
 * folders, so no test touches real settings. init() then deletes both files before each run, so
 * each test starts with nothing stored and may treat any file it finds as its own.
 */
#include "model/Registry.h"

#include "TestSupport.h"

#include <QtTest>

namespace {
using testsupport::readFile;
using testsupport::filesUnder;
// Ends with a backslash, so a test only appends a value name or further subkeys. By itself it is a
// path with an empty value name, which one row below uses.
const QString kKey = QStringLiteral("Software\\Quillmarsh\\Sleevewright\\");

// Makes the missing folders and replaces what the file held. The file is closed on return, so the
// settings read next see all of it. A failed check returns from here only, and the calling test
// goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

    QTemporaryDir m_user, m_system;
    QString m_userFile, m_systemFile;

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.isValid() && m_system.isValid());
        // setPath only affects QSettings objects made afterwards, so this has to come before the
        // first read or write. For the native format it has no effect on Windows and Apple
        // systems; the .conf names below are those of the other Unix platforms.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_user.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_system.path());
        m_userFile = m_user.path() + QStringLiteral("/Quillmarsh/Sleevewright.conf");
        m_systemFile = m_system.path() + QStringLiteral("/Quillmarsh/Sleevewright.conf");
    }

    // Also runs between the rows of a table, so a value written by one row cannot be read by the
    // next.
    void init()
    {
        QFile::remove(m_userFile);
        QFile::remove(m_systemFile);
    }

    void missingValuesGiveTheDefault_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing value") << kKey + QStringLiteral("Language");
        QTest::newRow("missing key") << QStringLiteral("Software\\Nobody\\Nothing\\Deeper\\Value");
        QTest::newRow("no backslash") << QStringLiteral("Language");
        // One part short: after Software there must be two parts and then a value name.
        QTest::newRow("too short") << QStringLiteral("Software\\Quillmarsh\\Language");
        QTest::newRow("not under Software") << QStringLiteral("Hardware\\Quillmarsh\\Sleevewright\\Language");
        QTest::newRow("empty value name") << kKey;
        // The doubled backslash leaves an empty part in the middle of the path.
        QTest::newRow("empty subkey") << QStringLiteral("Software\\Quillmarsh\\\\Sleevewright\\Language");
        // QSettings separates groups with a slash, so a slash inside a name would point into a
        // group.
        QTest::newRow("slash in name") << kKey + QStringLiteral("a/b");
        QTest::newRow("empty") << QString();
    }
    void missingValuesGiveTheDefault()
    {
        QFETCH(QString, path);
        QCOMPARE(GetRegValue(path, QStringLiteral("English")), QStringLiteral("English"));
        // Reading creates nothing, neither for the user nor system-wide.
        QCOMPARE(filesUnder(m_user.path()), QStringList());
        // Even opening the settings to look must not leave a file behind.
        QCOMPARE(filesUnder(m_system.path()), QStringList());
    }

    void userSettingsWinOverSystemWide()
    {
        // QSettings keeps values that belong to no group under [General].
        writeFile(m_systemFile, "[General]\nLanguage=Italiano\nInternetDetect=Off\n");
        QCOMPARE(GetRegValue(kKey + QStringLiteral("Language"), QStringLiteral("English")), QStringLiteral("Italiano"));

        SetRegValue(kKey + QStringLiteral("Language"), QStringLiteral("English"));
        // The default differs from both stored texts, so the answer can only come from the user's
        // file.
        QCOMPARE(GetRegValue(kKey + QStringLiteral("Language"), QStringLiteral("x")), QStringLiteral("English"));
        // Values the user has not set still come from the system-wide file.
        QCOMPARE(GetRegValue(kKey + QStringLiteral("InternetDetect"), QStringLiteral("On")), QStringLiteral("Off"));
        // The write went to the user's file only.
        QVERIFY(QFileInfo::exists(m_userFile));
        QCOMPARE(readFile(m_systemFile), QByteArray("[General]\nLanguage=Italiano\nInternetDetect=Off\n"));
    }

    void textsAreTrimmedAtTheEndOnly_data()
    {
        // In this table "dflt" as the text read means that the stored text was not accepted and
        // the default came back.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("trailing blanks") << "On  " << "On";
        QTest::newRow("leading blanks") << "  On" << "  On";
        QTest::newRow("both") << " x y " << " x y";
        QTest::newRow("only blanks") << "   " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("255 chars") << QString(255, u'a') << QString(255, u'a');
        QTest::newRow("256 chars") << QString(256, u'a') << "dflt";
        // The limit of 255 characters applies before the trimming: this text has 256 and gives the
        // default, although 255 would be left.
        QTest::newRow("255 then blanks") << QString(255, u'a') + u' ' << "dflt";
        // In the file a bare comma would split the value into a list, and an @ at the start marks
        // a stored type. Both texts must survive being written and read.
        QTest::newRow("comma") << "http://x/cgi?a, b" << "http://x/cgi?a, b";
        QTest::newRow("at sign") << "@Variant(x)" << "@Variant(x)";
        QTest::newRow("non-ascii") << QStringLiteral("Propriet\u00e0") << QStringLiteral("Propriet\u00e0");
    }
    void textsAreTrimmedAtTheEndOnly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        SetRegValue(kKey + QStringLiteral("FREEDB Server"), stored);
        QCOMPARE(GetRegValue(kKey + QStringLiteral("FREEDB Server"), QStringLiteral("dflt")), read);
    }

    void handWrittenSystemFile()
    {
        // The quotes of B keep its blanks through the file parser, so the trimming has to happen
        // after it. The bare comma makes C a list of two, which is joined again with a comma.
        writeFile(m_systemFile, "[General]\nA=On  \nB=\"On  \"\nC=http://x/y?a,b\nD=12\n");
        QCOMPARE(GetRegValue(kKey + u'A', QStringLiteral("d")), QStringLiteral("On"));
        QCOMPARE(GetRegValue(kKey + u'B', QStringLiteral("d")), QStringLiteral("On"));
        QCOMPARE(GetRegValue(kKey + u'C', QStringLiteral("d")), QStringLiteral("http://x/y?a,b"));
        QCOMPARE(GetRegValue(kKey + u'D', QStringLiteral("d")), QStringLiteral("12"));
    }

    void numbersAreWrittenAs32BitIntegers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("read"); // "dflt": nothing was written
        QTest::newRow("int") << QVariant(123456) << "123456";
        QTest::newRow("negative") << QVariant(-5) << "-5";
        QTest::newRow("short") << QVariant::fromValue<short>(-7) << "-7";
        QTest::newRow("byte") << QVariant::fromValue<uchar>(200) << "200";
        // True is -1, all bits set, and not 1.
        QTest::newRow("true") << QVariant(true) << "-1";
        QTest::newRow("false") << QVariant(false) << "0";
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("2.5 to even") << QVariant(2.5) << "2";
        QTest::newRow("3.5 to even") << QVariant(3.5) << "4";
        QTest::newRow("-2.5 to even") << QVariant(-2.5) << "-2";
        QTest::newRow("float") << QVariant(1.75f) << "2";
        // An unsigned value that fits in 32 bits keeps its bits and reads as signed. Larger ones,
        // such as the 3e9 below, are not wrapped but dropped.
        QTest::newRow("unsigned all ones") << QVariant(0xFFFFFFFFu) << "-1";
        QTest::newRow("int max") << QVariant(qint64(2147483647)) << "2147483647";
        QTest::newRow("beyond 32 bits") << QVariant(qint64(1) << 40) << "dflt";
        QTest::newRow("double too large") << QVariant(3e9) << "dflt";
        QTest::newRow("nan") << QVariant(std::nan("")) << "dflt";
        QTest::newRow("invalid") << QVariant() << "dflt";
        QTest::newRow("date") << QVariant(QDate(2024, 1, 2)) << "dflt";
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a")}) << "dflt";
        QTest::newRow("bytes") << QVariant(QByteArray("abc")) << "dflt";
    }
    void numbersAreWrittenAs32BitIntegers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, read);
        const QString path = kKey + QStringLiteral("Number");
        SetRegValue(path, value);
        QCOMPARE(GetRegValue(path, QStringLiteral("dflt")), read);
        // The default alone could also mean a value that was written but cannot be read, so the
        // file must be absent too.
        if (read == u"dflt")
            QVERIFY(!QFileInfo::exists(m_userFile)); // nothing written, nothing created
    }

    void subkeysBecomeGroups()
    {
        const QString path = kKey + QStringLiteral("Window\\Main\\Left");
        SetRegValue(path, QStringLiteral("120"));
        QCOMPARE(GetRegValue(path, QString()), QStringLiteral("120"));
        // Looks at the file through QSettings itself, to fix how the path is stored and not just
        // that it reads back.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmarsh"),
                    QStringLiteral("Sleevewright"));
        QCOMPARE(s.value(QStringLiteral("Window/Main/Left")).toString(), QStringLiteral("120"));
        // The last part of the path is no key by itself; the groups before it count.
        QCOMPARE(GetRegValue(kKey + QStringLiteral("Left"), QStringLiteral("none")), QStringLiteral("none"));
    }

    void invalidPathWritesNothing()
    {
        SetRegValue(QStringLiteral("Language"), QStringLiteral("x"));
        SetRegValue(kKey + QStringLiteral("a/b"), QStringLiteral("x"));
        QCOMPARE(filesUnder(m_user.path()), QStringList());
    }

    void storedKinds_data()
    {
        // Calls the conversion directly, since the settings file would turn numbers into text and
        // lose the types tested here.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("dword all ones") << QVariant(0xFFFFFFFFu) << "-1";
        QTest::newRow("six digits") << QVariant(123456) << "123456";
        QTest::newRow("negative") << QVariant(-42) << "-42";
        QTest::newRow("bool") << QVariant(true) << "-1";
        QTest::newRow("whole double") << QVariant(7.0) << "7";
        // Reading does not round: 7.5 gives the default, whereas SetRegValue rounds fractions
        // before it stores them.
        QTest::newRow("fraction") << QVariant(7.5) << "dflt";
        QTest::newRow("64-bit") << QVariant(qint64(1) << 40) << "dflt";
        QTest::newRow("binary") << QVariant(QByteArray("\x01\x02")) << "dflt";
        QTest::newRow("invalid") << QVariant() << "dflt";
        // The items are joined with a bare comma and the result is trimmed at its end, so "a" and
        // "b " give "a,b".
        QTest::newRow("text list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b ")}) << "a,b";
        QTest::newRow("text") << QVariant(QStringLiteral("On ")) << "On";
    }
    void storedKinds()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        QCOMPARE(RegValueText(stored, QStringLiteral("dflt")), read);
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"

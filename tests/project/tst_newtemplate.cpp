// The new-project template writer: the same bytes whatever machine builds it
// (scanner libraries, installed fonts, language, time zone, display), equal to
// the New.sta the build wrote, and holding the fixed reference state.

#include "Sandbox.h"
#include "TestSupport.h"

#include "model/ControlStateFile.h"
#include "model/ZipArchive.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <minizip/unzip.h>

using Env = QMap<QString, QString>; // variable -> value (empty: removed)

namespace {

using testsupport::readFile;

// Succeeds only when the file opens and every byte is accepted, so a short write counts as a
// failure. Empty `bytes` still succeeds (0 == 0), which the empty scanner configuration relies on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A fontconfig configuration that knows only the fonts of `dir`.
QByteArray fontConfig(const QString &dir, const QString &cache)
{
    // The configuration includes no other file, so the installed fonts stay out of sight. The
    // cache gets its own folder, which keeps the runs from using the user's font cache.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" +
           dir.toUtf8() + "</dir>\n  <cachedir>" + cache.toUtf8() + "</cachedir>\n</fontconfig>\n";
}

// Some installed font file other than DejaVu Sans, or empty.
QString someOtherFont()
{
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                    QDir::Files, QDirIterator::Subdirectories);
    // The iterator promises no order, so which font comes back depends on the machine. The tests
    // need only that it is not DejaVuSans.ttf.
    while (it.hasNext()) {
        const QString f = it.next();
        if (QFileInfo(f).fileName() != QLatin1String("DejaVuSans.ttf"))
            return f;
    }
    return QString();
}

// DOS date and time of every entry of a ZIP archive.
QList<quint32> entryTimes(const QString &archive)
{
    QList<quint32> out;
    // An archive that does not open gives an empty list, which the caller's count check turns into
    // a failure.
    unzFile z = unzOpen(QFile::encodeName(archive).constData());
    if (!z)
        return out;
    for (int r = unzGoToFirstFile(z); r == UNZ_OK; r = unzGoToNextFile(z)) {
        unz_file_info info{};
        // Only the fixed-size fields are wanted, so no buffers are passed for name, extra field or
        // comment. An entry that cannot be read is left out, and the list comes up short.
        if (unzGetCurrentFileInfo(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
            out << quint32(info.dosDate);
    }
    unzClose(z);
    return out;
}

} // namespace

// initTestCase prepares the paths and configuration folders that the rows of sameBytesEverywhere
// select through environment variables. referenceState runs no writer: it looks inside the
// template the build wrote, which the other test compares byte for byte with fresh output.
class NewTemplateTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_writer, m_built;

    // Runs the writer with the variables `env` set (an empty value removes
    // the variable); returns the template's bytes, empty on failure.
    QByteArray runWriter(const QString &name, const Env &env)
    {
        // Variables a row does not name keep the values of the test's own environment, so a row's
        // two runs differ only in what it lists.
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")); // as the build runs it
        for (auto it = env.cbegin(); it != env.cend(); ++it) {
            if (it.value().isEmpty())
                pe.remove(it.key());
            else
                pe.insert(it.key(), it.value());
        }
        const QString out = m_dir.filePath(name);
        // Each row reuses the names first.sta and second.sta. Without the removal, a writer that
        // exits with 0 but writes nothing would pass with an earlier row's bytes.
        QFile::remove(out);
        QProcess p;
        p.setProcessEnvironment(pe);
        p.start(m_writer, {out});
        // A false wait covers both a writer that never started and one still running after 60
        // seconds. The exit status comes before the code because the code means nothing after a
        // crash.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("writer failed: %s", p.readAllStandardError().constData());
            return QByteArray();
        }
        return readFile(out);
    }

    QString folder(const QString &name)
    {
        const QString p = m_dir.filePath(name);
        QDir().mkpath(p);
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // If the variable is unset, the paths start at the root folder and the checks below stop
        // the whole test.
        const QString bin = qEnvironmentVariable("SW_BINARY_DIR");
        m_writer = bin + QStringLiteral("/write_new_template");
        m_built = bin + QStringLiteral("/New.sta");
        QVERIFY2(QFileInfo(m_writer).isExecutable(), qPrintable(m_writer));
        QVERIFY2(QFile::exists(m_built), qPrintable(m_built));

        // Scanner configurations: one with SANE's test backend (two
        // scanners), one with no backend at all.
        QVERIFY(writeFile(folder(QStringLiteral("sane-test")) + QStringLiteral("/dll.conf"), "test\n"));
        QVERIFY(writeFile(folder(QStringLiteral("sane-none")) + QStringLiteral("/dll.conf"), QByteArray()));
        // Font configurations: no fonts at all, and one other font only.
        const QString cache = folder(QStringLiteral("fc-cache"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("nofonts.conf")),
                          fontConfig(folder(QStringLiteral("fonts-empty")), cache)));
        const QString other = someOtherFont();
        const QString otherDir = folder(QStringLiteral("fonts-other"));
        // With no other font installed the folder stays empty, and the "another font" row then
        // amounts to a second run without fonts.
        if (!other.isEmpty())
            QVERIFY(QFile::copy(other, otherDir + QLatin1Char('/') + QFileInfo(other).fileName()));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("otherfont.conf")), fontConfig(otherDir, cache)));
    }

    // Two runs in different environments give the same bytes, and those of
    // the template the build wrote.
    void sameBytesEverywhere_data()
    {
        QTest::addColumn<Env>("first");
        QTest::addColumn<Env>("second");
        const QString saneTest = m_dir.filePath(QStringLiteral("sane-test"));
        const QString saneNone = m_dir.filePath(QStringLiteral("sane-none"));
        const QString noFonts = m_dir.filePath(QStringLiteral("nofonts.conf"));
        const QString otherFont = m_dir.filePath(QStringLiteral("otherfont.conf"));
        using Env = QMap<QString, QString>;
        QTest::newRow("scanner / no scanner")
            << Env{{QStringLiteral("SANE_CONFIG_DIR"), saneTest}} << Env{{QStringLiteral("SANE_CONFIG_DIR"), saneNone}};
        // An empty map changes nothing: the first run sees the fonts of this machine.
        QTest::newRow("fonts / no fonts") << Env{} << Env{{QStringLiteral("FONTCONFIG_FILE"), noFonts}};
        QTest::newRow("no fonts / another font")
            << Env{{QStringLiteral("FONTCONFIG_FILE"), noFonts}} << Env{{QStringLiteral("FONTCONFIG_FILE"), otherFont}};
        QTest::newRow("scanner and fonts / neither")
            << Env{{QStringLiteral("SANE_CONFIG_DIR"), saneTest}}
            << Env{{QStringLiteral("SANE_CONFIG_DIR"), saneNone}, {QStringLiteral("FONTCONFIG_FILE"), noFonts}};
        // Italian writes a decimal comma, so a size formatted by locale would come out as 20,25
        // instead of 20.25. In TZ the sign is reversed: JST-9 is nine hours ahead of UTC.
        QTest::newRow("English, UTC / Italian, Tokyo")
            << Env{{QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")}, {QStringLiteral("TZ"), QStringLiteral("UTC0")}}
            << Env{{QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8")},
                   {QStringLiteral("LC_NUMERIC"), QStringLiteral("it_IT.UTF-8")},
                   {QStringLiteral("TZ"), QStringLiteral("JST-9")},
                   {QStringLiteral("USER"), QStringLiteral("someoneelse")}};
        QTest::newRow("offscreen / another display asked for")
            << Env{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}}
            << Env{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                   {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.25")},
                   {QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3")}};
    }
    void sameBytesEverywhere()
    {
        // The alias is needed here, as the comma in QMap<QString, QString> would split the macro's
        // arguments.
        QFETCH(Env, first);
        QFETCH(Env, second);
        const QByteArray a = runWriter(QStringLiteral("first.sta"), first);
        // A ZIP file starts with "PK". Without this check two failed runs, both empty, would
        // compare as equal.
        QVERIFY(a.startsWith("PK"));
        const QByteArray b = runWriter(QStringLiteral("second.sta"), second);
        QVERIFY(b.startsWith("PK"));
        // Comparing sizes first makes a failure print both numbers; the check after it reports
        // only that the bytes differ.
        QCOMPARE(b.size(), a.size());
        QVERIFY(a == b);
        QVERIFY2(readFile(m_built) == a, "the build's New.sta differs from the writer's output");
    }

    // The reference state: scanner buttons off, fixed entry times, "." in
    // font sizes, the fonts the program asks for.
    void referenceState()
    {
        QTemporaryDir out;
        QVERIFY(project::UnzipAll(out.path(), m_built));
        const auto pairs = project::parseControlState(readFile(out.filePath(QStringLiteral("~swl~#1.set"))));
        QVERIFY(pairs);
        Env values;
        // The first value of a repeated key is kept, where a plain insert would keep the last.
        for (const project::StatePair &p : *pairs)
            if (!values.contains(p.key))
                values.insert(p.key, p.value.trimmed());
        for (const char *b : {"Command13", "Command14", "Command15", "Command16", "Command19"})
            QCOMPARE(values.value(QLatin1String(b) + QLatin1String(".Enabled")), QStringLiteral("0"));
        // An enabled control is stored as -1, so the zeros above are not simply what every button
        // holds.
        QCOMPARE(values.value(QStringLiteral("Command5.Enabled")), QStringLiteral("-1"));
        QCOMPARE(values.value(QStringLiteral("Picture7.FontName")), QStringLiteral("Arial Black"));
        QCOMPARE(values.value(QStringLiteral("Picture7.FontSize")), QStringLiteral("20.25"));
        QCOMPARE(values.value(QStringLiteral("picInnerName.FontName")), QStringLiteral("DejaVu Sans"));

        const QByteArray info = readFile(out.filePath(QStringLiteral("~swl~Inf.txt")));
        QVERIFY(info.contains("User Name = Sleevewright\r\n"));
        QVERIFY(info.contains("Creation Time = 00:00:00\r\n"));

        const QList<quint32> times = entryTimes(m_built);
        // The count comes first because the loop below would pass on an empty list without
        // checking anything.
        QCOMPARE(times.size(), 3);
        for (quint32 t : times)
            QCOMPARE(project::fromDosDateTime(t), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    }
};

SW_TEST_MAIN(NewTemplateTest)
#include "tst_newtemplate.moc"

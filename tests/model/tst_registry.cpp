#include "model/Registry.h"

#include <QtTest>

namespace {
const QString kKey = QStringLiteral("Software\\Quillmarsh\\Sleevewright\\");

void writeFile(const QString &path, const QByteArray &data)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

    QTemporaryDir m_user, m_system, m_data;
    QString m_userFile, m_systemFile;
    QList<QPair<QString, QStringList>> m_refreshes;

    QString dataFile(const QString &rel) const { return m_data.path() + u'/' + rel; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.isValid() && m_system.isValid() && m_data.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_user.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_system.path());
        m_userFile = m_user.path() + QStringLiteral("/Quillmarsh/Sleevewright.conf");
        m_systemFile = m_system.path() + QStringLiteral("/Quillmarsh/Sleevewright.conf");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        SetRegistrationRefreshHook([this](const QString &program, const QStringList &args) {
            m_refreshes.append({program, args});
        });
    }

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
        QTest::newRow("too short") << QStringLiteral("Software\\Quillmarsh\\Language");
        QTest::newRow("not under Software") << QStringLiteral("Hardware\\Quillmarsh\\Sleevewright\\Language");
        QTest::newRow("empty value name") << kKey;
        QTest::newRow("empty subkey") << QStringLiteral("Software\\Quillmarsh\\\\Sleevewright\\Language");
        QTest::newRow("slash in name") << kKey + QStringLiteral("a/b");
        QTest::newRow("empty") << QString();
    }
    void missingValuesGiveTheDefault()
    {
        QFETCH(QString, path);
        QCOMPARE(GetRegValue(path, QStringLiteral("English")), QStringLiteral("English"));
        // Reading creates nothing, neither for the user nor system-wide.
        QCOMPARE(filesUnder(m_user.path()), QStringList());
        QCOMPARE(filesUnder(m_system.path()), QStringList());
    }

    void userSettingsWinOverSystemWide()
    {
        writeFile(m_systemFile, "[General]\nLanguage=Italiano\nInternetDetect=Off\n");
        QCOMPARE(GetRegValue(kKey + QStringLiteral("Language"), QStringLiteral("English")), QStringLiteral("Italiano"));

        SetRegValue(kKey + QStringLiteral("Language"), QStringLiteral("English"));
        QCOMPARE(GetRegValue(kKey + QStringLiteral("Language"), QStringLiteral("x")), QStringLiteral("English"));
        // Values the user has not set still come from the system-wide file.
        QCOMPARE(GetRegValue(kKey + QStringLiteral("InternetDetect"), QStringLiteral("On")), QStringLiteral("Off"));
        // The write went to the user's file only.
        QVERIFY(QFileInfo::exists(m_userFile));
        QCOMPARE(readFile(m_systemFile), QByteArray("[General]\nLanguage=Italiano\nInternetDetect=Off\n"));
    }

    void textsAreTrimmedAtTheEndOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("trailing blanks") << "On  " << "On";
        QTest::newRow("leading blanks") << "  On" << "  On";
        QTest::newRow("both") << " x y " << " x y";
        QTest::newRow("only blanks") << "   " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("255 chars") << QString(255, u'a') << QString(255, u'a');
        QTest::newRow("256 chars") << QString(256, u'a') << "dflt";
        QTest::newRow("255 then blanks") << QString(255, u'a') + u' ' << "dflt";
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
        QTest::newRow("true") << QVariant(true) << "-1";
        QTest::newRow("false") << QVariant(false) << "0";
        QTest::newRow("2.5 to even") << QVariant(2.5) << "2";
        QTest::newRow("3.5 to even") << QVariant(3.5) << "4";
        QTest::newRow("-2.5 to even") << QVariant(-2.5) << "-2";
        QTest::newRow("float") << QVariant(1.75f) << "2";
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
        if (read == u"dflt")
            QVERIFY(!QFileInfo::exists(m_userFile)); // nothing written, nothing created
    }

    void subkeysBecomeGroups()
    {
        const QString path = kKey + QStringLiteral("Window\\Main\\Left");
        SetRegValue(path, QStringLiteral("120"));
        QCOMPARE(GetRegValue(path, QString()), QStringLiteral("120"));
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmarsh"),
                    QStringLiteral("Sleevewright"));
        QCOMPARE(s.value(QStringLiteral("Window/Main/Left")).toString(), QStringLiteral("120"));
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
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("dword all ones") << QVariant(0xFFFFFFFFu) << "-1";
        QTest::newRow("six digits") << QVariant(123456) << "123456";
        QTest::newRow("negative") << QVariant(-42) << "-42";
        QTest::newRow("bool") << QVariant(true) << "-1";
        QTest::newRow("whole double") << QVariant(7.0) << "7";
        QTest::newRow("fraction") << QVariant(7.5) << "dflt";
        QTest::newRow("64-bit") << QVariant(qint64(1) << 40) << "dflt";
        QTest::newRow("binary") << QVariant(QByteArray("\x01\x02")) << "dflt";
        QTest::newRow("invalid") << QVariant() << "dflt";
        QTest::newRow("text list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b ")}) << "a,b";
        QTest::newRow("text") << QVariant(QStringLiteral("On ")) << "On";
    }
    void storedKinds()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        QCOMPARE(RegValueText(stored, QStringLiteral("dflt")), read);
    }

    // --- file type registration --------------------------------------------

    void mimeTypeOfTheRecord_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("mime");
        QTest::newRow("placeholder") << "SomeMIMEtype" << "Sleevewright Project" << "application/x-sleevewright-project";
        QTest::newRow("empty") << "" << "Sleevewright Project" << "application/x-sleevewright-project";
        QTest::newRow("given") << "application/x-Foo" << "ignored" << "application/x-foo";
        QTest::newRow("odd description") << "" << "  A & B -- c!" << "application/x-a-b-c";
    }
    void mimeTypeOfTheRecord()
    {
        QFETCH(QString, contentType);
        QFETCH(QString, description);
        QFETCH(QString, mime);
        FileAssociation fa;
        fa.ContentType = contentType;
        fa.Description = description;
        QCOMPARE(FileAssociationMimeType(fa), mime);
    }

    void desktopExecQuoting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/sleevewright" << "\"/usr/bin/sleevewright\" %f";
        QTest::newRow("blank") << "/opt/My App/sw" << "\"/opt/My App/sw\" %f";
        QTest::newRow("quote") << "/a\"b" << "\"/a\\\\\"b\" %f";
        QTest::newRow("dollar") << "/a$b" << "\"/a\\\\$b\" %f";
        QTest::newRow("backtick") << "/a`b" << "\"/a\\\\`b\" %f";
        QTest::newRow("backslash") << "/a\\b" << "\"/a\\\\\\\\b\" %f";
        QTest::newRow("percent") << "/a%fb" << "\"/a%%fb\" %f";
        QTest::newRow("newline") << "/a\nb" << "\"/a\\nb\" %f";
    }
    void desktopExecQuoting()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(DesktopEntryExec(program), exec);
    }

    void projectRecord()
    {
        const FileAssociation fa = ProjectFileAssociation();
        QCOMPARE(fa.Commands, QStringList{QStringLiteral("Open")});
        QCOMPARE(fa.CommandLines.size(), 1);
        QVERIFY(fa.CommandLines.first().endsWith(QStringLiteral("\" \"%1\"")));
        QCOMPARE(fa.Extension, QStringLiteral(".SWP"));
        QCOMPARE(fa.ProgID, QStringLiteral("SWP"));
        QCOMPARE(fa.Description, QStringLiteral("Sleevewright Project"));
        QCOMPARE(fa.ContentType, QStringLiteral("application/x-sleevewright-project"));
        QCOMPARE(fa.IconIndex, std::int16_t(1));
    }

    void registersTheProjectType()
    {
        m_refreshes.clear();
        FileAssociation fa = ProjectFileAssociation();
        fa.Extension = QStringLiteral("SWP");
        fa.ContentType = QStringLiteral("SomeMIMEtype");
        CreateFileAssociation(fa);
        QCOMPARE(fa.Extension, QStringLiteral(".SWP"));

        // The MIME package.
        const QByteArray xml = readFile(dataFile(QStringLiteral("mime/packages/sleevewright.xml")));
        QVERIFY(!xml.isEmpty());
        QVERIFY(!xml.contains("SomeMIMEtype"));
        QXmlStreamReader r(xml);
        QString type, comment, glob, caseSensitive, icon;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == u"mime-info")
                QCOMPARE(r.namespaceUri(), QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
            else if (r.name() == u"mime-type")
                type = r.attributes().value(QLatin1String("type")).toString();
            else if (r.name() == u"comment")
                comment = r.readElementText();
            else if (r.name() == u"glob") {
                glob = r.attributes().value(QLatin1String("pattern")).toString();
                caseSensitive = r.attributes().value(QLatin1String("case-sensitive")).toString();
            } else if (r.name() == u"icon")
                icon = r.attributes().value(QLatin1String("name")).toString();
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(type, QStringLiteral("application/x-sleevewright-project"));
        QCOMPARE(comment, QStringLiteral("Sleevewright Project"));
        QCOMPARE(glob, QStringLiteral("*.swp"));
        QCOMPARE(caseSensitive, QStringLiteral("false"));
        QCOMPARE(icon, QStringLiteral("application-x-sleevewright-project"));

        // The launcher.
        const QString desktop = QString::fromUtf8(readFile(dataFile(QStringLiteral("applications/sleevewright.desktop"))));
        const QStringList lines = desktop.split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QVERIFY(lines.contains(QStringLiteral("Type=Application")));
        QVERIFY(lines.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + QStringLiteral("\" %f")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=application/x-sleevewright-project;")));
        QVERIFY(lines.contains(QStringLiteral("Icon=sleevewright")));
        QVERIFY(!desktop.contains(QStringLiteral("SomeMIMEtype")));

        // The icons.
        for (const char *rel : {"icons/hicolor/48x48/mimetypes/application-x-sleevewright-project.png",
                                "icons/hicolor/48x48/apps/sleevewright.png"}) {
            const QImage img(dataFile(QLatin1String(rel)));
            QVERIFY2(!img.isNull(), rel);
            QCOMPARE(img.size(), QSize(48, 48));
        }

        // The MIME cache is refreshed only when the tool exists.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        const bool refreshedMime = std::any_of(m_refreshes.cbegin(), m_refreshes.cend(), [](const auto &c) {
            return c.first.endsWith(QStringLiteral("/update-mime-database"));
        });
        QCOMPARE(refreshedMime, !tool.isEmpty());
        if (!tool.isEmpty()) {
            const auto it = std::find_if(m_refreshes.cbegin(), m_refreshes.cend(),
                                         [&](const auto &c) { return c.first == tool; });
            QCOMPARE(it->second, QStringList{dataFile(QStringLiteral("mime"))});
        }

        // A second start finds everything in place: nothing rewritten, no refresh.
        const QDateTime before = QFileInfo(dataFile(QStringLiteral("mime/packages/sleevewright.xml"))).lastModified();
        m_refreshes.clear();
        FileAssociation again = ProjectFileAssociation();
        CreateFileAssociation(again);
        QVERIFY(m_refreshes.isEmpty());
        QCOMPARE(QFileInfo(dataFile(QStringLiteral("mime/packages/sleevewright.xml"))).lastModified(), before);
    }

    void mimeDatabaseAcceptsThePackage()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (tool.isEmpty())
            QSKIP("update-mime-database is not installed");
        FileAssociation fa = ProjectFileAssociation();
        CreateFileAssociation(fa);
        QProcess p;
        p.start(tool, {dataFile(QStringLiteral("mime"))});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo::exists(dataFile(QStringLiteral("mime/application/x-sleevewright-project.xml"))));
        QVERIFY(readFile(dataFile(QStringLiteral("mime/globs2"))).contains("application/x-sleevewright-project:*.swp"));
    }

    void descriptionIsEscapedAndVerbsAreNeeded()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        FileAssociation fa;
        fa.Extension = QStringLiteral(".abc");
        fa.Description = QStringLiteral("Tom & Jerry <files>");
        CreateFileAssociation(fa); // no verbs: a type, but no launcher
        qputenv("XDG_DATA_HOME", saved);

        const QByteArray xml = readFile(data.path() + QStringLiteral("/mime/packages/sleevewright.xml"));
        QVERIFY(xml.contains("Tom &amp; Jerry &lt;files&gt;"));
        QVERIFY(xml.contains("pattern=\"*.abc\""));
        QVERIFY(xml.contains("type=\"application/x-tom-jerry-files\""));
        QVERIFY(!QFileInfo::exists(data.path() + QStringLiteral("/applications/sleevewright.desktop")));
    }

    void emptyExtensionRegistersNothing()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        FileAssociation fa = ProjectFileAssociation();
        fa.Extension.clear();
        CreateFileAssociation(fa);
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(fa.Extension, QStringLiteral("."));
        QCOMPARE(filesUnder(data.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"

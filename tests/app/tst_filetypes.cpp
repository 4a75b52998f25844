// The registration of the project file type with the desktop: the MIME
// package, the desktop entry and the icons written for the user, and the
// installed copies of them that must say the same.

#include "app/FileTypeRegistration.h"
#include "model/Strings.h"

#include "Sandbox.h"
#include "TestSupport.h"

#include <QtTest>

using testsupport::filesUnder;
using testsupport::readFile;

// Runs the registration with XDG_DATA_HOME pointing at a temporary folder, then reads back what it
// wrote there. Two table-driven tests check the strings it derives, the MIME type and the Exec
// value, without writing files. The refresh hook set in initTestCase records each requested
// program in m_refreshes, so a test can tell whether a refresh was asked for.
// registersTheProjectType and mimeDatabaseAcceptsThePackage share m_data, so the later one may
// find the earlier one's files in place. Tests that need an empty folder switch the variable to
// one of their own and put it back afterwards.
class TestFileTypes : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    testsupport::Sandbox m_box;
    // One entry for each call of the hook, program first and then its arguments. It grows across
    // tests, so a test that inspects it clears it first.
    QList<QPair<QString, QStringList>> m_refreshes;

    QString dataFile(const QString &rel) const { return m_data.path() + u'/' + rel; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid() && m_box.isValid());
        // Must be set before the first registration, or the files would land in the real user's
        // data folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        SetRegistrationRefreshHook([this](const QString &program, const QStringList &args) {
            m_refreshes.append({program, args});
        });
    }

    void mimeTypeOfTheRecord_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("mime");
        // A placeholder counts as no type at all: the type is then built from the description,
        // lowercased, with a hyphen for the blank.
        QTest::newRow("placeholder") << "SomeMIMEtype" << "Sleevewright Project" << "application/x-sleevewright-project";
        QTest::newRow("empty") << "" << "Sleevewright Project" << "application/x-sleevewright-project";
        // A given type wins over the description and is only lowercased.
        QTest::newRow("given") << "application/x-Foo" << "ignored" << "application/x-foo";
        // Each run of blanks and punctuation becomes one hyphen, and none is left at either end: "
        // A & B -- c!" gives a-b-c.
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
        // Two layers of escaping apply. Quoting the argument puts one backslash before the quote,
        // and the desktop entry's own string escaping then doubles that backslash, so the file
        // holds two backslashes and the quote. The dollar and the backtick go the same way.
        QTest::newRow("quote") << "/a\"b" << "\"/a\\\\\"b\" %f";
        QTest::newRow("dollar") << "/a$b" << "\"/a\\\\$b\" %f";
        QTest::newRow("backtick") << "/a`b" << "\"/a\\\\`b\" %f";
        // One backslash in the path becomes two by quoting and four by the string escaping.
        QTest::newRow("backslash") << "/a\\b" << "\"/a\\\\\\\\b\" %f";
        // A doubled percent stands for a plain one, so the %f inside the path is not taken for the
        // field code that receives the file.
        QTest::newRow("percent") << "/a%fb" << "\"/a%%fb\" %f";
        // A newline gets the string escape alone: one backslash and an n, not doubled.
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
        // The first quote closes the program's path; the file's placeholder has quotes of its own,
        // so a path with blanks stays one argument.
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
        // The record is spoilt on purpose, with no dot and a placeholder type, to show that the
        // registration puts both right.
        fa.Extension = QStringLiteral("SWP");
        fa.ContentType = QStringLiteral("SomeMIMEtype");
        CreateFileAssociation(fa);
        // The record is passed by reference, and the completed extension is written back into it.
        QCOMPARE(fa.Extension, QStringLiteral(".SWP"));

        // The MIME package.
        const QByteArray xml = readFile(dataFile(QStringLiteral("mime/packages/sleevewright.xml")));
        QVERIFY(!xml.isEmpty());
        QVERIFY(!xml.contains("SomeMIMEtype"));
        QXmlStreamReader r(xml);
        QString type, comment, italianComment, glob, caseSensitive, icon;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == u"mime-info")
                QCOMPARE(r.namespaceUri(), QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
            else if (r.name() == u"mime-type")
                type = r.attributes().value(QLatin1String("type")).toString();
            else if (r.name() == u"comment" && r.attributes().value(QLatin1String("xml:lang")) == u"it")
                italianComment = r.readElementText();
            else if (r.name() == u"comment")
                comment = r.readElementText();
            else if (r.name() == u"glob") {
                glob = r.attributes().value(QLatin1String("pattern")).toString();
                caseSensitive = r.attributes().value(QLatin1String("case-sensitive")).toString();
            } else if (r.name() == u"icon")
                icon = r.attributes().value(QLatin1String("name")).toString();
        }
        // The loop also ends at a parse error, so only this check tells a whole document from a
        // broken one.
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(type, QStringLiteral("application/x-sleevewright-project"));
        QCOMPARE(comment, QStringLiteral("Sleevewright Project"));
        QCOMPARE(italianComment, QStringLiteral("Progetto Sleevewright"));
        // The pattern is lowercase although the record says .SWP; with case-sensitive set to false
        // it matches either spelling.
        QCOMPARE(glob, QStringLiteral("*.swp"));
        QCOMPARE(caseSensitive, QStringLiteral("false"));
        QCOMPARE(icon, QStringLiteral("application-x-sleevewright-project"));

        // The launcher.
        const QString desktop = QString::fromUtf8(readFile(dataFile(QStringLiteral("applications/sleevewright.desktop"))));
        const QStringList lines = desktop.split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QVERIFY(lines.contains(QStringLiteral("Type=Application")));
        // The program registered is the running one, here the test's own executable.
        QVERIFY(lines.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + QStringLiteral("\" %f")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=application/x-sleevewright-project;")));
        QVERIFY(lines.contains(QStringLiteral("Icon=sleevewright")));
        // Both languages of the table, the Italian one for an Italian desktop.
        QVERIFY(lines.contains(QStringLiteral("GenericName=") + StringTableEntry(1332)));
        // Some texts are compared as literals and others through the string table, which ties the
        // entry to the table's numbers as well as to the wording.
        QVERIFY(lines.contains(QStringLiteral("GenericName[it]=Progettazione di etichette per CD")));
        QVERIFY(lines.contains(QStringLiteral("Comment=Design CD jewel-case inserts and disc labels")));
        QVERIFY(lines.contains(QStringLiteral("Comment[it]=") + StringTableEntry(1333 + kItalianOffset)));
        QVERIFY(!desktop.contains(QStringLiteral("SomeMIMEtype")));

        // The icons.
        for (const char *rel : {"icons/hicolor/48x48/mimetypes/application-x-sleevewright-project.png",
                                "icons/hicolor/48x48/apps/sleevewright.png"}) {
            // The image is null when the file is missing or cannot be decoded, so this covers
            // both.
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
            // The tool takes the mime folder itself, not the packages folder below it.
            QCOMPARE(it->second, QStringList{dataFile(QStringLiteral("mime"))});
        }

        // A second start finds everything in place: nothing rewritten, no refresh.
        const QDateTime before = QFileInfo(dataFile(QStringLiteral("mime/packages/sleevewright.xml"))).lastModified();
        m_refreshes.clear();
        // This record already has its dot and full type, while the first had neither. Both must
        // come to the same content, or the files would be written again.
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
        // Writes the package if it is not there yet, so this test can also run alone. The hook
        // only records, so the tool is started by hand below.
        CreateFileAssociation(fa);
        QProcess p;
        p.start(tool, {dataFile(QStringLiteral("mime"))});
        // Also false when the tool cannot be started, not just after the 60 seconds.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo::exists(dataFile(QStringLiteral("mime/application/x-sleevewright-project.xml"))));
        QVERIFY(readFile(dataFile(QStringLiteral("mime/globs2"))).contains("application/x-sleevewright-project:*.swp"));
    }

    void descriptionIsEscapedAndVerbsAreNeeded()
    {
        // A folder of its own, since m_data may already hold a launcher and the last check needs
        // there to be none.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        FileAssociation fa;
        fa.Extension = QStringLiteral(".abc");
        fa.Description = QStringLiteral("Tom & Jerry <files>");
        CreateFileAssociation(fa); // no verbs: a type, but no launcher
        // Restored before the checks, because a failing one returns at once and would leave later
        // tests with the wrong folder.
        qputenv("XDG_DATA_HOME", saved);

        const QByteArray xml = readFile(data.path() + QStringLiteral("/mime/packages/sleevewright.xml"));
        QVERIFY(xml.contains("Tom &amp; Jerry &lt;files&gt;"));
        QVERIFY(xml.contains("pattern=\"*.abc\""));
        // No content type was given, so it comes from the unescaped description: "Tom & Jerry
        // <files>" gives tom-jerry-files.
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
        // The dot is added even to an empty extension, so a lone dot is what counts as having
        // none.
        QCOMPARE(fa.Extension, QStringLiteral("."));
        QCOMPARE(filesUnder(data.path()), QStringList());
    }

    // The installed desktop entry and MIME package say what the program's own
    // registration writes, apart from the program's path in Exec.
    void installedDesktopFilesMatchTheRegistration()
    {
        const QString source = testsupport::sourceDir();
        if (source.isEmpty())
            QSKIP("SW_SOURCE_DIR is not set (run through ctest)");
        const QString data = m_box.makeFolder(QStringLiteral("xdg-data"));
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        FileAssociation fa = ProjectFileAssociation();
        CreateFileAssociation(fa);
        qputenv("XDG_DATA_HOME", savedData);

        // Compared byte for byte: a change to the text the registration writes, even in spacing,
        // needs the same change in the packaged file.
        QCOMPARE(readFile(source + QStringLiteral("/packaging/sleevewright.xml")),
                 readFile(data + QStringLiteral("/mime/packages/sleevewright.xml")));

        auto withoutExec = [](const QByteArray &entry) {
            QList<QByteArray> lines = entry.split('\n');
            // Only the Exec line is dropped; the rest must agree in content, order and blank
            // lines.
            lines.removeIf([](const QByteArray &l) { return l.startsWith("Exec="); });
            return lines;
        };
        const QByteArray installed = readFile(source + QStringLiteral("/packaging/sleevewright.desktop"));
        const QByteArray registered = readFile(data + QStringLiteral("/applications/sleevewright.desktop"));
        QVERIFY(!registered.isEmpty());
        QCOMPARE(withoutExec(installed), withoutExec(registered));
        // The newlines on both sides pin the whole line. The installed entry names the program
        // without a path, to be found through PATH.
        QVERIFY(installed.contains("\nExec=sleevewright %f\n"));

        // The icons the registration names are the ones installed.
        const QByteArray icon = readFile(source + QStringLiteral("/src/resources/icons/sleevewright-48.png"));
        // Keeps two empty reads from passing as equal below.
        QVERIFY(!icon.isEmpty());
        QCOMPARE(readFile(data + QStringLiteral("/icons/hicolor/48x48/apps/sleevewright.png")), icon);
        QCOMPARE(readFile(data + QStringLiteral("/icons/hicolor/48x48/mimetypes/application-x-sleevewright-project.png")), icon);
    }
};

// Without a GUI application the test needs no display; loading a QImage does not require one.
QTEST_GUILESS_MAIN(TestFileTypes)
#include "tst_filetypes.moc"

// Where the program finds its data (beside the executable, or in
// ../share/sleevewright once installed).

#include "model/DataFolder.h"

#include "Sandbox.h"
#include "TestSupport.h"

#include <QtTest>

class TestDataFolder : public QObject {
    Q_OBJECT

    testsupport::Sandbox m_box;

private slots:
    void initTestCase() { QVERIFY(m_box.isValid()); }

    // Layouts of a prefix: which files lie in bin/ and in share/sleevewright/,
    // and which folder the program in bin/ takes.
    void lookup_data()
    {
        QTest::addColumn<QStringList>("besideBinary");
        QTest::addColumn<QStringList>("inShare");
        QTest::addColumn<QString>("expected"); // "bin" or "share"

        QTest::newRow("build tree") << QStringList{"FACTORY.SWL", "New.sta"} << QStringList{} << "bin";
        QTest::newRow("installed") << QStringList{} << QStringList{"FACTORY.SWL", "New.sta"} << "share";
        QTest::newRow("installed, template only") << QStringList{} << QStringList{"New.sta"} << "share";
        QTest::newRow("installed, setup only") << QStringList{} << QStringList{"FACTORY.SWL"} << "share";
        QTest::newRow("both: the program's own folder wins") << QStringList{"New.sta"} << QStringList{"FACTORY.SWL", "New.sta"}
                                                           << "bin";
        QTest::newRow("neither: the program's folder") << QStringList{} << QStringList{} << "bin";
        QTest::newRow("other files do not count") << QStringList{"default.swl", "sleevewright"}
                                                  << QStringList{"FACTORY.SWL"} << "share";
    }
    void lookup()
    {
        QFETCH(QStringList, besideBinary);
        QFETCH(QStringList, inShare);
        QFETCH(QString, expected);

        const QString prefix = m_box.makeFolder(QStringLiteral("prefix-%1").arg(QTest::currentDataTag()));
        const QString bin = m_box.makeFolder(prefix.mid(m_box.path().size() + 1) + QStringLiteral("/bin"));
        const QString share = m_box.makeFolder(prefix.mid(m_box.path().size() + 1) + QStringLiteral("/share/sleevewright"));
        for (const QString &f : besideBinary)
            QVERIFY(!m_box.writeFile(bin.mid(m_box.path().size() + 1) + u'/' + f, "x").isEmpty());
        for (const QString &f : inShare)
            QVERIFY(!m_box.writeFile(share.mid(m_box.path().size() + 1) + u'/' + f, "x").isEmpty());

        const QString want = (expected == QLatin1String("bin") ? bin : share) + u'/';
        QCOMPARE(DataFolderFor(bin), want);
        QCOMPARE(DataFolderFor(bin + u'/'), want);
        // A path that is not clean names the same folder.
        QCOMPARE(DataFolderFor(prefix + QStringLiteral("/share/../bin")), want);
    }

    void aFolderOfThatNameIsNotData()
    {
        const QString bin = m_box.makeFolder(QStringLiteral("dirs/bin"));
        m_box.makeFolder(QStringLiteral("dirs/bin/New.sta"));
        m_box.writeFile(QStringLiteral("dirs/share/sleevewright/New.sta"), "x");
        QCOMPARE(DataFolderFor(bin), m_box.filePath(QStringLiteral("dirs/share/sleevewright/")));
    }

    void emptyProgramFolder() { QCOMPARE(DataFolderFor(QString()), QString()); }

    // The build tree lays the data files beside the test programs' build folder,
    // where the program itself lies.
    void buildTreeHoldsTheData()
    {
        const QString build = testsupport::binaryDir();
        if (build.isEmpty())
            QSKIP("SW_BINARY_DIR is not set (run through ctest)");
        QCOMPARE(DataFolderFor(build), QDir::cleanPath(build) + u'/');
        QVERIFY(QFileInfo(build + QStringLiteral("/FACTORY.SWL")).isFile());
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"

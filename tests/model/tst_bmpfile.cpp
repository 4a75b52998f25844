// Writing a picture as a BMP file: the pixels come back, the name is used as
// given, and a failed write reports why and leaves what was there.
#include "model/BmpFile.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include "TestSupport.h"

#include <QtTest>

namespace {
using testsupport::numbered;
using testsupport::readBmp;
using testsupport::readFile;
using testsupport::samePixels;
} // namespace

class BmpFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void writeBmpReportsFailure()
    {
        QString why;
        QVERIFY(!WriteBmpFile(numbered(3, 3), path(QStringLiteral("nope/x.bmp")), &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!WriteBmpFile(QImage(), path(QStringLiteral("x.bmp")), &why));
        QVERIFY(!QFile::exists(path(QStringLiteral("x.bmp"))));
        QVERIFY(WriteBmpFile(numbered(3, 3), path(QStringLiteral("y.bmp")), &why));
        QVERIFY(samePixels(readBmp(path(QStringLiteral("y.bmp"))), numbered(3, 3)));
    }

    // The name is used as it is given, and the content is a BMP file with
    // the picture's pixels whatever the name says.
    void writesUnderTheNameGiven_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("bmp") << "face.bmp" << 17 << 5;
        QTest::newRow("no extension") << "plain" << 3 << 19;
        QTest::newRow("other extension") << "other.png" << 1 << 1;
    }
    void writesUnderTheNameGiven()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(WriteBmpFile(numbered(width, height), path(name)));
        QByteArray format;
        QVERIFY(samePixels(readBmp(path(name), &format), numbered(width, height)));
        QCOMPARE(format, QByteArray("bmp"));
        QVERIFY(readFile(path(name)).startsWith("BM"));
        QVERIFY(!QFile::exists(path(name) + QStringLiteral(".bmp")));
    }

    // A write that fails leaves the file that was there as it was.
    void failedWriteKeepsTheOldFile()
    {
        const QString target = path(QStringLiteral("keep.bmp"));
        QVERIFY(WriteBmpFile(numbered(4, 4), target));
        const QByteArray before = readFile(target);
        QString why;
        QVERIFY(!WriteBmpFile(QImage(), target, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(readFile(target), before);
        QVERIFY(!WriteBmpFile(numbered(4, 4), QString(), &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(BmpFileTest)
#include "tst_bmpfile.moc"

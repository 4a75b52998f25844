// Turned pictures printed or previewed, then the window closed without
// saving, as a user ends a session: the program must end cleanly. The print
// copies kept between jobs are left as the last job made them (nothing here
// empties a cache by hand), so that whatever still holds a turned picture
// when the program ends is let go by the program's own shut-down. The
// verdict is the process's exit: under the sanitizer build any use of freed
// memory while the program ends fails the run.

#include "model/AppState.h"
#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "model/PrintPicture.h"
#include "printing/PrintJob.h"
#include "TestSupport.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace printing;

namespace {

// A picture of smooth shading with grain (many colours, as a photo).
QImage shaded(int side)
{
    QImage img(side, side, QImage::Format_RGB32);
    quint32 s = 12345u + quint32(side);
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < side; ++x) {
            s = s * 1664525u + 1013904223u;
            const int grain = int(s >> 28);
            row[x] = qRgb(20 + x * 200 / side + grain, 30 + y * 180 / side + grain, 90 + grain);
        }
    }
    return img;
}

} // namespace

class TestTurnedPrintExit : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> tmp;

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid() && tmp->isValid());
        QVERIFY(testsupport::copyBuiltTemplate(m_app->path()));
    }

    void turnPrintAndClose_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("format");
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("preview");
        // Sizes whose turned picture is printed from itself on the disc or
        // the front (its size is already that of its print copy), small and
        // large; both kinds of file.
        for (int side : {150, 200, 1200})
            for (const char *format : {"JPEG", "BMP"})
                for (Face face : {Face::Disk, Face::Front})
                    for (bool preview : {true, false}) {
                        const QString name = QStringLiteral("%1 px %2, %3, %4")
                                                 .arg(side)
                                                 .arg(QLatin1String(format))
                                                 .arg(face == Face::Disk ? QStringLiteral("disc") : QStringLiteral("front"))
                                                 .arg(preview ? QStringLiteral("preview") : QStringLiteral("print"));
                        QTest::newRow(qPrintable(name)) << side << QString::fromLatin1(format) << face << preview;
                    }
    }

    void turnPrintAndClose()
    {
        QFETCH(int, side);
        QFETCH(QString, format);
        QFETCH(Face, face);
        QFETCH(bool, preview);

        const QString picture = tmp->filePath(QStringLiteral("p%1.%2").arg(side).arg(format.toLower()));
        if (!QFile::exists(picture))
            QVERIFY(shaded(side).save(picture, qPrintable(format), 90));
        const QString pdf = tmp->filePath(QStringLiteral("sheet.pdf"));
        QFile::remove(pdf);
        QStringList unexpected;
        bool askedToSave = false;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("printer"))
                return QVariantMap{{QStringLiteral("outputFileName"), pdf}, {QStringLiteral("copies"), 1}};
            if (q.kind == QLatin1String("msgbox")) {
                if (q.style & seam::vbYesNoCancel) {
                    askedToSave = true;
                    return int(seam::vbNo);
                }
                unexpected << q.text;
                return int(seam::vbOK);
            }
            return {};
        });

        App() = AppState();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        auto w = std::make_unique<Form2>();
        InstallSubsystems(*w);
        w->Form_Load(QString());
        AppPrinter().setPageSize(QPageSize(QPageSize::A4));
        AppPrinter().setPageOrientation(QPageLayout::Portrait);

        QVERIFY(w->pictures->LoadFacePicture(face, picture, true));
        w->faceViews->draw(face);
        const qint64 before = w->document.picture(face).image().cacheKey();
        w->faceTools->RotateButton_Click(face, true);
        QCOMPARE(w->document.rotCount(face), std::int16_t(-1));
        QVERIFY(w->document.picture(face).image().cacheKey() != before);

        const Tab tab = face == Face::Disk ? Tab::Disk : Tab::Front;
        QVERIFY(w->sheets->runJob(tab, preview ? JobKind::Preview : JobKind::Print));
        if (!preview)
            QVERIFY(QFile::exists(pdf));
        // The job's copies stay kept for the next job.
        QVERIFY(PrintCopyCount() > 0);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));

        // Closed without saving.
        w->close();
        QVERIFY(askedToSave);
        w.reset();
        seam::setAnswerer({});
    }
};

QTEST_MAIN(TestTurnedPrintExit)
#include "tst_turnedprintexit.moc"

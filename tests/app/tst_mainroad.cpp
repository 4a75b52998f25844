// The main road on the real main window: a picture into the front, a text
// added on it, dragged, and the composed face checked pixel by pixel.

#include "model/AppState.h"
#include "Sandbox.h"

#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "editing/Form3.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

// A single slot runs the whole sequence, because each step builds on the window and document the
// one before left behind.
class MainRoadTest : public QObject {
    Q_OBJECT
private slots:
    void pictureTextDrag()
    {
        QTemporaryDir dir;
        const QString jpeg = dir.filePath(QStringLiteral("front.jpg"));
        QImage photo(400, 400, QImage::Format_RGB32);
        photo.fill(QColor(40, 160, 40)); // green
        QVERIFY(photo.save(jpeg, "JPEG", 95));

        App() = AppState();
        App().AppFolder = dir.path() + QLatin1Char('/');
        Form2 w;
        InstallSubsystems(w);
        w.Form_Load(QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Set before the first click, because the file and text dialogs open inside click(). Form3
        // is filled in and accepted through its own controls; any other question gets an invalid
        // QVariant.
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("open"))
                return jpeg;
            if (q.kind == QLatin1String("dialog:Form3")) {
                auto *dlg = qobject_cast<Form3 *>(q.detail.value<QWidget *>());
                dlg->Text1->setPlainText(QStringLiteral("MAIN ROAD"));
                dlg->Command1->click();
            }
            return {};
        });

        const FaceControls &fc = w.faces[Face::Front];
        fc.load->click();
        QCOMPARE(tagOf(fc.holder), QStringLiteral("A"));
        // The work surface has 4.8 twips to a pixel, so 3000 twips reads pixel 625.
        const auto workPixel = [&](double xTwips, double yTwips) {
            const QImage &img = fc.work->surface().image();
            return QColor(img.pixel(int(xTwips / 4.8), int(yTwips / 4.8)));
        };
        // JPEG is lossy, so the green is checked by thresholds and not for the exact 40, 160, 40.
        QVERIFY(workPixel(3000, 3000).green() > 120 && workPixel(3000, 3000).red() < 90);

        fc.addText->click();
        const LabelDocument &d = w.document;
        QCOMPARE(d.textCount(Face::Front), 1);
        QCOMPARE(d.texts(Face::Front)[1].Text.trimmed(), QStringLiteral("MAIN ROAD"));
        // Copied by value, since d refers to the live document and the drag changes X1 and Y1.
        // Items count from 1.
        const float x0 = d.texts(Face::Front)[1].X1, y0 = d.texts(Face::Front)[1].Y1;
        const FaceViewState &front = w.faces[Face::Front].frame->viewState();

        // Drag the text by 60 x 40 screen pixels (900 x 600 view twips).
        PictureBox *v = fc.view;
        // Mouse positions include the view's border, so its width is added after the conversion.
        const auto px = [&](double units) { return int(std::lround(v->unitsToScreenPixels(units))) + v->borderPixels(); };
        // Dividing by the scale turns work coordinates into view units; the extra 60 and 40 put
        // the press inside the text.
        const QPoint start(px(x0 / front.scaleX + 60), px(y0 / front.scaleY + 40));
        QTest::mousePress(v, Qt::LeftButton, {}, start);
        QTest::mouseMove(v, start + QPoint(1, 1));
        QTest::mouseMove(v, start + QPoint(61, 41));
        QTest::mouseRelease(v, Qt::LeftButton, {}, start + QPoint(61, 41));
        const TextItem &t = d.texts(Face::Front)[1];
        // The tolerance is 2 view twips and a screen pixel is 15, so the one-pixel first move must
        // not count towards the shift of 900.
        QVERIFY(std::abs(t.X1 - (x0 + 900 * front.scaleX)) < 2 * front.scaleX);
        QVERIFY(std::abs(t.Y1 - (y0 + 600 * front.scaleY)) < 2 * front.scaleY);

        // The text is drawn at its new place on the picture, and no longer at the old one.
        const QImage &img = fc.work->surface().image();
        // The photo's green has a lightness of about 100, well above the limit of 40, so only dark
        // text pixels are counted.
        const auto darkIn = [&](double x1, double y1, double x2, double y2) {
            int n = 0;
            for (int y = int(y1 / 4.8); y < int(y2 / 4.8); ++y)
                for (int x = int(x1 / 4.8); x < int(x2 / 4.8); ++x)
                    if (img.valid(x, y) && QColor(img.pixel(x, y)).lightness() < 40)
                        ++n;
            return n;
        };
        // X2 and Y2 are in view units while X1 and Y1 are in work units, hence the scaling before
        // subtracting.
        const double h = (t.Y2 * front.scaleY) - t.Y1;
        const double wdt = (t.X2 * front.scaleX) - t.X1;
        QVERIFY(h > 100 && wdt > 100);
        QVERIFY(darkIn(t.X1, t.Y1, t.X1 + wdt, t.Y1 + h) > 50);
        // Stops at the new left edge, because the old and new boxes may overlap there.
        QCOMPARE(darkIn(x0, y0, std::min<double>(x0 + wdt, t.X1), y0 + h), 0);
        seam::setAnswerer({});
    }
};

SW_TEST_MAIN(MainRoadTest)
#include "tst_mainroad.moc"

// What a printed sheet measures on paper: the sheets print to PDF (the sheet
// rig makes the window's face, option and sheet controls without the window),
// and pdftoppm turns the page into pixels at a known resolution.

#include "dialogs/DialogSeam.h"
#include "model/AppState.h"
#include "model/FaceRenderer.h"
#include "model/LabelDocument.h"
#include "model/QuarterTurn.h"
#include "PdfImages.h"
#include "printing/PrintJob.h"
#include "Sandbox.h"
#include "SheetRig.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPrinter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTransform>
#include "TestSupport.h"
#include "WindowControls.h"

#include <QtTest>
#include <memory>

using namespace printing;

namespace {

QRect boxOf(const QImage &img, const std::function<bool(QRgb)> &hit)
{
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (hit(row[x])) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

bool near(QRgb p, QColor c, int tol = 60)
{
    return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue()) < tol;
}
bool isDark(QRgb p) { return qGray(p) < 128; }

} // namespace

class TestPaper : public QObject {
    Q_OBJECT

    std::unique_ptr<sheetrig::SheetRig> w;
    std::unique_ptr<QTemporaryDir> tmp;
    QString pdf;
    QStringList messages;

    // Renders the printed page at `dpi`; a crop rectangle in millimetres keeps
    // high resolutions small.
    QImage page(int dpi, QRectF cropMm = QRectF())
    {
        if (!QFile::exists(pdf))
            return {};
        return testsupport::pdfPage(pdf, tmp->path(), dpi, cropMm);
    }

    bool print(Tab tab)
    {
        QFile::remove(pdf);
        messages.clear();
        if (tab == Tab::Front)
            w->sheets->runJob(printing::Tab::Front, printing::JobKind::Print);
        else if (tab == Tab::Back)
            w->sheets->runJob(printing::Tab::Back, printing::JobKind::Print);
        else
            w->sheets->runJob(printing::Tab::Disk, printing::JobKind::Print);
        return QFile::exists(pdf) && messages.isEmpty();
    }

    const Piece *pieceOf(PieceRole role)
    {
        for (const Piece &p : w->sheets->lastPlan().pieces)
            if (p.role == role)
                return &p;
        return nullptr;
    }

    QString writePicture(const QImage &img, const char *name)
    {
        const QString path = tmp->filePath(QLatin1String(name));
        return img.save(path) ? path : QString();
    }

    void setText(Face face, const QString &t, float x, float y, float size)
    {
        w->doc.setTexts(face, {TextItem(), testsupport::makeText(t, x, y, size)});
        w->faces[face].frame->viewState().selText = 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")), "fonts-dejavu-core is needed");
    }

    void init()
    {
        App() = AppState();
        tmp = std::make_unique<QTemporaryDir>();
        pdf = tmp->filePath(QStringLiteral("sheet.pdf"));
        // The faces of the built-in label setup, as a window that applied it.
        w = std::make_unique<sheetrig::SheetRig>(sheetrig::SheetRig::Parts::WithFaces);
        // The option boxes and the spine controls write the design, as on
        // the started window; the design starts from these controls.
        w->faceOptions->install();
        w->sheets->install();
        w->faceOptions->takeFromControls();
        w->sheets->takeFromControls();
        const int max = int(std::nearbyint(w->faces[Face::Back].view->Width()));
        control<QSlider>(w->top(), "Slider1")->setMaximum(max);
        control<QSlider>(w->top(), "Slider2")->setMaximum(max);
        control<QSlider>(w->top(), "Slider2")->setValue(max);
        AppPrinter().setPageSize(QPageSize(QPageSize::A4));
        AppPrinter().setPageOrientation(QPageLayout::Portrait);
        w->sheets->setGeometryOverride(std::nullopt);
        for (QCheckBox *c : {control<QCheckBox>(w->top(), "Check10"), control<QCheckBox>(w->top(), "Check5"), control<QCheckBox>(w->top(), "Check9")})
            c->setChecked(false);
        if (QCheckBox *c = w->top().findChild<QCheckBox *>(QStringLiteral("Check11")))
            c->setChecked(false);
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("printer"))
                return QVariantMap{{QStringLiteral("outputFileName"), pdf}, {QStringLiteral("copies"), 1}};
            if (q.kind == QLatin1String("msgbox")) {
                messages << q.text;
                return int(q.style & seam::vbYesNoCancel ? seam::vbYes : seam::vbOK);
            }
            return {};
        });
    }
    void cleanup()
    {
        seam::setAnswerer({});
        w.reset();
    }

    // The disc's colour circle, and a masked picture, have the disc's diameter.
    void discAtItsDiameter_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addRow("colour") << false;
        QTest::addRow("masked picture") << true;
    }
    void discAtItsDiameter()
    {
        QFETCH(bool, picture);
        const QColor red(255, 0, 0);
        if (picture) {
            QImage img(400, 400, QImage::Format_RGB32);
            img.fill(red);
            QVERIFY(w->pictures->LoadFacePicture(Face::Disk, writePicture(img, "red.png"), false));
            control<QCheckBox>(w->top(), "Check9")->setChecked(true);
        } else {
            w->doc.setBackColorOf(Face::Disk, fromQColor(red));
        }
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Disk), qPrintable(messages.join('|')));
        const Piece *disc = pieceOf(PieceRole::Disc);
        QVERIFY(disc);
        const QImage img = page(254);
        const QRect box = boxOf(img, [&](QRgb p) { return near(p, red); });
        QVERIFY(!box.isNull());
        // 10 pixels per millimetre: within 0.1 mm of the disc size.
        const double size = disc->dest.w * 10;
        QVERIFY2(std::abs(box.width() - size) <= 1.0 && std::abs(box.height() - size) <= 1.0,
                 qPrintable(QStringLiteral("%1 x %2, disc %3").arg(box.width()).arg(box.height()).arg(size)));
        QVERIFY(std::abs(box.left() - disc->dest.x * 10) <= 1.0);
        QVERIFY(std::abs(box.top() - disc->dest.y * 10) <= 1.0);
    }

    // A text lands at its twips on paper, and a 36 pt capital H measures the
    // font's cap height.
    void textAtItsPlaceAndSize()
    {
        setText(Face::Inner, QStringLiteral("H"), 3000, 3000, 36);
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        const Piece *inner = pieceOf(PieceRole::FrontInner);
        QVERIFY(inner);
        QCOMPARE(w->sheets->lastPlan().unit, LabelUnit::Millimetre);
        QFont f = TextItemFont(w->doc.texts(Face::Inner)[1]);
        const QFontMetricsF fm(f);
        const QRectF glyph = fm.tightBoundingRect(QStringLiteral("H")); // twips, from the baseline
        const double left = inner->dest.x + (3000 + glyph.left()) / 56.7;
        const double top = inner->dest.y + (3000 + fm.ascent() + glyph.top()) / 56.7;
        const double height = glyph.height() / 56.7;
        // 50 pixels per millimetre around the letter.
        const QRectF crop(left - 3, top - 3, glyph.width() / 56.7 + 6, height + 6);
        const QImage img = page(1270, crop);
        QVERIFY(!img.isNull());
        const QRect ink = boxOf(img, isDark);
        QVERIFY(!ink.isNull());
        const double inkLeft = crop.x() + ink.left() / 50.0, inkTop = crop.y() + ink.top() / 50.0;
        const double inkHeight = (ink.height()) / 50.0;
        QVERIFY2(std::abs(inkLeft - left) <= 0.1 && std::abs(inkTop - top) <= 0.1,
                 qPrintable(QStringLiteral("ink at %1,%2 mm, text at %3,%4 mm").arg(inkLeft).arg(inkTop).arg(left).arg(top)));
        QVERIFY2(std::abs(inkHeight / height - 1) <= 0.01,
                 qPrintable(QStringLiteral("cap height %1 mm, font %2 mm").arg(inkHeight).arg(height)));
        // 36 pt is 12.7 mm: DejaVu Sans' capitals are 0.729 of that.
        QVERIFY(std::abs(height - 12.7 * 0.729) < 0.1);
    }

    // The back panel meets both spines: no white column between them, even
    // with a picture whose pixel edges do not fall on the cuts.
    void backPanelMeetsTheSpines()
    {
        QImage img(301, 200, QImage::Format_RGB32);
        img.fill(QColor(0, 0, 255));
        QVERIFY(w->pictures->LoadFacePicture(Face::Back, writePicture(img, "blue301.png"), false));
        control<QCheckBox>(w->top(), "Check3")->setChecked(true);
        w->sheets->Command2_Click(); // cuts 450 twips in from both ends
        w->doc.editSpine([&](SpineDesign &s) { s.backColor = 0x808080; });
        control<QLineEdit>(w->top(), "Text1")->setText(QString());
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Back), qPrintable(messages.join('|')));
        const Piece *left = pieceOf(PieceRole::LeftSpine), *right = pieceOf(PieceRole::RightSpine);
        QVERIFY(left && right);
        const QImage pg = page(254);
        const int x0 = int(std::ceil(left->dest.x * 10)), x1 = int(std::floor((right->dest.x + right->dest.w) * 10)) - 1;
        for (double share : {0.25, 0.5, 0.75}) {
            const int y = int((left->dest.y + left->dest.h * share) * 10);
            for (int x = x0; x <= x1; ++x) {
                const QRgb p = pg.pixel(x, y);
                QVERIFY2(qGray(p) < 200, qPrintable(QStringLiteral("light pixel at %1,%2").arg(x).arg(y)));
            }
        }
    }

    // A transparent picture prints on the face's background colour, also when
    // the untouched picture is printed instead of the composed face.
    void transparentPictureOnTheBackground()
    {
        QImage img(100, 100, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 100; ++y)
            for (int x = 50; x < 100; ++x)
                img.setPixel(x, y, qRgba(255, 0, 0, 255));
        QVERIFY(w->pictures->LoadFacePicture(Face::Inner, writePicture(img, "half.png"), false));
        w->doc.setBackColorOf(Face::Inner, 0xFF0000); // blue
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        QVERIFY(w->sheets->lastPlan().useOriginal[Face::Inner]);
        const Piece *inner = pieceOf(PieceRole::FrontInner);
        QVERIFY(inner);
        const QImage pg = page(254);
        const int y = int((inner->dest.y + inner->dest.h / 2) * 10);
        QVERIFY(near(pg.pixel(int((inner->dest.x + inner->dest.w / 4) * 10), y), QColor(0, 0, 255)));
        QVERIFY(near(pg.pixel(int((inner->dest.x + inner->dest.w * 3 / 4) * 10), y), QColor(255, 0, 0)));
    }

    // A face whose picture has quarter turns prints it turned (the composed
    // face); turned back to where it started, the untouched picture prints.
    // Once turned, transparent parts are white (the turn lays the picture on
    // white); never turned, they show the face's background.
    void turnedPicturePrints_data()
    {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<int>("count");
        QTest::newRow("never turned") << "" << 0;
        QTest::newRow("R") << "R" << -1;
        QTest::newRow("L") << "L" << 1;
        QTest::newRow("RR") << "RR" << -2;
        QTest::newRow("LLL") << "LLL" << 3;
        QTest::newRow("RL") << "RL" << 0;
    }
    void turnedPicturePrints()
    {
        QFETCH(QString, clicks);
        QFETCH(int, count);
        // Red in the top right quarter, green in the bottom left, transparent elsewhere.
        QImage img(120, 80, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                if (x >= 60 && y < 40)
                    img.setPixel(x, y, qRgba(255, 0, 0, 255));
                else if (x < 60 && y >= 40)
                    img.setPixel(x, y, qRgba(0, 160, 0, 255));
        QVERIFY(w->pictures->LoadFacePicture(Face::Inner, writePicture(img, "quarters.png"), false));
        w->doc.setBackColorOf(Face::Inner, 0xFF0000); // blue
        for (QChar c : clicks)
            w->faceTools->RotateButton_Click(Face::Inner, c == QLatin1Char('R'));
        QCOMPARE(int(w->doc.rotCount(Face::Inner)), count);
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        QCOMPARE(w->sheets->lastPlan().useOriginal[Face::Inner], count == 0);
        const Piece *inner = pieceOf(PieceRole::FrontInner);
        QVERIFY(inner);
        const QImage pg = page(254);
        const QImage expected = OpaqueOnWhite(img).transformed(QTransform().rotate(-90.0 * count));
        for (double fx : {0.25, 0.75})
            for (double fy : {0.25, 0.75}) {
                const QRgb got = pg.pixel(int((inner->dest.x + inner->dest.w * fx) * 10),
                                          int((inner->dest.y + inner->dest.h * fy) * 10));
                QColor want = QColor(expected.pixel(int(expected.width() * fx), int(expected.height() * fy)));
                if (clicks.isEmpty() && want == QColor(Qt::white))
                    want = QColor(0, 0, 255);
                QVERIFY2(near(got, want), qPrintable(QStringLiteral("at %1,%2: %3 for %4")
                                                         .arg(fx).arg(fy).arg(QColor(got).name(), want.name())));
            }
    }

    // A spine text keeps its font's proportions at its point size.
    void spineTextKeepsItsProportions()
    {
        control<QCheckBox>(w->top(), "Check3")->setChecked(true);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(14);
        w->doc.editSpine([&](SpineDesign &s) { s.font = f; });
        control<QLineEdit>(w->top(), "Text1")->setText(QStringLiteral("HIH"));
        QVERIFY2(print(Tab::Back), qPrintable(messages.join('|')));
        const Piece *right = pieceOf(PieceRole::RightSpine);
        QVERIFY(right);
        const QRectF crop(right->dest.x, right->dest.y, right->dest.w, right->dest.h);
        const QImage img = page(1270, crop);
        const QRect ink = boxOf(img, isDark);
        QVERIFY(!ink.isNull());
        QFont em = f;
        em.setPixelSize(14 * 20);
        em.setKerning(false);
        em.setHintingPreference(QFont::PreferNoHinting);
        const QRectF glyphs = QFontMetricsF(em).tightBoundingRect(QStringLiteral("HIH"));
        // Turned: the text's length runs down the page, its height across.
        const double along = ink.height() / 50.0, across = ink.width() / 50.0;
        const double expAlong = glyphs.width() / 56.7, expAcross = glyphs.height() / 56.7;
        QVERIFY2(std::abs(along / expAlong - 1) <= 0.02 && std::abs(across / expAcross - 1) <= 0.02,
                 qPrintable(QStringLiteral("%1 x %2 mm, font %3 x %4 mm").arg(along).arg(across).arg(expAlong).arg(expAcross)));
    }

    // Pictures go into the PDF at no more than 300 pixels per inch of their
    // printed size; one of many colours (a photo) as JPEG.
    void picturesAsPhotosAndNotLargerThanPrinted()
    {
        QImage img(3000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        QVERIFY(w->pictures->LoadFacePicture(Face::Disk, writePicture(img, "big.png"), false));
        control<QCheckBox>(w->top(), "Check9")->setChecked(true);
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Disk), qPrintable(messages.join('|')));
        const QList<QStringList> images = pdfImages(pdf);
        const double maxPixels = std::ceil(117 * 56.7 * 300 / 1440); // the disc's twips at 300 ppi
        for (const QStringList &c : images) {
            QVERIFY2(c.at(3).toInt() <= maxPixels && c.at(4).toInt() <= maxPixels, qPrintable(c.join(' ')));
            QVERIFY2(c.at(8) == QLatin1String("jpeg"), qPrintable(c.join(' ')));
        }
        QVERIFY(!images.isEmpty());
    }
};

SW_TEST_MAIN(TestPaper)
#include "tst_paper.moc"

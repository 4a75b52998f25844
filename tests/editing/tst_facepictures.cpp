// Putting pictures into faces, on the sheet rig (the window's face controls
// with the picture and option controllers over them): loads, drops, the Load
// buttons, the limits of a picture and of a design, and the file helpers.

#include "model/AppState.h"
#include "EditingRig.h"
#include "BigPicture.h"
#include "TestSupport.h"

#include "editing/FacePictures.h"
#include "model/FacePicture.h"
#include "model/FileUtil.h"
#include "model/Strings.h"
#include "WindowControls.h"

#include <QImageReader>
#include <QMimeData>
#include <QSignalSpy>
#include <QSemaphore>
#include <QTimer>

using namespace editingrig;

class FacePicturesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_fixtures;
    std::unique_ptr<sheetrig::SheetRig> w;
    Recorder rec;

    QString fixture(const QString &name) const { return m_fixtures + QLatin1Char('/') + name; }

    FaceState stateOf(Face face) { return faceStateOf(w->doc, &w->top(), face); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        isolate(m_root);
        m_fixtures = m_root.filePath(QStringLiteral("fixtures"));
        QVERIFY(QDir().mkpath(m_fixtures));
        QVERIFY(writePictureFixtures(m_fixtures));
        QVERIFY(GetTempDir().startsWith(m_root.filePath(QStringLiteral("tmp"))));
    }

    void init()
    {
        clearTempDir();
        w = makeRig();
        rec = Recorder();
        rec.install();
    }

    void cleanup()
    {
        seam::setAnswerer({});
        w.reset();
    }

    // While a new picture is read and decoded on the pool, the window keeps
    // running its events: a redraw then shows the old picture whole (its
    // complete display copy), never a part of the new one. Once the load is
    // done the view shows the new picture.
    void redrawDuringBackgroundDecodeShowsOldPicture()
    {
        const Face face = Face::Front;
        QVERIFY(callLoader(*w, face, fixture(QStringLiteral("red.jpg")), true));
        w->faceViews->draw(face);
        const QImage oldView = w->faces[face].view->surface().image().copy();
        const QRgb oldCentre = oldView.pixel(oldView.width() / 2, oldView.height() / 2);
        QVERIFY(near(oldCentre, qRgb(220, 30, 30)));

        // The read waits on its pool thread until the redraw below is done.
        QSemaphore redrawn;
        SetBackgroundReadGate([&redrawn] { redrawn.tryAcquire(1, 60000); });
        bool ranDuringRead = false;
        QImage viewDuringRead;
        QTimer::singleShot(0, this, [&] {
            ranDuringRead = true;
            w->faceViews->draw(face);
            viewDuringRead = w->faces[face].view->surface().image().copy();
            redrawn.release();
        });
        const bool loaded = callLoader(*w, face, fixture(QStringLiteral("green.png")), true);
        SetBackgroundReadGate({});
        QVERIFY(loaded);
        QVERIFY(ranDuringRead);
        QCOMPARE(viewDuringRead, oldView);

        w->faceViews->draw(face);
        const QImage &newView = w->faces[face].view->surface().image();
        QVERIFY(near(newView.pixel(newView.width() / 2, newView.height() / 2), qRgb(20, 200, 40)));
    }

    void jpegGivesByteIdenticalWorkingCopy_data() { faceRows(); }
    void jpegGivesByteIdenticalWorkingCopy()
    {
        QFETCH(Face, face);
        const FaceNames &n = faceNames(face);
        const QString jpg = fixture(QStringLiteral("red.jpg"));
        w->doc.setRotCount(face, 2);
        w->doc.setFlipH(face, VbTrue);
        w->doc.setFlipV(face, VbTrue);
        const QRgb before = workCentre(*w, face);

        QVERIFY(callLoader(*w, face, jpg, true));
        QVERIFY(rec.messages().isEmpty());
        QCOMPARE(readFile(copyPathOf(face)), readFile(jpg));

        auto *source = child<ImageControl>(&w->top(), n.source);
        auto *holder = child<PictureBox>(&w->top(), n.holder);
        QVERIFY(source && holder);
        QCOMPARE(source->picture().size(), QSize(80, 60));
        // The holder says that a picture was put in and keeps no copy of it:
        // the picture as loaded is the face's own, unturned.
        QVERIFY(holder->surface().image().isNull());
        const QImage asLoaded = UnturnedPicture(source->picture(), w->doc.rotCount(face));
        QCOMPARE(asLoaded.cacheKey(), source->picture().cacheKey());
        QVERIFY(near(asLoaded.pixel(40, 30), qRgb(220, 30, 30)));
        QCOMPARE(tagOf(holder), QStringLiteral("A"));
        QCOMPARE(tagOf(child<QWidget>(&w->top(), n.nameBox)), QStringLiteral("red.jpg"));
        QCOMPARE(tagOf(source), QString()); // the disc's "no" goes, the others stay empty
        QCOMPARE(w->doc.rotCount(face), std::int16_t(0));
        QCOMPARE(w->doc.flipH(face), VbFalse);
        QCOMPARE(w->doc.flipV(face), VbFalse);
        for (const char *b : {n.useImage, n.H, n.V, n.L, n.R})
            QVERIFY2(selfEnabled(child<QWidget>(&w->top(), b)), b);
        QCOMPARE(selfEnabled(control<QCheckBox>(w->top(), "Check9")), face == Face::Disk);
        // Loading does not redraw.
        QCOMPARE(workCentre(*w, face), before);
        w->faceViews->draw(face);
        QVERIFY(near(workCentre(*w, face), qRgb(220, 30, 30)));

        // The working copy itself, spelled as the loader builds it and another
        // way: a JPEG under a ".bmp" name that loads, and is left in place.
        const ino_t inode = inodeOf(copyPathOf(face));
        QVERIFY(inode != 0);
        for (const QString &same : {copyPathOf(face), GetTempDir() + QStringLiteral("./") + QLatin1String(n.copy)}) {
            w->doc.setRotCount(face, 1);
            QVERIFY(callLoader(*w, face, same, true));
            QVERIFY(rec.messages().isEmpty());
            QCOMPARE(inodeOf(copyPathOf(face)), inode);
            QCOMPARE(readFile(copyPathOf(face)), readFile(jpg));
            QCOMPARE(tagOf(child<QWidget>(&w->top(), n.nameBox)), QLatin1String(n.copy));
            QCOMPARE(source->picture().size(), QSize(80, 60));
            QCOMPARE(w->doc.rotCount(face), std::int16_t(0));
        }

        // A further load replaces picture and working copy.
        QVERIFY(callLoader(*w, face, fixture(QStringLiteral("green.png")), true));
        QCOMPARE(readFile(copyPathOf(face)), readFile(fixture(QStringLiteral("green.png"))));
        QCOMPARE(source->picture().size(), QSize(50, 40));
        QVERIFY(holder->surface().image().isNull());
        QCOMPARE(tagOf(child<QWidget>(&w->top(), n.nameBox)), QStringLiteral("green.png"));
    }

    // Clearing a face's picture tells the document's listeners, even when
    // its name box already said "Unknow" (a scanned picture's).
    void clearingSignalsTheFace_data() { faceRows(); }
    void clearingSignalsTheFace()
    {
        QFETCH(Face, face);
        QVERIFY(callLoader(*w, face, fixture(QStringLiteral("red.jpg")), false));
        w->doc.setPictureName(face, QStringLiteral("Unknow"));
        QSignalSpy spy(w->doc.signalSource(), &DocumentSignals::faceChanged);
        QVERIFY(w->pictures->LoadFacePicture(face, QString(), false));
        QVERIFY(w->doc.picture(face).image().isNull());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<Face>(), face);
    }

    void discAndUseImageTags()
    {
        // The disc starts out of use and a first picture puts it in use.
        QCOMPARE(tagOf(child<QWidget>(&w->top(), "Image5")), QStringLiteral("no"));
        QVERIFY(!selfEnabled(control<QCheckBox>(w->top(), "Check9")));
        QVERIFY(w->pictures->LoadFacePicture(Face::Disk, fixture(QStringLiteral("blue.bmp")), true));
        QCOMPARE(tagOf(child<QWidget>(&w->top(), "Image5")), QString());
        QVERIFY(selfEnabled(control<QCheckBox>(w->top(), "Check9")));
        w->faceViews->draw(Face::Disk);
        QVERIFY(near(workCentre(*w, Face::Disk), qRgb(30, 40, 210)));

        // A back face whose Use Image box is cleared keeps its picture out of use.
        w->faces[Face::Back].useImage->setEnabled(true); // as after an earlier picture
        w->faces[Face::Back].useImage->setChecked(false);
        QCOMPARE(tagOf(child<QWidget>(&w->top(), "Image2")), QStringLiteral("no"));
        QVERIFY(w->pictures->LoadFacePicture(Face::Back, fixture(QStringLiteral("blue.bmp")), true));
        QCOMPARE(tagOf(child<QWidget>(&w->top(), "Image2")), QStringLiteral("no"));
        QVERIFY(!w->faces[Face::Back].useImage->isChecked());
        w->faceViews->draw(Face::Back);
        QVERIFY(near(workCentre(*w, Face::Back), qRgb(255, 255, 255)));
    }

    // A loaded picture keeps its transparency; a turned one is laid on white,
    // and so is the picture as loaded derived from it.
    void transparentPictureIsTurnedOnWhite()
    {
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 20; ++y)
            img.setPixel(5, y, qRgba(200, 0, 0, 255));
        const QString path = fixture(QStringLiteral("alpha.png"));
        QVERIFY(img.save(path));
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, path, true));
        const ImageControl &source = *w->faces[Face::Front].source;
        QVERIFY(source.picture().hasAlphaChannel());
        QCOMPARE(qAlpha(source.picture().pixel(0, 0)), 0);
        w->faceTools->RotateButton_Click(Face::Front, true);
        QCOMPARE(int(w->doc.rotCount(Face::Front)), -1);
        const QImage held = UnturnedPicture(source.picture(), w->doc.rotCount(Face::Front));
        QCOMPARE(held.size(), QSize(20, 20));
        QCOMPARE(held.pixel(0, 0) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
        QCOMPARE(held.pixel(5, 3) & 0xFFFFFF, qRgb(200, 0, 0) & 0xFFFFFF);
        QCOMPARE(held.pixel(6, 3) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
    }

    void drops_data() { faceRows(); }
    void drops()
    {
        QFETCH(Face, face);
        const FaceNames &n = faceNames(face);
        w->showPage(face); // only the shown tab takes drops
        auto *view = child<PictureBox>(&w->top(), n.view);
        QVERIFY(view && view->acceptDrops());
        App().LastImageFolder = QStringLiteral("/somewhere/");
        const auto drop = [&](QMimeData *data) {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            enter.setAccepted(false);
            QCoreApplication::sendEvent(view, &enter);
            QDropEvent ev(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            ev.setAccepted(false);
            QCoreApplication::sendEvent(view, &ev);
            return std::pair{enter.isAccepted(), ev.isAccepted()};
        };

        // Text, a remote address and an empty list do nothing.
        const FaceState fresh = stateOf(face);
        const QRgb freshPixel = workCentre(*w, face);
        QMimeData text;
        text.setText(fixture(QStringLiteral("red.jpg")));
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("http://127.0.0.1/red.jpg"))});
        QMimeData none;
        none.setUrls({});
        for (QMimeData *d : {&text, &remote, &none}) {
            const auto [entered, dropped] = drop(d);
            QVERIFY(!entered);
            QVERIFY(!dropped);
        }
        QCOMPARE(stateOf(face), fresh);
        QCOMPARE(workCentre(*w, face), freshPixel);
        QVERIFY(rec.questions.isEmpty());

        // Several files: the first is loaded and the face redrawn.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(fixture(QStringLiteral("green.png"))),
                       QUrl::fromLocalFile(fixture(QStringLiteral("red.jpg"))),
                       QUrl::fromLocalFile(fixture(QStringLiteral("blue.bmp")))});
        const auto [entered, dropped] = drop(&files);
        QVERIFY(entered);
        QVERIFY(dropped);
        QCOMPARE(tagOf(child<QWidget>(&w->top(), n.nameBox)), QStringLiteral("green.png"));
        QCOMPARE(readFile(copyPathOf(face)), readFile(fixture(QStringLiteral("green.png"))));
        QVERIFY(near(workCentre(*w, face), qRgb(20, 200, 40)));
        QVERIFY(rec.messages().isEmpty());
        // A drop is not remembered as the Load button's file or folder.
        QCOMPARE(App().LastImageFolder, QStringLiteral("/somewhere/"));
        QVERIFY(w->pictures->LastFileOf(face).isEmpty());

        // A dropped file that is no picture is reported.
        QMimeData bad;
        bad.setUrls({QUrl::fromLocalFile(fixture(QStringLiteral("corrupt.jpg")))});
        const FaceState loaded = stateOf(face);
        drop(&bad);
        QCOMPARE(stateOf(face), loaded);
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages().first().text, ResString(1107));
    }

    void loadButton_data() { faceRows(); }
    void loadButton()
    {
        QFETCH(Face, face);
        const FaceNames &n = faceNames(face);
        w->showPage(face);
        auto *button = child<QPushButton>(&w->top(), n.load);
        QVERIFY(button && button->isEnabled());
        App().LastImageFolder = QStringLiteral("/start/here/");
        w->pictures->LastFileOf(face) = QStringLiteral("/start/here/old.jpg");
        const QRgb freshPixel = workCentre(*w, face);

        // Cancel and an empty answer change nothing.
        for (const QVariant &answer : {QVariant(), QVariant(QString()), QVariant(QStringLiteral(""))}) {
            rec.openAnswer = answer;
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(App().LastImageFolder, QStringLiteral("/start/here/"));
            QCOMPARE(w->pictures->LastFileOf(face), QStringLiteral("/start/here/old.jpg"));
            QCOMPARE(tagOf(child<QWidget>(&w->top(), n.nameBox)), QStringLiteral("Unknow"));
            QCOMPARE(workCentre(*w, face), freshPixel);
            QVERIFY(!App().DialogOpen);
        }
        QCOMPARE(rec.questions.size(), 3);
        const seam::Question q = rec.questions.first();
        QCOMPARE(q.kind, QStringLiteral("open"));
        const QVariantMap detail = q.detail.toMap();
        QCOMPARE(detail.value(QStringLiteral("filter")).toString(), ResString(1059));
        QCOMPARE(QDir::cleanPath(detail.value(QStringLiteral("initDir")).toString()), QStringLiteral("/start/here"));
        QCOMPARE(detail.value(QStringLiteral("fileName")).toString(), QStringLiteral("/start/here/old.jpg"));
        QVERIFY(rec.dialogOpenWhileAsked);

        // A picked picture is loaded and drawn; its folder is remembered.
        const QString jpg = fixture(QStringLiteral("red.jpg"));
        rec.openAnswer = jpg;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(App().LastImageFolder, m_fixtures + QLatin1Char('/'));
        QCOMPARE(w->pictures->LastFileOf(face), jpg);
        QCOMPARE(tagOf(child<QWidget>(&w->top(), n.nameBox)), QStringLiteral("red.jpg"));
        QVERIFY(near(workCentre(*w, face), qRgb(220, 30, 30)));
        QVERIFY(!App().DialogOpen);
        // The other faces' last files are their own.
        for (Face f : AllFaces)
            if (f != face)
                QVERIFY(w->pictures->LastFileOf(f).isEmpty());

        // The next dialog starts there; a file that is no picture is reported
        // and leaves the face as it was.
        rec.openAnswer = fixture(QStringLiteral("corrupt.jpg"));
        const FaceState loaded = stateOf(face);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(QDir::cleanPath(rec.questions.at(4).detail.toMap().value(QStringLiteral("initDir")).toString()),
                 QDir::cleanPath(m_fixtures));
        QCOMPARE(rec.questions.at(4).detail.toMap().value(QStringLiteral("fileName")).toString(), jpg);
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(stateOf(face), loaded);
        QVERIFY(near(workCentre(*w, face), qRgb(220, 30, 30)));

        // A backslash is part of a file name here, not a folder separator.
        const QString odd = writePicture(fixture(QStringLiteral("odd\\name.png")), QColor(20, 200, 40), 8, 8, "PNG");
        QVERIFY(!odd.isEmpty());
        rec.openAnswer = odd;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(App().LastImageFolder, m_fixtures + QLatin1Char('/'));
        QCOMPARE(w->pictures->LastFileOf(face), odd);
        QVERIFY(near(workCentre(*w, face), qRgb(20, 200, 40)));
    }

    void hundredMegapixelPhoto()
    {
        // 12000 x 8400 pixels: 403 MB as 32-bit pixels, over Qt's default limit.
        const QString path = fixture(QStringLiteral("big.jpg"));
        {
            QImage big(12000, 8400, QImage::Format_RGB32);
            QVERIFY(!big.isNull());
            big.fill(QColor(90, 160, 210));
            QVERIFY(big.save(path, "JPG", 50));
        }
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, path, true));
        QVERIFY(rec.messages().isEmpty());
        QCOMPARE(w->faces[Face::Front].source->picture().size(), QSize(12000, 8400));
        QVERIFY(w->faces[Face::Front].holder->surface().image().isNull());
        QCOMPARE(readFile(copyPathOf(Face::Front)), readFile(path));
        // Free the picture before the next test.
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, QString(), false));
        QFile::remove(path);
    }

    // The size is read from the header; nothing larger than the limit is decoded.
    void pictureSizeLimit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("taken");
        QTest::newRow("16000 x 16000") << 16000 << 16000 << false;
        QTest::newRow("just over the limit") << 12000 << 10001 << false;
        QTest::newRow("exactly the limit") << 12000 << 10000 << true;
        QTest::newRow("100 megapixels") << 12500 << 8000 << true;
        QTest::newRow("one row of a million") << 1000000 << 1 << true;
        QTest::newRow("100000 x 100000") << 100000 << 100000 << false;
    }
    void pictureSizeLimit()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, taken);
        const QString path = fixture(QStringLiteral("claiming.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testsupport::pngClaiming(quint32(width), quint32(height)));
        f.close();
        QString why;
        const PictureCheck check = CheckPictureFile(path, &why);
        QCOMPARE(check == PictureCheck::TooLarge, !taken);
        if (taken)
            return;
        QVERIFY2(why.contains(QLatin1String("megapixels")), qPrintable(why));
        // A Load refuses it with the loader's message and the face stays as it was.
        const FaceState before = stateOf(Face::Back);
        QVERIFY(!w->pictures->LoadFacePicture(Face::Back, path, true));
        QCOMPARE(stateOf(Face::Back), before);
        const QList<seam::Question> msgs = rec.messages();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].text, ResString(1107));
    }

    // The pictures of all faces together stay within the design's budget: a
    // picture that would take them over it is refused from its header, before
    // it is decoded, with a message naming the face, in either language; the
    // face's own picture, which the new one replaces, does not count.
    void designPixelBudget_data()
    {
        QTest::addColumn<int>("others");       // megapixels on each of the three other faces
        QTest::addColumn<int>("own");          // megapixels of the back face's present picture
        QTest::addColumn<int>("width");        // of the loaded picture's header
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("refused");
        QTest::newRow("exactly the budget") << 90 << 0 << 6000 << 5000 << 0 << false;
        QTest::newRow("one row over") << 90 << 0 << 6000 << 5001 << 0 << true;
        QTest::newRow("over, in Italian") << 90 << 0 << 6000 << 5001 << int(kItalianOffset) << true;
        QTest::newRow("the face's own picture does not count") << 60 << 100 << 12000 << 10000 << 0 << false;
        QTest::newRow("four pictures under the face cap") << 100 << 0 << 10950 << 10950 << 0 << true;
    }
    void designPixelBudget()
    {
        QFETCH(int, others);
        QFETCH(int, own);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, language);
        QFETCH(bool, refused);
        // The other faces' pictures (1 bit a pixel: only their sizes count
        // here, so they are not shown either).
        for (Face f : {Face::Inner, Face::Front, Face::Disk}) {
            w->doc.setSourceTag(f, QStringLiteral("no"));
            w->doc.setPictureImage(f, QImage(10000, others * 100, QImage::Format_Mono));
        }
        if (own > 0)
            w->doc.setPictureImage(Face::Back, QImage(10000, own * 100, QImage::Format_Mono));
        const QString path = fixture(QStringLiteral("budget.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testsupport::pngClaiming(quint32(width), quint32(height)));
        f.close();
        SetLangOffset(language);
        const FaceState before = stateOf(Face::Back);
        QVERIFY(!w->pictures->LoadFacePicture(Face::Back, path, true));
        SetLangOffset(0);
        QCOMPARE(stateOf(Face::Back), before);
        const QList<seam::Question> msgs = rec.messages();
        QCOMPARE(msgs.size(), 1);
        if (!refused) {
            // Past the budget: decoded, and the few bytes behind the header fail.
            QCOMPARE(msgs[0].text, ResString(1107));
            return;
        }
        QVERIFY2(msgs[0].text.startsWith(StringTableEntry(1190 + language).left(20)), qPrintable(msgs[0].text));
        QVERIFY2(msgs[0].text.contains(StringTableEntry(1193 + language)), qPrintable(msgs[0].text)); // the back face
        QVERIFY2(msgs[0].text.contains(QStringLiteral("%1.0").arg(3 * others)), qPrintable(msgs[0].text));
        QVERIFY2(msgs[0].text.contains(QString::number(MaxDesignPixels / 1'000'000)), qPrintable(msgs[0].text));
    }

    // Whatever loads can be saved: the picture files of a design together
    // stay under what a project holds. A picture that would take them over is
    // refused at once, naming it and the limit; a design just under the limit
    // is saved and opens again with every picture.
    void loadedDesignsCanBeSaved()
    {
        // Three JPEGs carrying bytes after their end (kept and saved as they
        // are) take the design to just under the limit.
        const QByteArray red = readFile(fixture(QStringLiteral("red.jpg")));
        const qint64 each = (MaxDesignPictureBytes - 64) / 3;
        for (Face face : {Face::Inner, Face::Front, Face::Back}) {
            const QString path = fixture(QStringLiteral("padded%1.jpg").arg(faceNumber(face)));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(red);
            QVERIFY(f.resize(each));
            f.close();
            QVERIFY(callLoader(*w, face, path, true));
        }
        QVERIFY(rec.messages().isEmpty());
        const FaceState before = stateOf(Face::Disk);
        QVERIFY(!w->pictures->LoadFacePicture(Face::Disk, fixture(QStringLiteral("red.jpg")), true));
        QCOMPARE(stateOf(Face::Disk), before);
        const QList<seam::Question> msgs = rec.messages();
        QCOMPARE(msgs.size(), 1);
        QVERIFY2(msgs[0].text.contains(QLatin1String("\"red.jpg\"")), qPrintable(msgs[0].text));
        QVERIFY2(msgs[0].text.contains(QStringLiteral("%1 MiB").arg(MaxDesignPictureBytes >> 20)), qPrintable(msgs[0].text));

        const QString project = m_root.filePath(QStringLiteral("full.swp"));
        QString why;
        QVERIFY2(w->projects->WriteProjectArchive(project, &why), qPrintable(why));
        for (Face face : {Face::Inner, Face::Front, Face::Back})
            QVERIFY(w->pictures->LoadFacePicture(face, QString(), false));
        QVERIFY(w->projects->OpenProjectArchive(project, QStringLiteral("full.swp")));
        QCOMPARE(rec.messages().size(), 1);
        for (Face face : {Face::Inner, Face::Front, Face::Back}) {
            QCOMPARE(w->faces[face].source->picture().size(), QSize(80, 60));
            QCOMPARE(QFileInfo(copyPathOf(face)).size(), each);
        }
        QFile::remove(project);
        for (Face face : {Face::Inner, Face::Front, Face::Back})
            QFile::remove(fixture(QStringLiteral("padded%1.jpg").arg(faceNumber(face))));
    }

    void helpers()
    {
        // Same file: after resolving "." and "..", links; never for a missing file.
        const QString a = fixture(QStringLiteral("red.jpg"));
        QVERIFY(IsSameFile(a, m_fixtures + QStringLiteral("/../fixtures/./red.jpg")));
        const QString link = fixture(QStringLiteral("link.jpg"));
        QVERIFY(QFile::link(a, link));
        QVERIFY(IsSameFile(link, a));
        QVERIFY(!IsSameFile(a, fixture(QStringLiteral("green.png"))));
        QVERIFY(!IsSameFile(fixture(QStringLiteral("nope")), fixture(QStringLiteral("nope"))));
        QVERIFY(!IsSameFile(QString(), QString()));
        QFile::remove(link);

        // Atomic writes replace the file and report what stops them.
        const QString target = fixture(QStringLiteral("written.bin"));
        QVERIFY(files::writeFileAtomically(target, "one"));
        QVERIFY(files::writeFileAtomically(target, "second"));
        QCOMPARE(readFile(target), QByteArray("second"));
        QString why;
        QVERIFY(!files::writeFileAtomically(m_fixtures + QStringLiteral("/no/such/folder/x"), "x", &why));
        QVERIFY(!why.isEmpty());

        // Content decides the format, whatever the name says.
        PictureFile pf;
        const QString renamed = fixture(QStringLiteral("jpeg-named.bmp"));
        QVERIFY(QFile::copy(a, renamed));
        QVERIFY(ReadPictureFile(renamed, pf));
        QCOMPARE(pf.image.size(), QSize(80, 60));
        QCOMPARE(pf.bytes, readFile(a));
        QVERIFY(!ReadPictureFile(fixture(QStringLiteral("corrupt.jpg")), pf));
        QVERIFY(pf.bytes.isEmpty() && pf.image.isNull() && !pf.error.isEmpty());
        QVERIFY(!ReadPictureFile(QStringLiteral("/dev/zero"), pf));
        QVERIFY(QImageReader::allocationLimit() >= PictureAllocationLimitMB);

        // A named pipe is refused at once, by the check and by the read; a
        // read that waited on it is ended after a while and fails the test.
        const QString pipe = fixture(QStringLiteral("pipe.jpg"));
        QVERIFY(testsupport::makeNamedPipe(pipe));
        const testsupport::PipeWatchdog watchdog(pipe, 5000);
        QCOMPARE(CheckPictureFile(pipe, &why), PictureCheck::Unreadable);
        QVERIFY(!ReadPictureFile(pipe, pf));
        QVERIFY(!pf.error.isEmpty());
        QVERIFY2(!watchdog.fired(), "a picture read waited on the pipe");
        QFile::remove(pipe);
    }
};

QTEST_MAIN(FacePicturesTest)
#include "tst_facepictures.moc"

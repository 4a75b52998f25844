// The text buttons on the sheet rig (the window's face controls, drawn from
// the design, with the text controller over them): each face's +T, eT and -T
// reach the text controller on the tab that shows the face, the face is drawn
// with the text, and the text dialogs go with the window. The controller
// itself is tested on its own (tst_textcontroller).

#include "model/AppState.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "editing/Form3.h"
#include "SheetRig.h"

#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

class TextEditorTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsOnTheWindow_data()
    {
        QTest::addColumn<Face>("face");
        QTest::newRow("front inner") << Face::Inner;
        QTest::newRow("front") << Face::Front;
        QTest::newRow("back") << Face::Back;
        QTest::newRow("disc") << Face::Disk;
    }
    void buttonsOnTheWindow()
    {
        QFETCH(Face, face);
        App() = AppState();
        auto w = std::make_unique<sheetrig::SheetRig>(sheetrig::SheetRig::Parts::WithFaces);
        w->doc.setBackColorOf(Face::Disk, 0xFFFFFF);
        w->makeTexts();
        w->texts->install();
        w->faceViews->drawAll();
        QString typed = QStringLiteral("WWWWWWWW");
        seam::setAnswerer([&typed](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("dialog:Form3")) {
                auto *dlg = qobject_cast<Form3 *>(q.detail.value<QWidget *>());
                if (dlg) {
                    dlg->Text1->setPlainText(typed);
                    dlg->Command1->click();
                }
            }
            return {};
        });
        // Pressed on the tab that shows the face (the other tabs are disabled).
        w->showPage(face);
        const FaceControls &fc = w->faces[face];
        const QImage blank = fc.work->surface().image().copy();
        QVERIFY(fc.addText->isEnabled() && fc.addText->window()->isEnabled());
        fc.addText->click();
        QCOMPARE(w->doc.textCount(face), 1);
        QVERIFY(fc.work->surface().image() != blank); // drawn with the text
        QVERIFY(fc.frame->isVisibleTo(fc.view));

        typed = QStringLiteral("edited");
        fc.editText->click();
        QCOMPARE(w->doc.texts(face)[1].Text.trimmed(), typed);

        fc.delText->click();
        QCOMPARE(w->doc.textCount(face), 0);
        QCOMPARE(fc.work->surface().image(), blank); // drawn without it
        seam::setAnswerer({});
        QVERIFY(Form3::loaded());
        w.reset();
        QVERIFY(!Form3::loaded()); // the dialogs go with the window
    }
};

QTEST_MAIN(TextEditorTest)
#include "tst_texteditor.moc"

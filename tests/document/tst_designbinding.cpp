// The binding of design rows to their controls on its own: a check box, a
// line edit, a slider and a Tag, named as the design table names them, over a
// document of the test's own. A user's change writes the row's field, a
// change of the document shows in the control, and one change makes one
// signal of the document.

#include "document/DesignControls.h"
#include "document/FaceWidgets.h"
#include "model/DesignTable.h"
#include "model/LabelDocument.h"
#include "model/SpineDesign.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// The controls of four rows on a bare window, and the binding over them.
struct BindingRig {
    LabelDocument doc;
    QWidget top;
    QCheckBox *box = nullptr;   // Check10: the front's Enable Edge
    QLineEdit *text = nullptr;  // Text1: the right spine text
    QSlider *slider = nullptr;  // Slider1: the left cut
    QWidget *source = nullptr;  // Image2: the back's source-image Tag
    std::unique_ptr<project::DesignBinding> binding;

    BindingRig()
    {
        box = new QCheckBox(&top);
        box->setObjectName(QStringLiteral("Check10"));
        box->setChecked(true); // as the document starts
        text = new QLineEdit(&top);
        text->setObjectName(QStringLiteral("Text1"));
        slider = new QSlider(Qt::Horizontal, &top);
        slider->setObjectName(QStringLiteral("Slider1"));
        slider->setMaximum(SpineDesign::CutRange);
        source = new QWidget(&top);
        source->setObjectName(QStringLiteral("Image2"));
        binding = std::make_unique<project::DesignBinding>(
            project::rowsShownBy({box, text, slider, source}), doc);
    }

    QWidget *control(const QString &name) { return top.findChild<QWidget *>(name); }

    // Every signal of the document, counted.
    int signalsSince(const std::function<void()> &change)
    {
        DocumentSignals *s = doc.signalSource();
        QSignalSpy face(s, &DocumentSignals::faceChanged), spine(s, &DocumentSignals::spineChanged),
            options(s, &DocumentSignals::sheetOptionsChanged);
        change();
        return int(face.count() + spine.count() + options.count());
    }
};

// What the control shows, as the row's value is written in the table.
QString shown(QWidget *w)
{
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return QString::number(int(boxValue(c)));
    if (auto *t = qobject_cast<QLineEdit *>(w))
        return t->text();
    if (auto *s = qobject_cast<QSlider *>(w))
        return QString::number(s->value());
    return tagOf(w);
}

// The row's value in the document, written the same way.
QString held(const LabelDocument &doc, const QString &control)
{
    for (const project::DesignRow &r : project::DesignTable()) {
        if (r.control != control)
            continue;
        const project::StateAssignment v = project::valueOf(r, doc);
        switch (r.show) {
        case project::DesignShow::BoxValue:
        case project::DesignShow::SliderValue:
            return QString::number(v.number);
        default:
            return v.text;
        }
    }
    return QStringLiteral("(no row)");
}

} // namespace

class DesignBindingTest : public QObject {
    Q_OBJECT

private slots:
    void userChangeWritesTheField_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::newRow("check box cleared") << QStringLiteral("Check10") << QStringLiteral("0");
        QTest::newRow("check box greyed") << QStringLiteral("Check10") << QStringLiteral("2");
        QTest::newRow("line edit") << QStringLiteral("Text1") << QStringLiteral("Side A");
        QTest::newRow("slider") << QStringLiteral("Slider1") << QStringLiteral("450");
    }
    // A user's change writes the field, with one signal, and the control
    // keeps what the user gave it.
    void userChangeWritesTheField()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        BindingRig r;
        QWidget *w = r.control(control);
        QVERIFY(w);
        const int n = r.signalsSince([&] {
            if (auto *c = qobject_cast<QCheckBox *>(w))
                showBoxValue(c, BoxValue(value.toInt()));
            else if (auto *t = qobject_cast<QLineEdit *>(w))
                QTest::keyClicks(t, value); // one change per key
            else if (auto *s = qobject_cast<QSlider *>(w))
                s->setValue(value.toInt());
        });
        QCOMPARE(held(r.doc, control), value);
        QCOMPARE(shown(w), value);
        QCOMPARE(n, qobject_cast<QLineEdit *>(w) ? int(value.size()) : 1);
    }

    void documentChangeShows_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::newRow("check box") << QStringLiteral("Check10") << QStringLiteral("0");
        QTest::newRow("line edit") << QStringLiteral("Text1") << QStringLiteral("from the file");
        QTest::newRow("slider") << QStringLiteral("Slider1") << QStringLiteral("300");
        QTest::newRow("Tag") << QStringLiteral("Image2") << QStringLiteral("no");
    }
    // A value put into the document shows in its control, and showing it
    // writes nothing back: the document changed once.
    void documentChangeShows()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        BindingRig r;
        QWidget *w = r.control(control);
        QVERIFY(w);
        const int n = r.signalsSince([&] {
            if (control == QLatin1String("Check10"))
                r.doc.setFrontEdge(BoxValue(value.toInt()));
            else if (control == QLatin1String("Text1"))
                r.doc.editSpine([&](SpineDesign &s) { s.setText(true, value); });
            else if (control == QLatin1String("Slider1"))
                r.doc.editSpine([&](SpineDesign &s) { s.leftCut = value.toInt(); });
            else
                r.doc.setUseImage(Face::Back, 0); // the source's Tag says "no"
        });
        QCOMPARE(shown(w), value);
        QCOMPARE(held(r.doc, control), value);
        QCOMPARE(n, 1);
    }

    // A document change that writes two fields (linked spine texts) shows in
    // both controls; the partner's change is not written back.
    void linkedTextsShowInBoth()
    {
        BindingRig r;
        auto *left = new QLineEdit(&r.top);
        left->setObjectName(QStringLiteral("Text2"));
        r.binding = std::make_unique<project::DesignBinding>(project::rowsShownBy({r.text, left}), r.doc);
        QCOMPARE(int(r.doc.spine().linked), 1);
        const int n = r.signalsSince([&] { r.text->setText(QStringLiteral("AB")); });
        QCOMPARE(left->text(), QStringLiteral("AB"));
        QCOMPARE(r.doc.spine().leftText, QStringLiteral("AB"));
        QCOMPARE(n, 1);
    }

    // While held, a change of the document does not show (controls set
    // directly are being taken); at the end of the hold the controls show it.
    void holdKeepsControlsUntilItEnds()
    {
        BindingRig r;
        {
            const project::DesignBinding::Hold hold(*r.binding);
            r.doc.setFrontEdge(0);
            QVERIFY(r.box->isChecked());
        }
        QVERIFY(!r.box->isChecked());
        QCOMPARE(int(r.doc.frontEdge()), 0);
    }

    // Rows the binding does not keep live (colours) show only through showAll.
    void coloursShowOnlyWhenAsked()
    {
        LabelDocument doc;
        QWidget top;
        auto *view = new PictureBox(&top, 15.0, 0.0);
        view->setObjectName(QStringLiteral("Picture12"));
        view->setBackColor(0xFFFFFF);
        project::DesignBinding binding(project::rowsShownBy({view}), doc);
        doc.setBackColorOf(Face::Back, 0x00FF00);
        QCOMPARE(view->BackColor(), OleColor(0xFFFFFF));
        binding.showAll();
        QCOMPARE(view->BackColor(), OleColor(0x00FF00));
    }
};

QTEST_MAIN(DesignBindingTest)
#include "tst_designbinding.moc"

// The document's change signals: each kind of change names what changed,
// once; storing the value already held says nothing.

#include "model/LabelDocument.h"
#include "model/Strings.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// Items built here differ only in what the caller passes: with the default position, "one" and
// "two" from prepare() share place, font and size. X2 and Y2 keep whatever a new TextItem has.
TextItem text(const QString &s, float x1 = 100, float y1 = 200)
{
    TextItem t;
    t.Text = s;
    t.X1 = x1;
    t.Y1 = y1;
    t.FontName = QStringLiteral("DejaVu Sans");
    t.FontSize = 12;
    return t;
}

// Every face with two text objects (and the spare).
void prepare(LabelDocument &d)
{
    // The list starts with the spare at index 0, so the objects are numbered 1 and 2 and
    // textCount() gives 2 for a list of three. Table entries that name object 1 or 2 rely on this.
    for (Face f : AllFaces)
        d.setTexts(f, {TextItem(), text(QStringLiteral("one")), text(QStringLiteral("two"))});
}

// Says which of the three signals a change must raise: faceChanged, spineChanged or
// sheetOptionsChanged.
enum class Part { Face, Spine, Sheet };

// One row of the table: a change to make and the signal expected from it. The test may call apply
// twice on the same document, so a repeatable entry must store the same value on both calls.
struct Change {
    const char *name;
    Part part;
    Face face;        // for Part::Face (unused otherwise)
    bool repeatable;  // a second call stores the same value again
    std::function<void(LabelDocument &)> apply;
};

// Each entry must store something that a document fresh from prepare() does not hold, or its first
// call emits nothing and the test fails. So setFrontEdge(0) counts on a new document holding
// another value than 0. The list is static, so that an index handed out by the data function still
// means the same entry in the test.
const std::vector<Change> &changes()
{
    static const std::vector<Change> all = {
        {"setTexts", Part::Face, Face::Back, true,
         [](LabelDocument &d) { d.setTexts(Face::Back, {TextItem(), text(QStringLiteral("only"))}); }},
        {"setText", Part::Face, Face::Front, true,
         [](LabelDocument &d) { d.setText(Face::Front, 2, text(QStringLiteral("changed"))); }},
        {"setText shadow", Part::Face, Face::Inner, true,
         [](LabelDocument &d) {
             // Same text and position as the object prepare() put at index 1, so the shadow flag
             // alone makes the difference that has to be noticed.
             TextItem t = text(QStringLiteral("one"));
             t.ShadowOn = VbTrue;
             d.setText(Face::Inner, 1, t);
         }},
        {"appendText", Part::Face, Face::Disk, false,
         [](LabelDocument &d) { d.appendText(Face::Disk, text(QStringLiteral("three"))); }},
        {"removeText", Part::Face, Face::Inner, false, [](LabelDocument &d) { d.removeText(Face::Inner, 1); }},
        {"setTextBox", Part::Face, Face::Front, true, [](LabelDocument &d) { d.setTextBox(Face::Front, 1, 55, 66); }},
        {"setTextPosition", Part::Face, Face::Back, true,
         [](LabelDocument &d) { d.setTextPosition(Face::Back, 2, 700, 800); }},
        {"editTexts", Part::Face, Face::Disk, true,
         [](LabelDocument &d) { d.editTexts(Face::Disk, [](QVector<TextItem> &items) { items.resize(2); }); }},
        {"setFlipH", Part::Face, Face::Front, true, [](LabelDocument &d) { d.setFlipH(Face::Front, VbTrue); }},
        {"setFlipV", Part::Face, Face::Disk, true, [](LabelDocument &d) { d.setFlipV(Face::Disk, VbTrue); }},
        {"setRotCount", Part::Face, Face::Back, true, [](LabelDocument &d) { d.setRotCount(Face::Back, -2); }},
        {"setPictureImage", Part::Face, Face::Inner, false,
         [](LabelDocument &d) { d.setPictureImage(Face::Inner, QImage(4, 3, QImage::Format_RGB32)); }},
        {"setBackColorOf", Part::Face, Face::Back, true,
         [](LabelDocument &d) { d.setBackColorOf(Face::Back, 0x123456); }},
        {"setBackColorOf disc", Part::Face, Face::Disk, true,
         [](LabelDocument &d) { d.setBackColorOf(Face::Disk, 0x654321); }},
        {"setDiskOuterColor", Part::Face, Face::Disk, true, [](LabelDocument &d) { d.setDiskOuterColor(0x00FF00); }},
        {"setFaceSize", Part::Face, Face::Front, true,
         [](LabelDocument &d) { d.setFaceSize(Face::Front, QSizeF(6860, 6804), QSizeF(6800, 6744)); }},
        {"setSourceTag", Part::Face, Face::Inner, true,
         [](LabelDocument &d) { d.setSourceTag(Face::Inner, QStringLiteral("no")); }},
        {"setPictureName", Part::Face, Face::Back, true,
         [](LabelDocument &d) { d.setPictureName(Face::Back, QStringLiteral("back.png")); }},
        {"setHolderTag", Part::Face, Face::Front, true,
         [](LabelDocument &d) { d.setHolderTag(Face::Front, QStringLiteral("A")); }},
        {"setUseImage", Part::Face, Face::Front, true, [](LabelDocument &d) { d.setUseImage(Face::Front, 0); }},
        {"setFrontEdge", Part::Sheet, Face::Inner, true, [](LabelDocument &d) { d.setFrontEdge(0); }},
        {"setDoubleSize", Part::Sheet, Face::Inner, true, [](LabelDocument &d) { d.setDoubleSize(1); }},
        {"setSingleSheet", Part::Sheet, Face::Inner, true, [](LabelDocument &d) { d.setSingleSheet(1); }},
        {"setDiskEdge", Part::Sheet, Face::Inner, true, [](LabelDocument &d) { d.setDiskEdge(2); }},
        {"setDiskMask", Part::Sheet, Face::Inner, true, [](LabelDocument &d) { d.setDiskMask(0); }},
        {"editSpine", Part::Spine, Face::Inner, true,
         [](LabelDocument &d) { d.editSpine([](SpineDesign &s) { s.setText(true, QStringLiteral("Spine")); }); }},
        {"setSpine", Part::Spine, Face::Inner, true,
         [](LabelDocument &d) {
             // Starting from the spine already held leaves the back colour as the only difference.
             SpineDesign s = d.spine();
             s.backColor = 0x0000FF;
             d.setSpine(s);
         }},
    };
    return all;
}

// Counts the three signals of one document from construction on. Build it after prepare(), whose
// own changes would otherwise be counted too.
struct Spies {
    explicit Spies(const LabelDocument &d)
        : face(d.signalSource(), &DocumentSignals::faceChanged),
          spine(d.signalSource(), &DocumentSignals::spineChanged),
          sheet(d.signalSource(), &DocumentSignals::sheetOptionsChanged)
    {
    }
    int total() const { return int(face.size() + spine.size() + sheet.size()); }
    void clear()
    {
        face.clear();
        spine.clear();
        sheet.clear();
    }
    QSignalSpy face, spine, sheet;
};

} // namespace

// Each slot builds its own documents and shares only the constant table, so slots and data rows do
// not depend on the order they run in.
class DocumentSignalsTest : public QObject {
    Q_OBJECT
private slots:
    // Each change emits its part's signal once (for its face), nothing else;
    // the same value stored again emits nothing.
    void eachChangeSignalsItsPartOnce_data()
    {
        // Only the position in changes() travels through the test data; the entry itself, with its
        // std::function, is looked up again in the test.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(changes().size()); ++i)
            QTest::newRow(changes()[size_t(i)].name) << i;
    }
    void eachChangeSignalsItsPartOnce()
    {
        QFETCH(int, index);
        const Change &c = changes()[size_t(index)];
        LabelDocument d;
        prepare(d);
        Spies spies(d);
        c.apply(d);
        // A total of 1 here, together with the count of 1 for the expected signal below, leaves 0
        // for the other two.
        QCOMPARE(spies.total(), 1);
        switch (c.part) {
        case Part::Face:
            QCOMPARE(spies.face.size(), 1);
            // The first argument of the first emission is the face that changed.
            QCOMPARE(spies.face.at(0).at(0).value<Face>(), c.face);
            break;
        case Part::Spine: QCOMPARE(spies.spine.size(), 1); break;
        case Part::Sheet: QCOMPARE(spies.sheet.size(), 1); break;
        }
        // Some calls do change the document again: appendText adds a further object, removeText at
        // 1 takes the object that moved up into that place, and setPictureImage gets a newly built
        // image. By contrast, editTexts cuts three entries to two, and the second resize(2) finds
        // two already.
        if (c.repeatable) {
            spies.clear();
            c.apply(d);
            QCOMPARE(spies.total(), 0);
        }
    }

    // Values the document already holds, and faces or objects it does not
    // have, change nothing and say nothing.
    void unchangedValuesSayNothing()
    {
        LabelDocument d;
        prepare(d);
        Spies spies(d);
        d.setTexts(Face::Front, d.texts(Face::Front));
        d.setText(Face::Back, 1, d.texts(Face::Back)[1]);
        d.setTextBox(Face::Inner, 2, d.texts(Face::Inner)[2].X2, d.texts(Face::Inner)[2].Y2);
        d.editTexts(Face::Disk, [](QVector<TextItem> &) {});
        d.setBackColorOf(Face::Front, d.backColorOf(Face::Front));
        d.setUseImage(Face::Front, d.useImageBox(Face::Front));
        d.setSourceTag(Face::Disk, d.sourceTag(Face::Disk));
        d.setPictureName(Face::Inner, d.pictureName(Face::Inner));
        d.setFrontEdge(d.frontEdge());
        d.editSpine([](SpineDesign &) {});
        // Index 9 lies past the two objects, so this must neither store the text nor lengthen the
        // list.
        d.setText(Face::Front, 9, text(QStringLiteral("nowhere")));
        d.removeText(Face::Front, 0); // the spare is not an object
        QCOMPARE(spies.total(), 0);
        // Silence alone would not show that the last two calls were ignored; the count still being
        // 2 does.
        QCOMPARE(d.textCount(Face::Front), 2);
    }

    // A face number from outside (a file, a control array) is a face only
    // when there is one; every face has its number and back.
    void faceNumbersFromOutside()
    {
        // Tries the values next to the valid range on both sides, -1 and FaceCount, and others far
        // outside it.
        for (int n : {-1, FaceCount, 255, -32768})
            QVERIFY2(!faceAt(n).has_value(), qPrintable(QString::number(n)));
        for (Face f : AllFaces)
            QCOMPARE(faceAt(faceNumber(f)), std::optional<Face>(f));
        QCOMPARE(faceNumber(Face::Disk), 3);
        // Compared with the string table's own entry, so the wording can change without touching
        // this test.
        QCOMPARE(FaceNameInMessages(Face::Back), ResString(1193));
    }

    // An assignment replaces the design and says that everything changed; a
    // copy has signals of its own.
    void assignmentSignalsEverythingCopiesAreSeparate()
    {
        LabelDocument d;
        // Attached before the assignment, so the counts below also show that d keeps its signal
        // object when its contents are replaced.
        Spies spies(d);
        LabelDocument other;
        prepare(other);
        LabelDocument copy(other);
        QVERIFY(copy.signalSource() != other.signalSource());
        d = copy;
        QCOMPARE(d.textCount(Face::Disk), 2);
        QCOMPARE(spies.face.size(), FaceCount);
        QCOMPARE(spies.spine.size(), 1);
        QCOMPARE(spies.sheet.size(), 1);
        spies.clear();
        // Made after the assignment, this must reach neither the spies on d nor d's own rotation
        // count.
        copy.setRotCount(Face::Front, 1); // the copy's own signals
        QCOMPARE(spies.total(), 0);
        QCOMPARE(d.rotCount(Face::Front), 0);
    }

    // A consumer without any window hears of a text change on the document,
    // and reads the new text when it does.
    void aConsumerSeesATextChange()
    {
        LabelDocument doc;
        doc.setTexts(Face::Front, {TextItem(), text(QStringLiteral("before"))});
        QSignalSpy spy(doc.signalSource(), &DocumentSignals::faceChanged);
        QString seen;
        // Declared after doc and seen, which the lambda uses by reference, so it is destroyed
        // first and its connection ends while both still exist.
        QObject consumer;
        QObject::connect(doc.signalSource(), &DocumentSignals::faceChanged, &consumer,
                         [&seen, &doc](Face face) {
                             // Index 1 exists only when the face has an object. The assignment
                             // further down signals faces whose lists are empty, where reading it
                             // would run past the end.
                             if (doc.textCount(face) > 0)
                                 seen = doc.texts(face)[1].Text.trimmed();
                         });
        doc.setText(Face::Front, 1, text(QStringLiteral("after")));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<Face>(), Face::Front);
        // The lambda runs inside setText(), so this holds only if the new text is stored before
        // the signal goes out.
        QCOMPARE(seen, QStringLiteral("after"));
        // A new design put in its place keeps the consumer connected and tells it so.
        spy.clear();
        doc = LabelDocument();
        QCOMPARE(spy.size(), FaceCount);
        QVERIFY(doc.texts(Face::Front).isEmpty());
    }
};

QTEST_MAIN(DocumentSignalsTest)
#include "tst_document_signals.moc"

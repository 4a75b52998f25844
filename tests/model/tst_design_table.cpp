#include "model/ControlStateFile.h"
#include "model/DesignStates.h"
#include "model/DesignTable.h"
#include "model/LabelDocument.h"

#include <QSet>
#include <QtTest>

using namespace project;

namespace {

QString keyOf(const DesignRow &r) { return r.control + QLatin1Char('.') + propertyName(r.property); }

// A value of one property as text, so that rows of every property compare
// alike.
QString textOf(StateProperty p, const StateAssignment &a)
{
    switch (p) {
    case StateProperty::Value:
    case StateProperty::FontSize: return QString::number(a.number);
    case StateProperty::BackColor:
    case StateProperty::ForeColor: return QString::number(a.color);
    case StateProperty::Enabled:
    case StateProperty::FontBold:
    case StateProperty::FontStrikethru:
    case StateProperty::FontUnderline:
    case StateProperty::FontItalic: return a.flag ? QStringLiteral("true") : QStringLiteral("false");
    case StateProperty::Text:
    case StateProperty::Tag:
    case StateProperty::FontName: return a.text;
    }
    return QString();
}

// The value the row reads from a document, as text.
QString valueText(const DesignRow &r, const LabelDocument &d)
{
    StateAssignment a;
    a.property = r.property;
    r.get(d, a);
    return textOf(r.property, a);
}

// A value for the row that a new document does not hold.
StateAssignment otherValue(const DesignRow &r, const LabelDocument &fresh)
{
    StateAssignment a;
    a.property = r.property;
    r.get(fresh, a);
    switch (r.property) {
    case StateProperty::Value:
        // A check box's 0..2 (2 is no box's starting value), or another cut
        // within the cuts' range.
        a.number = r.kind == ControlKind::CheckBox ? 2 : (a.number + 1234) % SpineDesign::CutRange;
        break;
    case StateProperty::FontSize: a.number += 7; break;
    case StateProperty::BackColor:
    case StateProperty::ForeColor: a.color ^= 0x123456; break;
    case StateProperty::Enabled:
    case StateProperty::FontBold:
    case StateProperty::FontStrikethru:
    case StateProperty::FontUnderline:
    case StateProperty::FontItalic: a.flag = !a.flag; break;
    case StateProperty::Text:
    case StateProperty::Tag:
    case StateProperty::FontName: a.text += QStringLiteral(" \u00e9 other"); break;
    }
    return a;
}

} // namespace

class DesignTableTest : public QObject {
    Q_OBJECT
private slots:
    void rowsNameControlsOfTheFile()
    {
        QSet<QString> keys;
        QSet<QString> fileKeys;
        for (const ControlRow &row : ControlStateTable())
            if (row.arrayIndex < 0)
                for (StateProperty p : propertiesOf(row.kind))
                    fileKeys.insert(row.name + QLatin1Char('.') + propertyName(p));
        QVERIFY(!DesignTable().isEmpty());
        for (const DesignRow &r : DesignTable()) {
            const QString key = keyOf(r);
            QVERIFY2(!keys.contains(key), qPrintable(key + QStringLiteral(" has two rows")));
            keys.insert(key);
            QVERIFY2(fileKeys.contains(key), qPrintable(key + QStringLiteral(" is not a key of the file")));
            QVERIFY2(r.get, qPrintable(key));
            QVERIFY2(r.written || r.read, qPrintable(key));
            QVERIFY2(!r.read || r.set, qPrintable(key));
            QCOMPARE(designRowOf(r.control, r.kind, r.property), &r);
        }
        // A control of the same name but another kind, and an element of a
        // control array, are not the design's.
        QCOMPARE(designRowOf(QStringLiteral("Check1"), ControlKind::Slider, StateProperty::Value), nullptr);
        QCOMPARE(designRowOf(ControlRow{QStringLiteral("Picture3"), ControlKind::PictureBox, 0},
                             StateProperty::BackColor),
                 nullptr);
    }

    void everyRowRoundTrips_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < DesignTable().size(); ++i)
            if (DesignTable()[i].read)
                QTest::newRow(qPrintable(keyOf(DesignTable()[i]))) << i;
    }

    void everyRowRoundTrips()
    {
        QFETCH(int, index);
        const DesignRow &r = DesignTable()[index];
        const LabelDocument fresh;
        const StateAssignment a = otherValue(r, fresh);
        QVERIFY(textOf(r.property, a) != valueText(r, fresh));
        // What the row puts into the document is what it reads back.
        LabelDocument d;
        r.set(d, a, {});
        QCOMPARE(valueText(r, d), textOf(r.property, a));
        // Through the file's own bytes too, when a save writes the row: the
        // control's snapshot takes the design's value, and opening the file
        // into a new document gives the same value.
        if (r.written) {
            QVector<ControlSnapshot> snapshots;
            for (const ControlRow &row : ControlStateTable())
                if (row.name == r.control && row.arrayIndex < 0) {
                    ControlSnapshot snapshot;
                    snapshot.name = row.name;
                    snapshot.kind = row.kind;
                    snapshot.fontSize = 8; // a picture box's font as a window has it
                    snapshots.append(snapshot);
                }
            QCOMPARE(snapshots.size(), 1);
            overlayDesignValues(snapshots, d);
            const auto pairs = parseControlState(writeControlState(snapshots, QLatin1Char('.')));
            QVERIFY(pairs);
            const auto assignments = resolveControlState(ControlStateTable(), *pairs);
            QVERIFY(assignments);
            LabelDocument opened;
            applyDesignStates(*assignments, opened);
            QCOMPARE(valueText(r, opened), valueText(r, d));
        }
    }

    void readsFollowTheTable()
    {
        // designReads() is true for exactly the rows read, and applying any
        // other key of the file leaves a design unchanged.
        int reads = 0;
        for (const ControlRow &row : ControlStateTable()) {
            for (StateProperty p : propertiesOf(row.kind)) {
                const DesignRow *r = designRowOf(row, p);
                QCOMPARE(designReads(row, p), r && r->read);
                reads += designReads(row, p) ? 1 : 0;
            }
        }
        int readRows = 0;
        for (const DesignRow &r : DesignTable())
            readRows += r.read ? 1 : 0;
        QCOMPARE(reads, readRows);
    }
};

QTEST_GUILESS_MAIN(DesignTableTest)
#include "tst_design_table.moc"

// Number texts of the label geometry: reading, the two masks, the unit
// conversion, in a point locale and in a comma locale.
#include "model/Decimal.h"
#include "model/LabelGeometry.h"
#include "TestSupport.h"

#include <QtTest>

namespace {
// The locales the tests run in; "." texts in the tables are turned into the
// locale's separator.
using testsupport::commaLocale;
using testsupport::localeDecimals;
using testsupport::pointLocale;
} // namespace

// Follows a number text from LocalDecimal and ReadNumber through the two formatters and
// ConvertUnitText up to LabelGeometry, which applies them to its fields. The tests steer the code
// through the default QLocale, which is global to the process.
class TestDecimal : public QObject {
    Q_OBJECT
private:
    // Any name other than "comma" selects the point locale, so a misspelt one would quietly repeat
    // the point rows.
    static void useLocale(const QByteArray &which)
    {
        QLocale::setDefault(which == "comma" ? commaLocale() : pointLocale());
    }

private slots:
    // Qt Test calls this after each data row, even a failed one, so a comma locale cannot leak
    // into the next test.
    void cleanup() { QLocale::setDefault(pointLocale()); }

    void localDecimal_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out"); // "." = the locale's separator
        // Every case is listed once per locale, and the locale's name leads the row name to keep
        // the two apart.
        for (const char *l : {"point", "comma"}) {
            const QByteArray L(l);
            QTest::newRow(L + " comma") << L << "6,5" << "6.5";
            QTest::newRow(L + " point") << L << "6.5" << "6.5";
            // Comma and point both turn into the locale's separator, and neither is taken for a
            // thousands mark. The result has two separators, which readNumber shows being refused.
            QTest::newRow(L + " group") << L << "1,234.5" << "1.234.5";
            QTest::newRow(L + " empty") << L << "" << "";
            QTest::newRow(L + " other") << L << "a-b c" << "a-b c";
        }
    }
    void localDecimal()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, in);
        QFETCH(QString, out);
        useLocale(locale);
        QCOMPARE(LocalDecimal(in), localeDecimals(out));
    }

    void readNumber_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        for (const char *l : {"point", "comma"}) {
            const QByteArray L(l);
            QTest::newRow(L + " int") << L << "121" << true << 121.0;
            QTest::newRow(L + " comma") << L << "6,5" << true << 6.5;
            QTest::newRow(L + " point") << L << "6.5" << true << 6.5;
            // The form without a leading zero must be readable, because FormatInches writes it:
            // .25591.
            QTest::newRow(L + " no lead") << L << ".25591" << true << 0.25591;
            QTest::newRow(L + " negative") << L << "-.5" << true << -0.5;
            QTest::newRow(L + " two seps") << L << "1.2.3" << false << 0.0;
            QTest::newRow(L + " group") << L << "1,234.5" << false << 0.0;
            QTest::newRow(L + " empty") << L << "" << false << 0.0;
            QTest::newRow(L + " blank") << L << " " << false << 0.0;
            QTest::newRow(L + " sep only") << L << "." << false << 0.0;
            QTest::newRow(L + " minus only") << L << "-" << false << 0.0;
            QTest::newRow(L + " letters") << L << "abc" << false << 0.0;
            // "inf" and "nan" are texts that Qt's own number parsing accepts, so they need
            // refusing explicitly.
            QTest::newRow(L + " inf") << L << "inf" << false << 0.0;
            QTest::newRow(L + " nan") << L << "nan" << false << 0.0;
        }
    }
    void readNumber()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        useLocale(locale);
        // A value that no row expects, so the last check can tell an untouched variable from one
        // set to 0.
        double v = -7;
        QCOMPARE(ReadNumber(text, v), ok);
        if (ok)
            QCOMPARE(v, value);
        else
            QCOMPARE(v, -7.0); // left alone
    }

    // Millimetres keep at most two decimals and drop trailing zeros; inches keep all five. Both
    // leave out a leading zero, and what rounds to nothing is a plain "0" in either mask.
    void masks_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<bool>("mm");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        for (const char *l : {"point", "comma"}) {
            const QByteArray L(l);
            // This is what .25591 inch gives, times 25.4. Two decimals hide the error left by
            // rounding to five places, so 6.5 comes back; the next two rows do the same for 121
            // and 138.
            QTest::newRow(L + " mm 6.500114") << L << true << 6.500114 << "6.5";
            QTest::newRow(L + " mm 121.000012") << L << true << 121.000012 << "121";
            QTest::newRow(L + " mm 137.999978") << L << true << 137.999978 << "138";
            QTest::newRow(L + " mm 0.0254") << L << true << 0.0254 << ".03";
            QTest::newRow(L + " mm 0") << L << true << 0.0 << "0";
            QTest::newRow(L + " mm tiny") << L << true << 0.0001 << "0";
            // Rounds to zero, and the minus sign must go with it.
            QTest::newRow(L + " mm tiny negative") << L << true << -0.001 << "0";
            QTest::newRow(L + " mm negative") << L << true << -0.5 << "-.5";
            QTest::newRow(L + " mm thousands") << L << true << 12345.5 << "12345.5";
            QTest::newRow(L + " in 4.7637795") << L << false << 4.7637795 << "4.76378";
            QTest::newRow(L + " in 0.2559055") << L << false << 0.2559055 << ".25591";
            QTest::newRow(L + " in 0") << L << false << 0.0 << "0";
            QTest::newRow(L + " in tiny negative") << L << false << -0.000001 << "0";
            QTest::newRow(L + " in negative") << L << false << -0.25 << "-.25000";
            QTest::newRow(L + " in thousands") << L << false << 1234.0 << "1234.00000";
        }
    }
    void masks()
    {
        QFETCH(QByteArray, locale);
        QFETCH(bool, mm);
        QFETCH(double, value);
        QFETCH(QString, text);
        useLocale(locale);
        QCOMPARE(mm ? FormatMillimetres(value) : FormatInches(value), localeDecimals(text));
    }

    // The built-in values there and back.
    void conversionTable_data()
    {
        // For 121: 121 / 25.4 is written as 4.76378, and 4.76378 * 25.4 = 121.000012 is written as
        // 121.
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("mm");
        QTest::addColumn<QString>("inch");
        QTest::addColumn<QString>("back");
        for (const char *l : {"point", "comma"}) {
            const QByteArray L(l);
            QTest::newRow(L + " 0") << L << "0" << "0" << "0";
            QTest::newRow(L + " 121") << L << "121" << "4.76378" << "121";
            QTest::newRow(L + " 120") << L << "120" << "4.72441" << "120";
            QTest::newRow(L + " 118") << L << "118" << "4.64567" << "118";
            QTest::newRow(L + " 138") << L << "138" << "5.43307" << "138";
            QTest::newRow(L + " 117") << L << "117" << "4.60630" << "117";
            QTest::newRow(L + " 6,5") << L << "6,5" << ".25591" << "6.5";
            QTest::newRow(L + " 6.5") << L << "6.5" << ".25591" << "6.5";
            // Conversion takes an empty text as 0, although ReadNumber refuses it.
            QTest::newRow(L + " empty") << L << "" << "0" << "0";
            QTest::newRow(L + " 1000") << L << "1000" << "39.37008" << "1000";
            // 0.0001 mm is about 0.000004 inch, below the fifth decimal, so the value is lost and
            // comes back as 0.
            QTest::newRow(L + " tiny") << L << ".0001" << "0" << "0";
        }
    }
    void conversionTable()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, mm);
        QFETCH(QString, inch);
        QFETCH(QString, back);
        useLocale(locale);
        QString there, again;
        QVERIFY(ConvertUnitText(mm, false, there));
        QCOMPARE(there, localeDecimals(inch));
        // Reads the very text that the first call wrote, so in the comma locale the separator it
        // must understand is a comma.
        QVERIFY(ConvertUnitText(there, true, again));
        QCOMPARE(again, localeDecimals(back));
    }

    void inchesToMillimetres_data()
    {
        QTest::addColumn<QString>("inch");
        QTest::addColumn<QString>("mm");
        QTest::newRow("one inch") << "1" << "25.4";
        // 0.0001 inch is 0.00254 mm, which two decimals round to 0.
        QTest::newRow("0.0001 inch") << "0.0001" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("negative") << "-1" << "-25.4";
    }
    void inchesToMillimetres()
    {
        QFETCH(QString, inch);
        QFETCH(QString, mm);
        for (const QLocale &l : {pointLocale(), commaLocale()}) {
            QLocale::setDefault(l);
            QString out;
            QVERIFY(ConvertUnitText(inch, true, out));
            QCOMPARE(out, localeDecimals(mm));
        }
    }

    // A refused conversion must leave the output text alone. 1e400 looks like a number but is
    // beyond the range of a double.
    void conversionRefusesNonNumbers()
    {
        for (const QString &t : {QStringLiteral("abc"), QStringLiteral("1.2.3"), QStringLiteral("1e400")}) {
            QString out = QStringLiteral("unchanged");
            QVERIFY2(!ConvertUnitText(t, false, out), qPrintable(t));
            QCOMPARE(out, QStringLiteral("unchanged"));
        }
        // A number so large that it overflows in millimetres.
        QString out;
        // 1e308 still fits a double; times 25.4 it does not, so the result has to be checked as
        // well as the input.
        QVERIFY(!ConvertUnitText(QStringLiteral("1e308"), true, out));
    }

    // The whole geometry: Inch then Millimeter gives the built-in texts back,
    // the comma of the spines in the locale's form.
    void geometryRoundTrip()
    {
        for (const QLocale &l : {pointLocale(), commaLocale()}) {
            QLocale::setDefault(l);
            // A new object per locale starts with the built-in texts in millimetres.
            LabelGeometry g;
            QVERIFY(g.setUnitMm(false));
            QVERIFY(!g.unitIsMm());
            QCOMPARE(g.text(LabelGeometry::FrontWidth), localeDecimals("4.76378"));
            QCOMPARE(g.text(LabelGeometry::LeftSideWidth), localeDecimals(".25591"));
            // There are 1440 twips to the inch. The millimetre factor checked below is the rounded
            // 56.7, where 1440 / 25.4 would be about 56.693.
            QCOMPARE(g.twipsPerUnit(), 1440.0f);
            QVERIFY(g.setUnitMm(true));
            for (int f = 0; f < LabelGeometry::FieldCount; ++f) {
                const auto field = LabelGeometry::Field(f);
                // The built-in texts may hold a comma, as in "6,5". It is turned into a point
                // first because localeDecimals starts from points.
                QCOMPARE(g.text(field), localeDecimals(LabelGeometry::builtinText(field).replace(u',', u'.')));
            }
            QCOMPARE(g.twipsPerUnit(), 56.7f);
        }
    }

    // A change of unit is all or nothing: one text that is no number keeps the unit and every text
    // as they were, and no signal is sent.
    void geometryUnitChangeRefused()
    {
        LabelGeometry g;
        QSignalSpy unitSpy(&g, &LabelGeometry::unitChanged);
        g.setText(LabelGeometry::BackWidth, QStringLiteral("abc"));
        g.setText(LabelGeometry::FrontOffsetV, QStringLiteral("1.2.3"));
        // Starts on a field whose text is valid, so a call that never set it would be noticed.
        LabelGeometry::Field bad = LabelGeometry::DiskSize;
        QVERIFY(!g.setUnitMm(false, &bad));
        // The first in the order of the boxes: Text4 comes before Text15.
        QCOMPARE(bad, LabelGeometry::FrontOffsetV);
        QVERIFY(g.unitIsMm());
        QCOMPARE(g.text(LabelGeometry::FrontWidth), QStringLiteral("121"));
        QCOMPARE(unitSpy.count(), 0);
        // Selecting the unit already selected converts nothing.
        QVERIFY(g.setUnitMm(true));
        QCOMPARE(g.text(LabelGeometry::BackWidth), QStringLiteral("abc"));
    }

    // Sizes must be numbers above 0 and at most 1000 mm, while offsets may be negative or empty.
    // isNumber and problem are separate answers: an empty offset is no number, yet no problem.
    void geometryValuesAndProblems_data()
    {
        QTest::addColumn<bool>("mm");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<int>("problem");
        using G = LabelGeometry;
        using P = LabelGeometry::Problem;
        QTest::newRow("spine comma") << true << int(G::LeftSideWidth) << "6,5" << true << int(P::None);
        QTest::newRow("size letters") << true << int(G::FrontWidth) << "abc" << false << int(P::NotNumber);
        QTest::newRow("size empty") << true << int(G::FrontWidth) << "" << false << int(P::NotNumber);
        QTest::newRow("size zero") << true << int(G::FrontWidth) << "0" << true << int(P::NotPositive);
        QTest::newRow("size negative") << true << int(G::DiskSize) << "-3" << true << int(P::NotPositive);
        QTest::newRow("size 1000 mm") << true << int(G::BackWidth) << "1000" << true << int(P::None);
        QTest::newRow("size 1000.1 mm") << true << int(G::BackWidth) << "1000.1" << true << int(P::TooLarge);
        QTest::newRow("size 39 in") << false << int(G::BackWidth) << "39" << true << int(P::None);
        // The limit is a length, not a bare number: 39 inches are 990.6 mm and pass, 40 are 1016
        // mm and do not.
        QTest::newRow("size 40 in") << false << int(G::BackWidth) << "40" << true << int(P::TooLarge);
        QTest::newRow("offset empty") << true << int(G::DiskOffsetH) << "" << false << int(P::None);
        QTest::newRow("offset negative") << true << int(G::DiskOffsetH) << "-2" << true << int(P::None);
        QTest::newRow("offset two seps") << true << int(G::DiskOffsetH) << "1,2.5" << false << int(P::NotNumber);
    }
    void geometryValuesAndProblems()
    {
        QFETCH(bool, mm);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(int, problem);
        LabelGeometry g;
        // Sets the unit through assign, because setUnitMm would convert the texts. The field under
        // test gets its own text afterwards.
        g.assign(mm, g.texts());
        const auto f = LabelGeometry::Field(field);
        g.setText(f, text);
        // Unlike ReadNumber, value() must overwrite v with 0 when the text is no number; starting
        // at -1 makes that visible.
        double v = -1;
        QCOMPARE(g.value(f, v), isNumber);
        if (!isNumber)
            QCOMPARE(v, 0.0);
        QCOMPARE(int(g.problem(f)), problem);
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"

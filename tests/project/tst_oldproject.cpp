// A project written by an earlier build of the program (tests/data/project/
// designed.swp: pictures on three faces, texts with fonts and a shadow, flips,
// options, spine texts with their font and colours, cut sliders, background
// colours) opens to the design it was saved with, and saving it again gives
// the same archive.

#include "RawZip.h"
#include "Sandbox.h"
#include "TestSupport.h"

#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "model/AppState.h"
#include "model/LabelDocument.h"
#include "model/SharedProcs.h"
#include "model/ProjectMembers.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <memory>

namespace {

using testsupport::archiveEntries;

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The information text without its version line, which names the build.
QByteArray withoutVersionLine(QByteArray info)
{
    const qsizetype at = info.indexOf("Current Version = ");
    if (at < 0)
        return info;
    const qsizetype start = info.lastIndexOf('\n', at) + 1;
    const qsizetype end = info.indexOf('\n', at);
    return info.remove(start, (end < 0 ? info.size() : end + 1) - start);
}

// Where two control-state files part: the first line that differs, with the
// line before it (its key). A picture box's font size is read back in whole
// points, so 8.25 written before comes back as 8: that alone is no difference.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype i = 0; i < qMin(la.size(), lb.size()); ++i) {
        if (la[i] == lb[i])
            continue;
        bool wholeA = false, wholeB = false;
        const double before = la[i].trimmed().toDouble(&wholeA);
        const int after = lb[i].trimmed().toInt(&wholeB);
        if (i > 0 && la[i - 1].trimmed().endsWith(".FontSize") && wholeA && wholeB && qAbs(before - after) < 1)
            continue;
        return QStringLiteral(": line %1 after \"%2\": \"%3\" became \"%4\"")
                .arg(i + 1)
                .arg(QString::fromLatin1(i > 0 ? la[i - 1].trimmed() : QByteArray()),
                     QString::fromLatin1(la[i].trimmed()), QString::fromLatin1(lb[i].trimmed()));
    }
    if (la.size() != lb.size())
        return QStringLiteral(": %1 lines became %2").arg(la.size()).arg(lb.size());
    return QString();
}

} // namespace

class OldProjectTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app;
    QString m_fixture;

    std::unique_ptr<Form2> openFixture()
    {
        ResetDoc();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        auto w = std::make_unique<Form2>();
        InstallSubsystems(*w);
        // As on the machine that wrote it: no scanner.
        w->twainAvailable = [] { return false; };
        w->Form_Load(QString());
        App().ProjectToOpen = m_fixture;
        w->Command60_Click();
        return w;
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid());
        // The font the writing program gave the controls without one of their own.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8.25);
        QApplication::setFont(font);
        QVERIFY(testsupport::copyBuiltTemplate(m_app->path()));
        m_fixture = qEnvironmentVariable("SW_SOURCE_DIR") + QStringLiteral("/tests/data/project/designed.swp");
        QVERIFY2(QFile::exists(m_fixture), qPrintable(m_fixture));
    }

    void cleanup() { seam::setAnswerer({}); }

    void opensAsDesigned()
    {
        QStringList messages;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            messages.append(q.kind + QLatin1Char(' ') + q.text);
            return int(seam::vbOK);
        });
        auto w = openFixture();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));

        const LabelDocument &d = Doc();
        const int counts[FaceCount] = {1, 2, 1, 1};
        for (int f = 0; f < FaceCount; ++f)
            QCOMPARE(d.textCount(f), counts[f]);
        const TextItem &shadowed = d.Texts[FaceFront][1];
        QCOMPARE(shadowed.Text.trimmed(), QStringLiteral("Café Ölmühle"));
        QCOMPARE(shadowed.FontName.trimmed(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(shadowed.FontSize, 24.0f);
        QCOMPARE(shadowed.FontBold, VbTrue);
        QCOMPARE(shadowed.ShadowOn, VbTrue);
        QCOMPARE(shadowed.ShadowDir, std::int16_t(3));
        QCOMPARE(shadowed.ShadowColor, OleColor(0x00808080));
        QCOMPARE(shadowed.ShadowDist, 40);
        QCOMPARE(d.Texts[FaceFront][2].Text.trimmed(), QStringLiteral("line one\r\nline two"));
        QCOMPARE(d.Texts[FaceBack][1].Text.trimmed(), QStringLiteral("Back — € 10"));
        QCOMPARE(d.Texts[FaceBack][1].FontItalic, VbTrue);
        QCOMPARE(d.Texts[FaceDisk][1].X1, 2500.0f);
        QCOMPARE(d.DiskBackColor, OleColor(0x0000E0FF));
        for (int f = 0; f < FaceCount; ++f)
            QCOMPARE(int(d.SelText[f]), 0);

        QCOMPARE(tagOf(w->faces[FaceFront].nameBox), QStringLiteral("front photo.jpg"));
        QCOMPARE(tagOf(w->faces[FaceDisk].nameBox), QStringLiteral("disc.png"));
        QCOMPARE(tagOf(w->faces[FaceBack].nameBox), QStringLiteral("back.bmp"));
        QCOMPARE(tagOf(w->faces[FaceInner].nameBox), QStringLiteral("Unknow"));
        QCOMPARE(w->faces[FaceInner].view->BackColor(), OleColor(0x00FFE0C0));
        QVERIFY(!w->Check10->isChecked());
        QVERIFY(!w->Check9->isChecked());
        QVERIFY(w->Check5->isChecked());
        QVERIFY(w->Check3->isChecked());
        QCOMPARE(w->Text1->text(), QStringLiteral("Left side — Ü")); // the link copies the left text
        QCOMPARE(w->Text2->text(), QStringLiteral("Left side — Ü"));
        QCOMPARE(w->Slider1->value(), 650);
        QCOMPARE(w->Slider2->value(), 3900);
        QCOMPARE(w->Picture7->surface().ForeColor, OleColor(0x00006600));
        QCOMPARE(w->Picture7->surface().BackColor, OleColor(0x00CCFFFF));
        QCOMPARE(w->Picture7->surface().Font.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(w->Picture7->surface().Font.bold());

        // The pictures are the bytes the project carries.
        for (const auto &e : archiveEntries(m_fixture))
            if (e.first.endsWith(QStringLiteral(".bmp")))
                QCOMPARE(bytesOf(GetTempDir() + e.first), e.second);
    }

    // Saved again, the archive holds the same entries with the same bytes
    // (the information text apart from the version that wrote it, the control
// states apart from font sizes that are read back in whole points).
    void savesTheSameArchive()
    {
        seam::setAnswerer([](const seam::Question &) -> QVariant { return int(seam::vbOK); });
        auto w = openFixture();
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString again = out.filePath(QStringLiteral("again.swp"));
        QString why;
        QVERIFY2(w->WriteProjectArchive(again, project::referenceSaveStamp(), &why), qPrintable(why));
        const auto before = archiveEntries(m_fixture);
        const auto after = archiveEntries(again);
        QVERIFY(!before.isEmpty());
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].first, before[i].first);
            if (before[i].first == project::infoTextFileName())
                QCOMPARE(withoutVersionLine(after[i].second), withoutVersionLine(before[i].second));
            else if (before[i].first == project::controlStateFileName()) {
                const QString diff = firstDifference(before[i].second, after[i].second);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            } else
                QVERIFY2(after[i].second == before[i].second, qPrintable(before[i].first));
        }
    }
};

SW_TEST_MAIN(OldProjectTest)
#include "tst_oldproject.moc"

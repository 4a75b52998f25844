// Every caption of every window fits its control: in English and Italian, at
// the default font and with the application font a quarter larger, in the
// families the program depends on (DejaVu Sans, the desktop's default here,
// and Liberation Sans). A caption is the text of a label, a button (push
// button, check box, radio button), a group box's title, a tab or a list's
// column header; it fits when the style's text area of the control is at
// least as wide as the text (and, for a word-wrapped label, as tall as the
// wrapped text), and the control lies on none of its shown neighbours. Every
// shown control (button, label, group box, tab bar, text box, list, slider)
// lies whole inside its parent, inside a group box's frame, so that none is
// cut off, a check box without a caption included.

#include "Sandbox.h"
#include "model/AppState.h"

#include "app/Form2.h"
#include "app/frmSplash.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/FontColorDialog.h"
#include "dialogs/HelpWindow.h"
#include "model/SharedProcs.h"
#include "editing/Form3.h"
#include "editing/Form4.h"
#include "editing/Form6.h"
#include "editing/ScanDialog.h"
#include "printing/Form1.h"
#include "model/FaceControlTable.h"
#include "model/LabelGeometry.h"
#include "model/Strings.h"
#include "setup/SetupDialog.h"
#include "tracklist/CDDB.h"
#include "tracklist/CDDB1.h"
#include "tracklist/CDDB2.h"
#include "tracklist/Form5.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

void setLanguageSetting(bool italian)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmarsh"), QStringLiteral("Sleevewright"));
    s.setValue(QStringLiteral("Language"), italian ? QStringLiteral("Italian") : QStringLiteral("English"));
    s.sync();
}

QString plain(QString text)
{
    // "&&" shows one ampersand; a single one marks the mnemonic and takes no room.
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

// The widest line of `text` in `fm`.
int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// A control's name in a report: its object name, else its class in its parent.
QString nameOf(const QWidget *c)
{
    if (!c->objectName().isEmpty())
        return c->objectName();
    const QString cls = QString::fromLatin1(c->metaObject()->className());
    return c->parentWidget() ? nameOf(c->parentWidget()) + QStringLiteral("'s ") + cls : cls;
}

// What does not fit in `c`, or an empty text.
QString misfit(QWidget *c)
{
    const QFontMetrics fm = c->fontMetrics();
    QStyle *style = c->style();
    const auto report = [c](const QString &text, int need, int have) {
        return QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(nameOf(c), text).arg(need).arg(have);
    };
    if (auto *l = qobject_cast<QLabel *>(c)) {
        if (l->text().isEmpty() || l->pixmap().cacheKey() != 0 || l->movie())
            return QString();
        QString text = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))
                           ? QString()
                           : l->text();
        if (text.isEmpty())
            return QString();
        if (l->buddy())
            text = plain(text);
        const int margin = l->margin() * 2 + std::max(l->indent(), 0);
        const QRect room = l->contentsRect().adjusted(0, 0, -margin, -l->margin() * 2);
        if (l->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
            if (need.width() > room.width() || need.height() > room.height())
                return report(text, need.height(), room.height()) + QStringLiteral(" (height, wrapped)");
            return QString();
        }
        const int need = widest(fm, text);
        if (need > room.width())
            return report(text, need, room.width());
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        if (lines * fm.height() > room.height() + lines) // a pixel per line of leading slack
            return report(text, lines * fm.height(), room.height()) + QStringLiteral(" (height)");
        return QString();
    }
    if (auto *b = qobject_cast<QAbstractButton *>(c)) {
        if (b->text().isEmpty())
            return QString();
        const QString text = plain(b->text());
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QStyle::SubElement area = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(b))
            area = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(b))
            area = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton *>(b))
            return QString(); // tool buttons and the like show icons here
        const QRect areaRect = style->subElementRect(area, &opt, b);
        int room = areaRect.width();
        if (area == QStyle::SE_PushButtonContents) {
            // The label is drawn inside the bevel's own margin.
            room -= 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2;
            if (!b->icon().isNull())
                room -= b->iconSize().width() + 4;
        }
        if (b->property("wordWrap").toBool()) {
            // Broken at its spaces, the lines must fit across and one above the other.
            const QRect need = fm.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text);
            if (need.width() > room)
                return report(text, need.width(), room) + QStringLiteral(" (a word)");
            if (need.height() > areaRect.height())
                return report(text, need.height(), areaRect.height()) + QStringLiteral(" (height, wrapped)");
            return QString();
        }
        const int need = widest(fm, text);
        if (need > room)
            return report(text, need, room);
        if (fm.height() > b->height())
            return report(text, fm.height(), b->height()) + QStringLiteral(" (height)");
        return QString();
    }
    if (auto *g = qobject_cast<QGroupBox *>(c)) {
        if (g->title().isEmpty())
            return QString();
        const QString text = plain(g->title());
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        int need = label.right() + 1;
        if (label.left() < 0)
            need = g->width() - label.left();
        if (need > g->width())
            return report(text, need, g->width());
        return QString();
    }
    if (auto *h = qobject_cast<QHeaderView *>(c)) {
        // Each shown column's title in the room its section gives the label
        // (the header cuts a longer one short).
        if (h->orientation() != Qt::Horizontal || !h->model())
            return QString();
        QStringList out;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
            opt.section = i;
            opt.text = text;
            opt.orientation = Qt::Horizontal;
            opt.textAlignment = h->defaultAlignment();
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                opt.sortIndicator = h->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                   : QStyleOptionHeader::SortUp;
            const int room = style->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
            const int need = fm.horizontalAdvance(text);
            if (need > room)
                out << report(text, need, room) + QStringLiteral(" (column header)");
        }
        return out.join(QStringLiteral("; "));
    }
    if (auto *bar = qobject_cast<QTabBar *>(c)) {
        const int hspace = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        QStringList out;
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = plain(bar->tabText(i));
            const QRect r = bar->tabRect(i);
            const int need = fm.horizontalAdvance(text) + hspace;
            if (need > r.width())
                out << report(text, need, r.width());
            else if (r.right() >= bar->width() || r.left() < 0)
                out << report(text, r.right() + 1, bar->width()) + QStringLiteral(" (tab outside the bar)");
        }
        return out.join(QStringLiteral("; "));
    }
    return QString();
}

// Whether `c` is a control the user reads or works: a button (a check box
// without a caption too), a label with a text, a group box, a tab bar, a
// text box, a list, a slider. Drawing surfaces and plain containers are not.
bool isControl(QWidget *c)
{
    if (auto *l = qobject_cast<QLabel *>(c))
        return !l->text().isEmpty();
    return qobject_cast<QAbstractButton *>(c) || qobject_cast<QGroupBox *>(c) || qobject_cast<QTabBar *>(c)
           || qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractSpinBox *>(c)
           || qobject_cast<QAbstractSlider *>(c) || qobject_cast<QAbstractScrollArea *>(c);
}

// How the control `c` sticks out of its parent, or an empty text. Its parent
// clips it: a control must lie inside the parent's rectangle, and inside the
// frame of a group box. What a scrolled area shows is scrolled, not cut.
QString outside(QWidget *c)
{
    QWidget *parent = c->parentWidget();
    if (!parent || c->isWindow())
        return QString();
    for (QWidget *p = parent; p && p != c->window(); p = p->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return QString();
    QRect room = parent->rect();
    if (auto *g = qobject_cast<QGroupBox *>(parent)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        const QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
        // The frame's line is its own; the title above it is checked apart.
        room = QRect(QPoint(frame.left() + 1, 0), QPoint(frame.right() - 1, frame.bottom() - 1));
    }
    if (room.contains(c->geometry()))
        return QString();
    const QRect g = c->geometry();
    return QStringLiteral("%1 (%2,%3 %4x%5) sticks out of %6 (%7,%8 to %9,%10)")
        .arg(nameOf(c))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(nameOf(parent))
        .arg(room.left())
        .arg(room.top())
        .arg(room.right())
        .arg(room.bottom());
}

// The shown controls of `window` that stick out of their parents, whose
// captions do not fit or that lie on another control; `seen` collects the
// controls looked at.
void walk(QWidget *window, QStringList &misfits, QSet<QWidget *> &seen)
{
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *c : all) {
        if (!c->isVisible() || c->window() != window || seen.contains(c) || !isControl(c))
            continue;
        seen.insert(c);
        QString m = outside(c);
        const QString caption = misfit(c);
        if (!caption.isEmpty())
            m += (m.isEmpty() ? QString() : QStringLiteral("; ")) + caption;
        // A caption control lies on no shown sibling.
        if (QWidget *parent = c->parentWidget()) {
            for (QObject *o : parent->children()) {
                auto *sib = qobject_cast<QWidget *>(o);
                if (sib && sib != c && sib->isVisible() && !sib->isWindow() && sib->geometry().intersects(c->geometry()))
                    m += QStringLiteral("%1%2 overlaps %3").arg(m.isEmpty() ? QString() : QStringLiteral("; "),
                                                                 c->objectName(), sib->objectName());
            }
            // Nor on its group box's title.
            auto *g = qobject_cast<QGroupBox *>(parent);
            if (g && !g->title().isEmpty()) {
                QStyleOptionGroupBox opt;
                opt.initFrom(g);
                opt.text = g->title();
                opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                opt.textAlignment = g->alignment();
                const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
                if (c->geometry().intersects(title))
                    m += QStringLiteral("%1%2 lies on the title of %3").arg(m.isEmpty() ? QString() : QStringLiteral("; "),
                                                                          c->objectName(), g->objectName());
            }
        }
        if (!m.isEmpty())
            misfits << m;
    }
}

} // namespace

class CaptionsFitTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_appDir;
    QFont m_font;

    // Shows `w`, walks it (and each page of its tab bars), hides it.
    QStringList check(QWidget *w, int &looked)
    {
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return {QStringLiteral("%1 not shown").arg(w->objectName())};
        QStringList misfits;
        QSet<QWidget *> seen;
        walk(w, misfits, seen);
        if (qEnvironmentVariableIsSet("SW_SCREENSHOT"))
            w->grab().save(qEnvironmentVariable("SW_SCREENSHOT") + QString::fromLatin1(QTest::currentDataTag())
                           + QStringLiteral(".png"));
        for (QTabBar *bar : w->findChildren<QTabBar *>()) {
            if (!bar->isVisible())
                continue;
            const int was = bar->currentIndex();
            for (int i = 0; i < bar->count(); ++i) {
                bar->setCurrentIndex(i);
                QCoreApplication::processEvents();
                walk(w, misfits, seen);
                if (qEnvironmentVariableIsSet("SW_SCREENSHOT"))
                    w->grab().save(qEnvironmentVariable("SW_SCREENSHOT") + QString::fromLatin1(QTest::currentDataTag())
                                   + QString::number(i) + QStringLiteral(".png"));
            }
            bar->setCurrentIndex(was);
        }
        looked = int(seen.size());
        w->hide();
        misfits.removeDuplicates();
        return misfits;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_appDir.isValid());
        // The families the program depends on, which the rows below use.
        for (const char *family : {"DejaVu Sans", "Liberation Sans", "Liberation Serif"})
            QVERIFY2(QFontDatabase::families().contains(QString::fromLatin1(family)), family);
        m_font = QApplication::font();
        seam::setAnswerer([](const seam::Question &) { return QVariant(int(seam::vbOK)); });
        CDDB::drivesSource() = [] { return QStringList{QStringLiteral("/dev/cdrom")}; };
    }

    void cleanupTestCase()
    {
        seam::setAnswerer({});
        CDDB::drivesSource() = {};
    }

    void cleanup()
    {
        SetLangOffset(0);
        QApplication::setFont(m_font);
        Form3::unload();
        Form5::unload();
        Form6::unload();
        App() = AppState();
    }

    void everyCaptionFits_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("italian");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("family"); // empty: the desktop's default
        const QStringList windows{QStringLiteral("Form2"),  QStringLiteral("frmOptions"), QStringLiteral("Form3"),
                                  QStringLiteral("Form6"),  QStringLiteral("Form4"),      QStringLiteral("Form1"),
                                  QStringLiteral("Form5"),  QStringLiteral("CDDB"),       QStringLiteral("CDDB1"),
                                  QStringLiteral("CDDB2"),  QStringLiteral("splash"),     QStringLiteral("about"),
                                  QStringLiteral("ScanDialog"), QStringLiteral("FontColorDialog"),
                                  QStringLiteral("HelpWindow")};
        const std::pair<const char *, double> fonts[] = {{"", 1.0}, {"", 1.25}, {"Liberation Sans", 1.0}};
        for (const QString &w : windows)
            for (bool italian : {false, true})
                for (const auto &[family, scale] : fonts)
                    QTest::addRow("%s %s %d%%%s%s", qPrintable(w), italian ? "Italian" : "English", int(scale * 100),
                                  *family ? " " : "", family)
                        << w << italian << scale << QString::fromLatin1(family);
    }
    void everyCaptionFits()
    {
        QFETCH(QString, window);
        QFETCH(bool, italian);
        QFETCH(double, scale);
        QFETCH(QString, family);
        QFont font = m_font;
        if (!family.isEmpty())
            font.setFamily(family);
        font.setPointSizeF(m_font.pointSizeF() * scale);
        QApplication::setFont(font);
        setLanguageSetting(italian);
        SetLangOffset(italian ? 400 : 0);
        App() = AppState();
        App().AppFolder = m_appDir.path() + QLatin1Char('/');

        LabelGeometry geometry; // the setup dialog's; outlives it
        std::unique_ptr<QWidget> owned;
        QWidget *w = nullptr;
        if (window == QLatin1String("Form2")) {
            auto main = std::make_unique<Form2>();
            QVERIFY(main->Form_Load(QString()));
            QCOMPARE(LangOffset(), italian ? 400 : 0);
            owned = std::move(main);
        } else if (window == QLatin1String("frmOptions")) {
            owned = std::make_unique<frmOptions>(geometry, nullptr);
        } else if (window == QLatin1String("Form3")) {
            w = &Form3::instance();
        } else if (window == QLatin1String("Form6")) {
            w = &Form6::instance();
        } else if (window == QLatin1String("Form4")) {
            // As a quarter turn shows it.
            auto f = std::make_unique<Form4>();
            f->Label1->setText(ResString(1062));
            f->setWindowTitle(ResString(1063));
            owned = std::move(f);
        } else if (window == QLatin1String("Form1")) {
            w = Form1::instance(true);
        } else if (window == QLatin1String("Form5")) {
            w = &Form5::instance();
        } else if (window == QLatin1String("CDDB")) {
            owned = std::make_unique<CDDB>();
        } else if (window == QLatin1String("CDDB1")) {
            owned = std::make_unique<CDDB1>();
        } else if (window == QLatin1String("CDDB2")) {
            owned = std::make_unique<CDDB2>(QStringLiteral("freedb.example.org:80/~cddb/cddb.cgi"));
        } else if (window == QLatin1String("splash") || window == QLatin1String("about")) {
            auto s = std::make_unique<frmSplash>();
            s->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
            if (window == QLatin1String("about"))
                s->makeAbout();
            owned = std::move(s);
        } else if (window == QLatin1String("ScanDialog")) {
            twain::DeviceOptions o;
            o.device = QStringLiteral("test:0");
            o.minDpi = 1;
            o.maxDpi = 1200;
            o.defaultDpi = 75;
            o.modes = QStringList{QStringLiteral("Lineart"), QStringLiteral("Gray"), QStringLiteral("Color")};
            o.defaultMode = QStringLiteral("Gray");
            o.bedMm = QSizeF(215.9, 296.9);
            owned = std::make_unique<twain::ScanDialog>(o, QStringLiteral("Test scanner (test:0)"), 0u);
        } else if (window == QLatin1String("FontColorDialog")) {
            owned = std::make_unique<FontColorDialog>();
        } else if (window == QLatin1String("HelpWindow")) {
            // Its owner takes it along.
            owned = std::make_unique<QWidget>();
            w = HelpWindow::showPage(HelpPageFile(App().AppFolder, italian), owned.get());
        }
        if (owned && !w)
            w = owned.get();
        QVERIFY(w);
        // The window speaks the language asked for.
        if (!w->property("Tag").toString().isEmpty() && HasStringTableEntry(w->property("Tag").toString().toInt()))
            QCOMPARE(w->windowTitle().isEmpty(), false);

        int looked = 0;
        const QStringList misfits = check(w, looked);
        QVERIFY2(looked >= 1, qPrintable(QString::number(looked)));
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("\n  "))));
        if (window == QLatin1String("Form1"))
            delete Form1::instance(false);
    }

    // The main window makes each control of the face control table once, of
    // its role's class, captioned and placed as the table says.
    void faceControlsAsTheTableHasThem_data()
    {
        QTest::addColumn<Face>("face");
        const FaceArray<const char *> names = {"front inner", "front", "back", "disc"};
        for (Face f : AllFaces)
            QTest::newRow(names[f]) << f;
    }
    void faceControlsAsTheTableHasThem()
    {
        QFETCH(Face, face);
        SetLangOffset(0);
        setLanguageSetting(false);
        App() = AppState();
        App().AppFolder = m_appDir.path() + QLatin1Char('/');
        Form2 w;
        QVERIFY(w.Form_Load(QString()));
        const char *const pages[3] = {"Frame1", "Frame2", "Frame4"};
        QWidget *page = w.findChild<QWidget *>(QLatin1String(pages[faceTabPage(face)]));
        QVERIFY(page);
        for (int r = 0; r < FaceRoleCount; ++r) {
            const FaceRole role = FaceRole(r);
            const FaceControlRow &row = faceControl(face, role);
            const QString name = QLatin1String(row.name);
            const QList<QWidget *> found = w.findChildren<QWidget *>(name);
            QVERIFY2(found.size() == 1, qPrintable(name));
            QWidget *c = found.front();
            const char *cls = role == FaceRole::Source     ? "ImageControl"
                              : role == FaceRole::Shape    ? "SelectionShape"
                              : role == FaceRole::NameBox  ? "QWidget"
                              : role == FaceRole::UseImage ? "QCheckBox"
                              : row.kind == project::ControlKind::CommandButton ? "QPushButton"
                                                                                 : "PictureBox";
            QCOMPARE(QLatin1String(c->metaObject()->className()), QLatin1String(cls));
            if (row.onPage) {
                QCOMPARE(c->parentWidget(), page);
                const TwipsRect &p = row.place;
                QCOMPARE(c->geometry(), QRect(tw(p.x), tw(p.y), tw(p.w), tw(p.h)));
            } else if (role == FaceRole::Shape) {
                QCOMPARE(c->parentWidget(), w.faces[face].view);
            } else {
                QCOMPARE(c->parentWidget(), &w);
                QVERIFY2(c->isHidden(), qPrintable(name));
            }
            if (auto *b = qobject_cast<QAbstractButton *>(c)) {
                QCOMPARE(b->text(), row.letters ? QString::fromLatin1(row.letters) : ResString(row.caption));
                QCOMPARE(b->toolTip(), row.tooltip ? ResString(row.tooltip) : QString());
            }
        }
    }
};

SW_TEST_MAIN(CaptionsFitTest)
#include "tst_captionsfit.moc"

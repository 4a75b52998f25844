/*
 * One frameless window serves as the start splash and as the about window, and the role hangs on
 * whether Command1 is hidden. The constructor builds all widgets with both buttons hidden, so a
 * new window is a splash until makeAbout() is called. paintEvent() drives both roles: a splash
 * starts Timer1 there, while an about window reveals Command2 and queues the chime for the event
 * loop. Command2 starts the version check through wscHttp, and closing, done() and the destructor
 * each cancel it.
 */
#include "app/frmSplash.h"
#include "model/AppState.h"

#include "app/Form2.h"
#include "app/VersionCheck.h"
#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/Language.h"
#include "document/InternetState.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#ifdef SW_HAVE_MULTIMEDIA
#include <QSoundEffect>
#include <QUrl>
#endif

static void initSoundResources() { Q_INIT_RESOURCE(sounds); }

QByteArray AboutSoundBytes()
{
    initSoundResources();
    QFile f(QStringLiteral(":/sounds/101.wav"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString splashVersionText()
{
    // The .arg calls bind to the middle literal alone, so a percent sign in either resource string
    // is left as it is. With 2, 1 and 8 the middle part becomes " 2.1.8".
    return ResString(1053) + QStringLiteral(" %1.%2.%3").arg(SW_VERSION_MAJOR).arg(SW_VERSION_MINOR).arg(SW_VERSION_PATCH) +
           ResString(1064);
}

frmSplash::frmSplash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setTag(this, QString());
    // The window deletes itself once closed, so create it with new and do not use a plain pointer
    // to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    auto *lay = new QVBoxLayout(frame);
    imgLogo = new QLabel(frame);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    QPixmap logo(360, 120);
    logo.fill(QColor(0x20, 0x20, 0x30));
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xC0, 0xC0, 0xD0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(60, 60), 45, 45);
        p.setBrush(QColor(0x20, 0x20, 0x30));
        p.drawEllipse(QPointF(60, 60), 8, 8);
        p.setPen(QColor(0xF0, 0xF0, 0xF0));
        QFont f(QStringLiteral("DejaVu Sans"), 22, QFont::Bold);
        p.setFont(f);
        p.drawText(QRect(120, 0, 240, 120), Qt::AlignVCenter, QStringLiteral("Sleevewright"));
    }
    imgLogo->setPixmap(logo);
    imgLogo->installEventFilter(this);
    lay->addWidget(imgLogo);
    lblVersion = new QLabel(frame);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lay->addWidget(lblVersion);
    lblLicenseTo = new QLabel(frame);
    lblLicenseTo->setObjectName(QStringLiteral("lblLicenseTo"));
    setTag(lblLicenseTo, QStringLiteral("1051"));
    lay->addWidget(lblLicenseTo);
    Label2 = new QLabel(frame);
    Label2->setObjectName(QStringLiteral("Label2"));
    setTag(Label2, QStringLiteral("1052"));
    Label2->setWordWrap(true);
    lay->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    Command2 = new QPushButton(QStringLiteral("1135"), frame);
    Command2->setObjectName(QStringLiteral("Command2"));
    setTag(Command2, QStringLiteral("1135"));
    Command2->hide();
    Command1 = new QPushButton(QStringLiteral("1040"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    setTag(Command1, QStringLiteral("1040"));
    Command1->hide();
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    lay->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    frame->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    wscHttp = new versioncheck::Client(this);
    wscHttp->setObjectName(QStringLiteral("wscHttp"));
    connect(Command2, &QPushButton::clicked, this, &frmSplash::Command2_Click);

    lblVersion->setText(splashVersionText());
    // Comes last, since the tagged children must exist when the window is handed over.
    ApplyLanguage(this);
}

frmSplash::~frmSplash()
{
    // A request still in flight delivers nothing.
    wscHttp->cancel();
}

// isHidden() rather than !isVisible(): a child of a window not yet shown is never visible, but it
// counts as hidden only until show() is called on it. So the role is right before the first paint
// too.
bool frmSplash::splashRole() const { return Command1->isHidden(); }

void frmSplash::Timer1_Timer()
{
    // With a command line the main window's first paint closes the splash.
    const auto *main = qobject_cast<const Form2 *>(parentWidget());
    // A splash without a Form2 parent, such as the modal one in main(), has no main window to wait
    // for and closes here.
    if (!main || !main->startedWithCommandLine())
        close();
}

void frmSplash::makeAbout()
{
    // Changing the flags hides a window that is already on screen, which is why this has to come
    // before showing.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    Command1->show();
}

void frmSplash::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    if (splashRole()) {
        // Paints during the three seconds leave the running timer alone; restarting it would put
        // off the closing with each repaint.
        if (!Timer1->isActive())
            Timer1->start();
        return;
    }
    if (Command2->isHidden()) {
        Command2->show();
    } else {
        // A button that repaints itself (hover, focus, press) drags the
        // window's paint along for the area under it: that is no repaint of
        // the window and does not restart the chime.
        QRegion buttons;
        // The buttons sit inside the frame, so their corners are mapped to window coordinates, the
        // ones the event's region uses.
        for (const QPushButton *b : {Command1, Command2})
            if (b->isVisible())
                buttons += QRect(b->mapTo(this, QPoint(0, 0)), b->size());
        if ((e->region() - buttons).isEmpty())
            return;
    }
    // Every repaint starts the chime again, but from the event loop and at
    // most once per pass: starting it never repaints, so a burst of paints
    // cannot turn into a busy loop of restarts.
    if (!m_soundPending) {
        m_soundPending = true;
        QMetaObject::invokeMethod(this, &frmSplash::startAboutSound, Qt::QueuedConnection);
    }
}

bool frmSplash::soundAvailable() const
{
#ifdef SW_HAVE_MULTIMEDIA
    return !m_sound.isNull();
#else
    return false;
#endif
}

void frmSplash::startAboutSound()
{
    // Cleared before the early returns below, or one call on a hidden window would block every
    // later chime.
    m_soundPending = false;
    if (!isVisible())
        return;
    App().AboutSound = AboutSoundBytes();
    // Counts the attempt, whether or not a player can be set up afterwards.
    ++m_soundStarts;
#ifdef SW_HAVE_MULTIMEDIA
    if (App().AboutSound.isEmpty())
        return;
    if (!m_sound) {
        // QSoundEffect plays from a URL: lay the bytes into our temporary folder once.
        const QString dir = GetTempDir();
        if (dir.isEmpty())
            return;
        // The name is joined without a separator, so GetTempDir() has to end its path with one.
        const QString path = dir + QStringLiteral("about.wav");
        QFile f(path);
        if (f.size() != App().AboutSound.size()) {
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(App().AboutSound) != App().AboutSound.size())
                return;
            // Flushes the buffered bytes, so that the player finds the whole file.
            f.close();
        }
        m_sound = new QSoundEffect(this);
        m_sound->setSource(QUrl::fromLocalFile(path));
    }
    // Without a sound device this fails quietly.
    m_sound->stop();
    m_sound->play();
#endif
}

void frmSplash::Command2_Click()
{
    if (!InternetConnected() || App().InternetDetectOff) {
        seam::MsgBox(ResString(1137), seam::vbCritical, QString(), this);
        return;
    }
    versioncheck::LoadRemoteHost(App().AppFolder);
    wscHttp->start();
}

// close() arrives here, but done() can also be reached by itself, so both cancel the request.
// cancel() must therefore bear repeated calls, the destructor's included.
void frmSplash::closeEvent(QCloseEvent *e)
{
    wscHttp->cancel();
    QDialog::closeEvent(e);
}

void frmSplash::done(int r)
{
    wscHttp->cancel();
#ifdef SW_HAVE_MULTIMEDIA
    // Null until the first chime has set up the player.
    if (m_sound)
        m_sound->stop();
#endif
    QDialog::done(r);
}

// No key is passed on to QDialog, so Escape and Enter have no special meaning here. A focused
// button gets its keys first and only those it ignores arrive.
void frmSplash::keyPressEvent(QKeyEvent *) { close(); }
void frmSplash::mousePressEvent(QMouseEvent *) { close(); }

bool frmSplash::eventFilter(QObject *o, QEvent *e)
{
    // The frame has no member of its own and is known by its object name. Returning true stops the
    // press, which would otherwise travel up to mousePressEvent() and close the window a second
    // time.
    if (e->type() == QEvent::MouseButtonPress && (o == imgLogo || o->objectName() == QLatin1String("Frame1"))) {
        close();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

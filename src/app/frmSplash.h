#pragma once
// The splash and about window. Without its Close button it greets the start
// and closes itself after three seconds or on a click or key. With the Close
// button visible it is the about window: it plays a short chime and offers
// the online version check.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;
class QSoundEffect;
namespace versioncheck {
class Client;
}

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    ~frmSplash() override;

    QLabel *imgLogo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblLicenseTo = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Command1 = nullptr; // Close (about role)
    QPushButton *Command2 = nullptr; // Version check (about role)
    QTimer *Timer1 = nullptr;
    versioncheck::Client *wscHttp = nullptr;

    bool splashRole() const;
    // Makes this the about window: shows the Close button and gives the
    // window a normal dialog's focus behaviour. Call before showing it.
    void makeAbout();

    // Three seconds after the first paint of the splash: closes it, unless
    // the main window was started with a command line (its paint closes it).
    void Timer1_Timer();

    // Version check: reads remotehost.dat and sends the request; the reply
    // is handled by wscHttp's events.
    void Command2_Click();

    // How many times the about sound has been started (for tests).
    int soundStarts() const { return m_soundStarts; }
    // Whether a sound player could be set up (false without Qt Multimedia
    // or without the temporary folder).
    bool soundAvailable() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

public:
    void done(int r) override;

private:
    void startAboutSound();

    bool m_soundPending = false;
    int m_soundStarts = 0;
#ifdef SW_HAVE_MULTIMEDIA
    QPointer<QSoundEffect> m_sound;
#endif
};

// The text of the splash's version line: "Version 2.1.8e".
QString splashVersionText();

// The about sound: a RIFF WAVE file (PCM, 2 channels, 8000 Hz, 8 bits).
QByteArray AboutSoundBytes();

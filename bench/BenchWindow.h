#pragma once
// Shared by the benches that drive the real main window: a private home for
// settings and temporary files, the window wired as the program wires it,
// photo-like pictures, the process's memory figures and a peer program's time.

#include "model/AppState.h"
#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "model/Background.h"
#include "model/LabelDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace benchwindow {

// Points settings, data and temporary files into `root` and draws off screen
// (before the application and anything else asks for them).
inline void isolate(const QString &root)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *sub : {"config", "data", "tmp", "runtime"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
}

// The main window as the program sets it up, shown; every question is answered OK.
inline std::unique_ptr<Form2> makeWindow(const QString &appFolder)
{
    App() = AppState();
    App().AppFolder = appFolder.endsWith(QLatin1Char('/')) ? appFolder : appFolder + QLatin1Char('/');
    auto w = std::make_unique<Form2>();
    InstallSubsystems(*w);
    seam::setAnswerer([](const seam::Question &) -> QVariant { return int(seam::vbOK); });
    w->Form_Load(QString());
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// A photo-like picture: smooth colour fields with grain (JPEG does not
// shrink it to nothing), made on all cores.
inline QImage photo(int width, int height, quint32 seed)
{
    QImage img(width, height, QImage::Format_RGB32);
    uchar *bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    background::parallelFor(height, 64, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            quint32 s = seed ^ (quint32(y) * 2654435761u);
            for (int x = 0; x < width; ++x) {
                s = s * 1664525u + 1013904223u;
                const int grain = int(s >> 28) - 8;
                const int r = std::clamp(int(qint64(x) * 255 / width) + grain, 0, 255);
                const int g = std::clamp(int(qint64(y) * 255 / height) + grain, 0, 255);
                const int b = std::clamp(int((qint64(x) + y) * 127 / (width + height)) + 64 + grain, 0, 255);
                line[x] = qRgb(r, g, b);
            }
        }
    });
    return img;
}

// A field of /proc/self/status in megabytes (VmHWM: the peak, VmRSS: now).
inline double statusMB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ImageMagick's convert, when installed: the first `convert` on the path, or
// in /usr/bin, that says it is ImageMagick (a stand-in of that name is not it).
inline QString imageMagick()
{
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (!onPath.isEmpty())
        candidates << onPath;
    candidates << QStringLiteral("/usr/bin/convert");
    for (const QString &program : candidates) {
        if (!QFileInfo(program).isExecutable())
            continue;
        QProcess p;
        p.start(program, {QStringLiteral("-version")});
        if (p.waitForFinished(20000) && p.readAllStandardOutput().startsWith("Version: ImageMagick"))
            return program;
    }
    return {};
}

// Wall time of one run of `program` in milliseconds; negative when it failed.
inline double runMs(const QString &program, const QStringList &args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

} // namespace benchwindow

#pragma once
// Shared by the editing tests: a private home for settings, data and
// temporary files, a real main window or the sheet rig's face controls,
// recorded dialogs and picture fixtures.

#include "TestSupport.h"
#include "model/AppState.h"
#include "app/Form2.h"
#include "dialogs/DialogSeam.h"
#include "model/FaceControlTable.h"
#include "model/LabelDocument.h"
#include "model/SharedProcs.h"
#include "SheetRig.h"

#include <QtTest>

#include <array>
#include <memory>
#include <sys/stat.h>

namespace editingrig {

// Points settings, the user's data folder and the temporary folder into `root`.
// Must run before anything asks for one of them.
inline void isolate(const QTemporaryDir &root)
{
    for (const char *sub : {"config", "data", "tmp", "runtime"})
        QDir().mkpath(root.filePath(QLatin1String(sub)));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                         QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toLocal8Bit());
}

// The controls of one face by their object names (the face control table's),
// the face's loader, its working copy and its tab.
struct FaceNames {
    const char *loader;
    const char *view, *work, *source, *holder, *nameBox, *useImage, *load;
    const char *H, *V, *L, *R;
    const char *copy;
    int tab;
};

inline const FaceNames &faceNames(Face face)
{
    static const FaceArray<FaceNames> n = [] {
        const FaceArray<const char *> loaders = {"LoadInner", "LoadFront", "LoadBack", "LoadDisk"};
        const FaceArray<const char *> copies = {"~swl~#1.bmp", "~swl~#2.bmp", "~swl~#3.bmp", "~swl~#4.bmp"};
        FaceArray<FaceNames> t{};
        for (Face f : AllFaces) {
            const auto name = [f](FaceRole r) { return faceControl(f, r).name; };
            t[f] = {loaders[f],
                            name(FaceRole::View),
                            name(FaceRole::Work),
                            name(FaceRole::Source),
                            name(FaceRole::Holder),
                            name(FaceRole::NameBox),
                            name(FaceRole::UseImage),
                            name(FaceRole::Load),
                            name(FaceRole::FlipH),
                            name(FaceRole::FlipV),
                            name(FaceRole::RotL),
                            name(FaceRole::RotR),
                            copies[f],
                            faceTabPage(f)};
        }
        return t;
    }();
    return n[face];
}

// Calls the public loader of the face by its name.
inline bool callLoader(Form2 &w, Face face, const QString &file, bool showError)
{
    switch (face) {
    case Face::Inner: return w.pictures->LoadFacePicture(Face::Inner, file, showError);
    case Face::Front: return w.pictures->LoadFacePicture(Face::Front, file, showError);
    case Face::Back: return w.pictures->LoadFacePicture(Face::Back, file, showError);
    case Face::Disk: return w.pictures->LoadFacePicture(Face::Disk, file, showError);
    }
    return false;
}

template <class T> T *child(QObject *root, const char *name)
{
    return root->findChild<T *>(QLatin1String(name));
}

// A one-colour picture saved in `format` ("JPG", "PNG", "BMP").
inline QString writePicture(const QString &path, const QColor &c, int w = 64, int h = 48, const char *format = nullptr)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    if (!img.save(path, format))
        return QString();
    return path;
}

// A control's own Enabled state (its tab page may be disabled while hidden).
inline bool selfEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

using testsupport::readFile;

inline ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
}

inline bool near(QRgb a, QRgb b, int tol = 40) { return testsupport::nearColour(a, b, tol); }

// The pixel of a face's work picture at the middle.
inline QRgb workCentre(Form2 &w, Face face)
{
    const QImage &img = w.faces[face].work->surface().image();
    return img.pixel(img.width() / 2, img.height() / 2);
}

// Records every question and answers message boxes with OK and open dialogs
// with `openAnswer`.
struct Recorder {
    QList<seam::Question> questions;
    QVariant openAnswer;
    bool dialogOpenWhileAsked = false;

    void install()
    {
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            questions << q;
            if (q.kind == QLatin1String("open")) {
                dialogOpenWhileAsked = App().DialogOpen;
                return openAnswer;
            }
            return int(seam::vbOK);
        });
    }
    QList<seam::Question> messages() const
    {
        QList<seam::Question> r;
        for (const seam::Question &q : questions)
            if (q.kind == QLatin1String("msgbox"))
                r << q;
        return r;
    }
};

// A main window as the program has it, with sized faces and this area's wiring.
inline std::unique_ptr<Form2> makeWindow()
{
    App() = AppState();
    auto w = std::make_unique<Form2>();
    w->document.setBackColorOf(Face::Disk, 0xFFFFFF);
    w->applyBuiltInSizes();
    w->InstallFacePictures();
    w->InstallFaceOptions();
    w->faceViews->drawAll();
    return w;
}

// The window's face controls and their picture and option controllers on the
// sheet rig, as makeWindow() leaves them: sized faces, the disc on white, the
// front tab page shown, this area's wiring, and a project controller (not
// installed).
inline std::unique_ptr<sheetrig::SheetRig> makeRig()
{
    App() = AppState();
    auto r = std::make_unique<sheetrig::SheetRig>(sheetrig::SheetRig::Parts::WithFaces);
    r->makeProjects();
    r->doc.setBackColorOf(Face::Disk, 0xFFFFFF);
    r->showPage(Face::Inner);
    r->pictures->install();
    r->faceOptions->install();
    r->faceViews->drawAll();
    return r;
}

inline bool callLoader(sheetrig::SheetRig &r, Face face, const QString &file, bool showError)
{
    return r.pictures->LoadFacePicture(face, file, showError);
}

inline QRgb workCentre(sheetrig::SheetRig &r, Face face)
{
    const QImage &img = r.faces[face].work->surface().image();
    return img.pixel(img.width() / 2, img.height() / 2);
}

// A face's working copy in the temporary folder.
inline QString copyPathOf(Face face) { return GetTempDir() + QLatin1String(faceNames(face).copy); }

// Everything of a face that a loader or a scan may change: the controls under
// `root` (the window, or a rig of its named controls), the design `doc` and
// the face's working copy.
struct FaceState {
    QString name, holderTag, sourceTag;
    qint64 sourceKey = 0, holderKey = 0;
    QSize sourceSize, holderSize;
    QByteArray copy;
    bool copyExists = false;
    std::int16_t rot = 0;
    VbBool flipH = 0, flipV = 0;
    bool pictureUsed = false;
    QList<bool> enabled;
    bool operator==(const FaceState &) const = default;
};
inline FaceState faceStateOf(const LabelDocument &doc, QObject *root, Face face)
{
    const FaceNames &n = faceNames(face);
    FaceState s;
    s.name = tagOf(child<QWidget>(root, n.nameBox));
    auto *holder = child<PictureBox>(root, n.holder);
    auto *source = child<ImageControl>(root, n.source);
    s.holderTag = tagOf(holder);
    s.sourceTag = tagOf(source);
    s.pictureUsed = doc.pictureUsed(face);
    s.sourceKey = source->picture().cacheKey();
    s.holderKey = holder->surface().image().cacheKey();
    s.sourceSize = source->picture().size();
    s.holderSize = holder->surface().image().size();
    s.copyExists = QFileInfo::exists(copyPathOf(face));
    s.copy = readFile(copyPathOf(face));
    s.rot = doc.rotCount(face);
    s.flipH = doc.flipH(face);
    s.flipV = doc.flipV(face);
    for (const char *b : {n.useImage, n.H, n.V, n.L, n.R, "Check9"})
        s.enabled << selfEnabled(child<QWidget>(root, b));
    return s;
}

// One row per face, named after its loader.
inline void faceRows()
{
    QTest::addColumn<Face>("face");
    for (Face f : AllFaces)
        QTest::newRow(faceNames(f).loader) << f;
}

// The files the loaders are tried with, in `dir`: red.jpg, green.png and
// blue.bmp; corrupt.jpg (random bytes) and cut.jpg (a JPEG cut after its header).
inline bool writePictureFixtures(const QString &dir)
{
    const auto at = [&dir](const char *name) { return dir + QLatin1Char('/') + QLatin1String(name); };
    if (writePicture(at("red.jpg"), QColor(220, 30, 30), 80, 60, "JPG").isEmpty() ||
        writePicture(at("green.png"), QColor(20, 200, 40), 50, 40, "PNG").isEmpty() ||
        writePicture(at("blue.bmp"), QColor(30, 40, 210), 30, 20, "BMP").isEmpty())
        return false;
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) & 0xFF));
    QFile corrupt(at("corrupt.jpg")), cut(at("cut.jpg"));
    return corrupt.open(QIODevice::WriteOnly) && corrupt.write(junk) == junk.size() && cut.open(QIODevice::WriteOnly) &&
           cut.write(readFile(at("red.jpg")).left(200)) == 200;
}

// Removes what earlier tests left in the instance's temporary folder.
inline void clearTempDir()
{
    QDir dir(GetTempDir());
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (fi.isDir() && !fi.isSymLink())
            QDir(fi.filePath()).removeRecursively();
        else
            QFile::remove(fi.filePath());
    }
}

} // namespace editingrig

#pragma once
// Stand-alone controls named as on the main window, for the tests of one
// controller without the window: a rig makes only the controls that its
// controller's view names, on a bare top-level widget.

#include "FaceRig.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <memory>

namespace controlrig {

// The object names of a face's controls on the main window.
struct FaceNames {
    const char *view, *work, *source, *shape, *nameBox, *useImage;
    const char *load, *acquire, *exportBtn, *color, *addText, *editText, *delText;
    const char *rotL, *rotR, *flipH, *flipV;
};

inline const FaceNames &namesOf(int face)
{
    static const FaceNames n[FaceCount] = {
        {"Picture3", "Picture9", "Image3", "Shape4", "picInnerName", "Check6", "Command5", "Command15", "Command32",
         "Command30", "Command24", "Command25", "Command26", "Command51", "Command53", "Command43", "Command44"},
        {"Picture10", "Picture11", "Image1", "Shape5", "picFrontName", "Check7", "Command3", "Command14", "Command33",
         "Command31", "Command29", "Command28", "Command27", "Command54", "Command52", "Command46", "Command45"},
        {"Picture12", "Picture13", "Image2", "Shape6", "picBackName", "Check4", "Command4", "Command16", "Command42",
         "Command34", "Command35", "Command36", "Command37", "Command55", "Command56", "Command47", "Command48"},
        {"Picture14", "Picture4", "Image5", "Shape7", "picDiskName", "Check1", "Command23", "Command19", "Command41",
         "Command40", "Command39", "Command38", "Command9", "Command58", "Command57", "Command50", "Command49"},
    };
    return n[face];
}

// The window's sizes of the faces, in twips: the views' outer sizes and left
// edges on their tab pages, and the work pictures of the label setup a new
// installation starts with.
inline constexpr double ViewSize[FaceCount][2] = {{3915, 3915}, {3915, 3915}, {5685, 4434}, {5535, 5535}};
inline constexpr double ViewLeft[FaceCount] = {120, 4200, 660, 900};
inline constexpr double WorkMm[FaceCount][2] = {{121, 120}, {121, 120}, {138, 118}, {117, 117}};

// A stand-alone face (FaceRig) of the window's sizes, its view, work picture,
// picture and selection frame named as on the window.
inline std::unique_ptr<FaceRig> namedFace(LabelDocument &doc, int face)
{
    const FaceNames &n = namesOf(face);
    auto r = std::make_unique<FaceRig>(doc, face, ViewSize[face][0], ViewSize[face][1], WorkMm[face][0] * TwipsPerMm,
                                       WorkMm[face][1] * TwipsPerMm);
    r->view->setObjectName(QLatin1String(n.view));
    r->work->setObjectName(QLatin1String(n.work));
    r->source->setObjectName(QLatin1String(n.source));
    r->frame->setObjectName(QLatin1String(n.shape));
    return r;
}

// A bare window with the three tab pages (the front faces share the first).
class Window {
public:
    Window()
    {
        top.setObjectName(QStringLiteral("Form2"));
        top.resize(tw(11800), tw(8100));
        const char *names[3] = {"Frame1", "Frame2", "Frame4"};
        for (int i = 0; i < 3; ++i) {
            pages[size_t(i)] = new QWidget(&top);
            pages[size_t(i)]->setObjectName(QLatin1String(names[i]));
            pages[size_t(i)]->setGeometry(tw(960), tw(420), tw(8700), tw(6600));
        }
    }
    QWidget *page(int face) const { return pages[face == FaceBack ? 1 : face == FaceDisk ? 2 : 0]; }

    template <class T> T *named(T *w, const char *name)
    {
        w->setObjectName(QLatin1String(name));
        return w;
    }
    QPushButton *button(QWidget *parent, const char *name) { return named(new QPushButton(parent), name); }
    QCheckBox *check(QWidget *parent, const char *name, bool checked, bool enabled)
    {
        QCheckBox *b = named(new QCheckBox(parent), name);
        b->setChecked(checked);
        b->setEnabled(enabled);
        return b;
    }
    // A face's view on its tab page, placed and sized as on the window.
    PictureBox *view(int face)
    {
        auto *v = named(new PictureBox(page(face), 15.0, 60.0), namesOf(face).view);
        v->setOuterSize(ViewSize[face][0], ViewSize[face][1]);
        v->setLeftTop(ViewLeft[face], 120);
        return v;
    }
    // A face's hidden work picture (300 pixels per inch), sized as a new installation's.
    PictureBox *work(int face)
    {
        auto *w = named(new PictureBox(&top, 4.8, 60.0), namesOf(face).work);
        w->hide();
        w->setOuterSize(WorkMm[face][0] * TwipsPerMm, WorkMm[face][1] * TwipsPerMm);
        return w;
    }

    QWidget top;
    std::array<QWidget *, 3> pages{};
};

} // namespace controlrig

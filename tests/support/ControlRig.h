#pragma once
// Stand-alone controls named as on the main window, for the tests of one
// controller without the window: a rig makes only the controls that its
// controller's view names, on a bare top-level widget.

#include "FaceRig.h"
#include "document/FaceWidgets.h"
#include "model/FaceControlTable.h"
#include "model/LabelDocument.h"

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <memory>

namespace controlrig {

// The object names of a face's controls on the main window, from the face
// control table.
struct FaceNames {
    const char *view, *work, *source, *shape, *nameBox, *useImage;
    const char *load, *acquire, *exportBtn, *color, *addText, *editText, *delText;
    const char *rotL, *rotR, *flipH, *flipV;
};

inline const FaceNames &namesOf(Face face)
{
    static const FaceArray<FaceNames> n = [] {
        FaceArray<FaceNames> t{};
        for (Face f : AllFaces) {
            const auto name = [f](FaceRole r) { return faceControl(f, r).name; };
            t[f] = {name(FaceRole::View),     name(FaceRole::Work),    name(FaceRole::Source),
                            name(FaceRole::Shape),    name(FaceRole::NameBox), name(FaceRole::UseImage),
                            name(FaceRole::Load),     name(FaceRole::Acquire), name(FaceRole::Export),
                            name(FaceRole::Colour),   name(FaceRole::AddText), name(FaceRole::EditText),
                            name(FaceRole::DelText),  name(FaceRole::RotL),    name(FaceRole::RotR),
                            name(FaceRole::FlipH),    name(FaceRole::FlipV)};
        }
        return t;
    }();
    return n[face];
}

// The window's sizes of the faces, in twips: the views' places on their tab
// pages, and the work pictures of the label setup a new installation starts
// with.
inline const TwipsRect &viewPlace(Face face) { return faceControl(face, FaceRole::View).place; }
inline double workWidth(Face face) { return faceStartSizeMm(face).width() * TwipsPerMm; }
inline double workHeight(Face face) { return faceStartSizeMm(face).height() * TwipsPerMm; }

// A stand-alone face (FaceRig) of the window's sizes, its view, work picture,
// picture and selection frame named as on the window.
inline std::unique_ptr<FaceRig> namedFace(LabelDocument &doc, Face face)
{
    const FaceNames &n = namesOf(face);
    auto r = std::make_unique<FaceRig>(doc, face, viewPlace(face).w, viewPlace(face).h, workWidth(face), workHeight(face));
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
    QWidget *page(Face face) const { return pages[size_t(faceTabPage(face))]; }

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
    PictureBox *view(Face face)
    {
        auto *v = named(new PictureBox(page(face), 15.0, 60.0), namesOf(face).view);
        const TwipsRect &place = viewPlace(face);
        v->setOuterSize(place.w, place.h);
        v->setLeftTop(place.x, place.y);
        return v;
    }
    // A face's hidden work picture (300 pixels per inch), sized as a new installation's.
    PictureBox *work(Face face)
    {
        auto *w = named(new PictureBox(&top, 4.8, 60.0), namesOf(face).work);
        w->hide();
        w->setOuterSize(workWidth(face), workHeight(face));
        return w;
    }

    QWidget top;
    std::array<QWidget *, 3> pages{};
};

} // namespace controlrig

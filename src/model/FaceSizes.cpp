/*
 * Turns the widths and heights of a label geometry into face sizes, in millimetres or twips, and
 * words the message for a value that cannot be used. ApplyLayoutSizes checks all values first,
 * then sets the outer sizes of the work pictures, and only then reads inner sizes back to derive
 * the scales of the views.
 */
#include "model/FaceSizes.h"

#include "model/LabelDocument.h"
#include "model/FileUtil.h"
#include "model/LabelGeometry.h"
#include "model/Strings.h"

#include <array>

namespace {
using G = LabelGeometry;
// The table of these is indexed by Face, so its rows must keep that order. The disc names one
// field for both sides.
struct FaceFields {
    G::Field width;
    G::Field height;
};
// By face: front inner, front, back panel, disc.
constexpr FaceArray<FaceFields> kFaceFields = {{{
    {G::InnerWidth, G::InnerHeight},
    {G::FrontWidth, G::FrontHeight},
    {G::BackWidth, G::BackHeight},
    {G::DiskSize, G::DiskSize},
}}};
} // namespace

QString DescribeGeometryProblem(const LabelGeometry &g, int field)
{
    const auto f = G::Field(field);
    const QString what = G::describe(f);
    const QString text = g.text(f);
    switch (g.problem(f)) {
    case G::Problem::None:
        return QString();
    case G::Problem::NotNumber:
        return ResString(1321)
            .arg(what, files::excerpt(text));
    case G::Problem::NotPositive:
        return ResString(1322)
            .arg(what);
    case G::Problem::TooLarge:
        return ResString(1323)
            .arg(what);
    }
    return QString();
}

QSizeF FaceSizeMm(const LabelGeometry &g, Face face, bool doubleSize)
{
    double w = 0, h = 0;
    // One bad value makes the whole size empty, so both are checked before either is read.
    for (G::Field f : {kFaceFields[face].width, kFaceFields[face].height})
        if (g.problem(f) != G::Problem::None)
            return QSizeF();
    g.value(kFaceFields[face].width, w);
    g.value(kFaceFields[face].height, h);
    // A front 2 inches wide gives 50.8 mm, or 101.6 mm when doubled.
    const double toMm = g.unitIsMm() ? 1.0 : 25.4;
    if (doubleSize && face == Face::Front)
        w *= 2;
    return QSizeF(w * toMm, h * toMm);
}

bool ApplyLayoutSizes(FaceSizeTarget *t, const LabelGeometry &g, QString *problem)
{
    // Every value first: a bad one leaves the faces as they are.
    FaceArray<QSizeF> sizes;
    const double perUnit = double(g.twipsPerUnit());
    for (Face face : AllFaces) {
        double w = 0, h = 0;
        for (G::Field f : {kFaceFields[face].width, kFaceFields[face].height}) {
            if (g.problem(f) != G::Problem::None) {
                if (problem)
                    *problem = DescribeGeometryProblem(g, f);
                return false;
            }
        }
        g.value(kFaceFields[face].width, w);
        g.value(kFaceFields[face].height, h);
        sizes[face] = QSizeF(w * perUnit, h * perUnit);
    }
    if (!t)
        return true;

    // While Double size is on the front is spread over the front inner position.
    if (t->doubleSizeOn())
        sizes[Face::Front].setWidth(sizes[Face::Front].width() * 2);

    // All outer sizes are set before the loop below reads the inner ones, which depend on them.
    for (Face face : AllFaces)
        t->setWorkOuterSize(face, sizes[face].width(), sizes[face].height());

    for (Face face : AllFaces) {
        const QSizeF work = t->workInnerSize(face);
        const QSizeF view = t->viewInnerSize(face);
        // The design keeps the face's size: the whole piece and the area its
        // work picture composes it in.
        t->setFaceSize(face, sizes[face], work);
        // A view without width keeps its old scale, which avoids a division by zero. A work width
        // of 3000 over a view width of 1500 gives 2.
        if (view.width() > 0)
            t->setScaleX(face, float(work.width() / view.width()));
        if (view.height() > 0)
            t->setScaleY(face, float(work.height() / view.height()));
    }
    return true;
}

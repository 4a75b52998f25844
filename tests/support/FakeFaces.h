#pragma once
// A stand-in for the main window's face pictures: outer sizes as set, inner =
// outer less the 60-twip border of the real pictures, fixed view sizes, and the
// main window's own doubling and halving of the front when Double size toggles.

#include "model/LabelDocument.h"
#include "model/FaceSizes.h"

#include <QSizeF>
#include <array>

struct FakeFaces : FaceSizeTarget {
    FaceArray<QSizeF> outer{};
    FaceArray<QSizeF> view{QSizeF(3915, 3915), QSizeF(3915, 3900), QSizeF(4500, 3800),
                                       QSizeF(3600, 3600)};
    int calls = 0;
    bool doubleSize = false;

    void setWorkOuterSize(Face face, double w, double h) override
    {
        outer[face] = QSizeF(w, h);
        ++calls;
    }
    QSizeF workInnerSize(Face face) const override { return outer[face] - QSizeF(60, 60); }
    QSizeF viewInnerSize(Face face) const override { return view[face]; }
    bool doubleSizeOn() const override { return doubleSize; }
    // The views' scales as the sizing gives them.
    FaceArray<float> scaleX{};
    FaceArray<float> scaleY{};
    void setScaleX(Face face, float scale) override { scaleX[face] = scale; }
    void setScaleY(Face face, float scale) override { scaleY[face] = scale; }
    // The faces' sizes as the design would keep them.
    FaceArray<QSizeF> whole{};
    FaceArray<QSizeF> area{};
    void setFaceSize(Face face, QSizeF w, QSizeF a) override
    {
        whole[face] = w;
        area[face] = a;
    }

    // What the Double size box does to the front pictures.
    void setDoubleSize(bool on)
    {
        if (on == doubleSize)
            return;
        doubleSize = on;
        const double k = on ? 2.0 : 0.5;
        outer[Face::Front].setWidth(outer[Face::Front].width() * k);
        view[Face::Front].setWidth(view[Face::Front].width() * k);
    }
};

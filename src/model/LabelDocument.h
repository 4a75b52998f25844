#pragma once
// The label document: the per-face text lists and arrays of the design. One
// instance, reached through Doc(), lives for the whole run; the program's own
// state (dialogs, version check, drag scratch) is in AppState.

#include "model/FacePicture.h"
#include "model/SpineDesign.h"
#include "model/TextItem.h"

#include <QByteArray>
#include <QLatin1String>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <QVector>
#include <array>
#include <cstddef>
#include <cstdint>

// Face index: 0 front inner, 1 front, 2 back, 3 disc.
enum Face : std::uint8_t { FaceInner = 0, FaceFront = 1, FaceBack = 2, FaceDisk = 3 };
constexpr int FaceCount = 4;

struct LabelDocument {
    // InnerTexts, FrontTexts, BackTexts, DiskTexts. Element 0 is the spare; elements
    // 1..textCount(face) are the text objects, so the count is the list's upper
    // index and cannot disagree with it. An empty list belongs to a face that
    // never had one.
    std::array<QVector<TextItem>, FaceCount> Texts;
    QVector<TextItem> &InnerTexts() { return Texts[FaceInner]; }
    QVector<TextItem> &FrontTexts() { return Texts[FaceFront]; }
    QVector<TextItem> &BackTexts() { return Texts[FaceBack]; }
    QVector<TextItem> &DiskTexts() { return Texts[FaceDisk]; }

    std::array<std::int16_t, FaceCount> SelText{};
    std::array<float, FaceCount> ScaleX{};
    std::array<float, FaceCount> ScaleY{};
    std::array<VbBool, FaceCount> FlipV{};
    std::array<VbBool, FaceCount> FlipH{};
    std::array<std::int16_t, FaceCount> RotCount{};
    // The picture of each face: its bytes as they came, the decoded picture
    // (as turned) and its display copy.
    std::array<FacePicture, FaceCount> Pictures;

    OleColor DiskBackColor = 0;
    // The colour of the disc's piece outside its circle (white until a
    // project's control states give another).
    OleColor DiskOuterColor = 0xFFFFFF;

    // Each face's size in twips as the label setup gives it: the whole piece
    // (what print fills) and the area a face is composed in (the piece less
    // the work picture's border). Empty until the faces are first sized.
    std::array<QSizeF, FaceCount> FaceSize{};
    std::array<QSizeF, FaceCount> FaceArea{};
    void setFaceSize(int face, QSizeF whole, QSizeF area)
    {
        if (face < 0 || face >= FaceCount)
            return;
        FaceSize[size_t(face)] = whole;
        FaceArea[size_t(face)] = area;
    }
    // Background colours of the front inner, front and back faces (the disc's
    // is DiskBackColor, which the text-object file keeps).
    std::array<OleColor, FaceDisk> BackColor{0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    OleColor backColorOf(int face) const { return face == FaceDisk ? DiskBackColor : BackColor[size_t(face)]; }
    void setBackColorOf(int face, OleColor c) { (face == FaceDisk ? DiskBackColor : BackColor[size_t(face)]) = c; }

    // Whether each face draws its picture: its Use Image box's last word (the
    // disc starts without its picture until one is put into it). It follows
    // SourceTag: a face draws its picture unless the Tag is "no".
    std::array<bool, FaceCount> PictureUsed{true, true, true, false};
    // The Tag of each face's source image, as a project keeps it: "no" while
    // the face's picture is not used, otherwise (usually) empty. Kept as the
    // exact text, so that a project is written back as it was read.
    std::array<QString, FaceCount> SourceTag{QString(), QString(), QString(), QStringLiteral("no")};
    // The Tag of each face's name box: the file name of the face's picture,
    // "Unknow" while it has none (or one from the scanner).
    std::array<QString, FaceCount> PictureName{QStringLiteral("Unknow"), QStringLiteral("Unknow"),
                                               QStringLiteral("Unknow"), QStringLiteral("Unknow")};
    // The Tag of each face's picture holder: "A" once a picture was put into
    // the face (print then may use the picture as loaded), otherwise empty.
    std::array<QString, FaceCount> HolderTag{};
    // Sets a face's source-image Tag and whether the face draws its picture.
    void setSourceTag(int face, const QString &tag)
    {
        SourceTag[size_t(face)] = tag;
        PictureUsed[size_t(face)] = tag != QLatin1String("no");
    }
    // The option boxes as the control-state file keeps them: 0 cleared,
    // 1 checked, 2 greyed.
    std::array<BoxValue, FaceCount> UseImageBox{1, 1, 1, 1}; // Use Image of each face
    // Sets a face's Use Image box; the face then draws its picture unless the
    // box is cleared (its source-image Tag says so).
    void setUseImage(int face, BoxValue v)
    {
        UseImageBox[size_t(face)] = v;
        setSourceTag(face, v != 0 ? QString() : QStringLiteral("no"));
    }
    BoxValue FrontEdge = 1;   // Enable Edge of the front: the fold line shows
    BoxValue DoubleSize = 0;  // the front spreads over the front inner's place
    BoxValue SingleSheet = 0; // the front is covered (not printed)
    BoxValue DiskEdge = 1;    // Enable Edge of the disc: its edge circles
    BoxValue DiskMask = 1;    // Use Disk Mask

    // The Back tab's spines and cuts.
    SpineDesign Spine;

    // Pixels of the decoded pictures of all faces but `exceptFace` (-1: all).
    qint64 picturePixels(int exceptFace = -1) const
    {
        qint64 n = 0;
        for (int f = 0; f < FaceCount; ++f)
            if (f != exceptFace)
                n += qint64(Pictures[size_t(f)].image().width()) * Pictures[size_t(f)].image().height();
        return n;
    }
    // Upper index of a face's list (-1 when it has no elements).
    int upper(int face) const { return int(Texts[face].size()) - 1; }
    // Number of a face's text objects (the spare element 0 aside).
    int textCount(int face) const { return upper(face) > 0 ? upper(face) : 0; }
    // The four counts, as the project's text-object file stores them.
    std::array<std::int16_t, FaceCount> textCounts() const
    {
        std::array<std::int16_t, FaceCount> n{};
        for (int f = 0; f < FaceCount; ++f)
            n[f] = std::int16_t(textCount(f));
        return n;
    }
};

LabelDocument &Doc();
// Back to the state of a program that has just started (tests): the design
// and the program state alike.
void ResetDoc();

// Working copies of the face pictures, by face: "~swl~#1.bmp" for the front inner ...
QString WorkingCopyName(int face);

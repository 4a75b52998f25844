#pragma once
// The label document: the per-face text lists and arrays of the design, with
// the signals that say which part changed. The main window owns the one the
// program shows and hands it to its views and controllers; the program's own
// state (dialogs, version check) is in AppState, the views' state (selection,
// scale) with the views.

#include "model/Face.h"
#include "model/FacePicture.h"
#include "model/SpineDesign.h"
#include "model/TextItem.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QLatin1String>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <QVector>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The name of a face in messages ("front inner", "front", "back", "disc"), in
// the current language.
QString FaceNameInMessages(Face face);

// The signals of a document: which part of the design changed. Owned by the
// document (one per instance); a copy of a document has its own.
class DocumentSignals : public QObject {
    Q_OBJECT
public:
    // Whether a change burst (LabelDocument::ChangeBurst) is open.
    bool inBurst() const { return m_bursts > 0; }

signals:
    // One face's data: its picture, texts, flips, turns, colours, Use Image
    // and Tags, or its size.
    void faceChanged(Face face);
    // The spine design of the Back tab.
    void spineChanged();
    // The sheet options: Enable Edge (front and disc), Double size, Single
    // sheet, Use Disk Mask.
    void sheetOptionsChanged();
    // The outermost change burst ended: what it changed was signalled as it
    // changed, and whoever shows the design may now show it once.
    void burstEnded();

private:
    friend class LabelDocument;
    int m_bursts = 0;
};

// The design's data as it is held; LabelDocument keeps it private.
struct LabelDesignData {
    // InnerTexts, FrontTexts, BackTexts, DiskTexts. Element 0 is the spare; elements
    // 1..textCount(face) are the text objects, so the count is the list's upper
    // index and cannot disagree with it. An empty list belongs to a face that
    // never had one.
    FaceArray<QVector<TextItem>> Texts;

    FaceArray<VbBool> FlipV{};
    FaceArray<VbBool> FlipH{};
    FaceArray<std::int16_t> RotCount{};
    // The picture of each face: its bytes as they came, the decoded picture
    // (as turned) and its display copy.
    FaceArray<FacePicture> Pictures;

    OleColor DiskBackColor = 0;
    // The colour of the disc's piece outside its circle (white until a
    // project's control states give another).
    OleColor DiskOuterColor = 0xFFFFFF;

    // Each face's size in twips as the label setup gives it: the whole piece
    // (what print fills) and the area a face is composed in (the piece less
    // the work picture's border). Empty until the faces are first sized.
    FaceArray<QSizeF> FaceSize{};
    FaceArray<QSizeF> FaceArea{};
    // Background colours of the front inner, front and back faces (the disc's
    // is DiskBackColor, which the text-object file keeps).
    std::array<OleColor, 3> BackColor{0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

    // Whether each face draws its picture: its Use Image box's last word (the
    // disc starts without its picture until one is put into it). It follows
    // SourceTag: a face draws its picture unless the Tag is "no".
    FaceArray<bool> PictureUsed{true, true, true, false};
    // The Tag of each face's source image, as a project keeps it: "no" while
    // the face's picture is not used, otherwise (usually) empty. Kept as the
    // exact text, so that a project is written back as it was read.
    FaceArray<QString> SourceTag{QString(), QString(), QString(), QStringLiteral("no")};
    // The Tag of each face's name box: the file name of the face's picture,
    // "Unknow" while it has none (or one from the scanner).
    FaceArray<QString> PictureName{QStringLiteral("Unknow"), QStringLiteral("Unknow"),
                                               QStringLiteral("Unknow"), QStringLiteral("Unknow")};
    // The Tag of each face's picture holder: "A" once a picture was put into
    // the face (print then may use the picture as loaded), otherwise empty.
    FaceArray<QString> HolderTag{};
    // The option boxes as the control-state file keeps them: 0 cleared,
    // 1 checked, 2 greyed.
    FaceArray<BoxValue> UseImageBox{1, 1, 1, 1}; // Use Image of each face
    BoxValue FrontEdge = 1;   // Enable Edge of the front: the fold line shows
    BoxValue DoubleSize = 0;  // the front spreads over the front inner's place
    BoxValue SingleSheet = 0; // the front is covered (not printed)
    BoxValue DiskEdge = 1;    // Enable Edge of the disc: its edge circles
    BoxValue DiskMask = 1;    // Use Disk Mask

    // The Back tab's spines and cuts.
    SpineDesign Spine;
};

// The label document: the whole design, read through const getters and
// changed through mutators. A mutator that changes a value emits the signal
// of the part it changed (signalSource()); one that stores the value already held
// emits nothing. Copies hold the design alone: a copy has signals of its own,
// and an assignment keeps the target's signals and emits all of them.
class LabelDocument : private LabelDesignData {
public:
    LabelDocument();
    LabelDocument(const LabelDocument &other);
    LabelDocument &operator=(const LabelDocument &other);
    ~LabelDocument();

    DocumentSignals *signalSource() const { return m_signals.get(); }

    // One user action or one load: the changes made while a burst lives are
    // signalled as they happen, and the end of the outermost burst is
    // signalled too (DocumentSignals::burstEnded), so that a view shows the
    // outcome once. Bursts nest.
    class ChangeBurst {
    public:
        explicit ChangeBurst(const LabelDocument &d) : m_s(d.signalSource()) { ++m_s->m_bursts; }
        ~ChangeBurst()
        {
            if (--m_s->m_bursts == 0)
                emit m_s->burstEnded();
        }
        ChangeBurst(const ChangeBurst &) = delete;
        ChangeBurst &operator=(const ChangeBurst &) = delete;

    private:
        DocumentSignals *m_s;
    };

    // --- texts ---
    const QVector<TextItem> &texts(Face face) const { return Texts[face]; }
    const FaceArray<QVector<TextItem>> &allTexts() const { return Texts; }
    // Upper index of a face's list (-1 when it has no elements).
    int upper(Face face) const { return int(Texts[face].size()) - 1; }
    // Number of a face's text objects (the spare element 0 aside).
    int textCount(Face face) const { return upper(face) > 0 ? upper(face) : 0; }
    // The four counts, as the project's text-object file stores them.
    FaceArray<std::int16_t> textCounts() const
    {
        FaceArray<std::int16_t> n{};
        for (Face f : AllFaces)
            n[f] = std::int16_t(textCount(f));
        return n;
    }
    // Replaces a face's whole list (spare element included).
    void setTexts(Face face, const QVector<TextItem> &items);
    // Replaces element `index` of a face's list (ignored outside the list).
    void setText(Face face, int index, const TextItem &item);
    // Appends a text object after the face's last one (the spare is made when
    // the list has none) and returns its index.
    int appendText(Face face, const TextItem &item);
    // Removes text object `index` (1..textCount); those behind it move down.
    void removeText(Face face, int index);
    // A text object's box: its right and bottom edges in view units.
    void setTextBox(Face face, int index, float x2, float y2);
    // A text object's position: its left and top edges in work-picture twips.
    void setTextPosition(Face face, int index, float x1, float y1);
    // Edits a face's list in place; emits when it came out different.
    void editTexts(Face face, const std::function<void(QVector<TextItem> &)> &edit);

    // --- flips and turns ---
    VbBool flipH(Face face) const { return FlipH[face]; }
    VbBool flipV(Face face) const { return FlipV[face]; }
    void setFlipH(Face face, VbBool v);
    void setFlipV(Face face, VbBool v);
    std::int16_t rotCount(Face face) const { return RotCount[face]; }
    void setRotCount(Face face, std::int16_t n);

    // --- pictures ---
    const FacePicture &picture(Face face) const { return Pictures[face]; }
    // The face's picture record itself, for the face's image holder and for
    // the display copy the views refresh; whoever changes the picture through
    // it calls pictureChanged(face).
    FacePicture &pictureRecord(Face face) { return Pictures[face]; }
    void pictureChanged(Face face);
    void setPictureImage(Face face, const QImage &image);
    // Keeps the face's picture file (see FacePicture::keepWorkingCopy).
    void keepWorkingCopy(Face face, const QString &path, const QByteArray &bytes,
                         const QByteArray &sha256 = QByteArray());
    // Lets go of the face's kept picture file.
    void releaseKeptFile(Face face);
    // Pixels of the decoded pictures of all faces but `exceptFace` (none: all).
    qint64 picturePixels(std::optional<Face> exceptFace = std::nullopt) const
    {
        qint64 n = 0;
        for (Face f : AllFaces)
            if (f != exceptFace)
                n += qint64(Pictures[f].image().width()) * Pictures[f].image().height();
        return n;
    }

    // --- colours ---
    OleColor backColorOf(Face face) const { return face == Face::Disk ? DiskBackColor : BackColor[size_t(faceNumber(face))]; }
    void setBackColorOf(Face face, OleColor c);
    OleColor diskBackColor() const { return DiskBackColor; }
    OleColor diskOuterColor() const { return DiskOuterColor; }
    void setDiskOuterColor(OleColor c);

    // --- sizes ---
    QSizeF faceSize(Face face) const { return FaceSize[face]; }
    QSizeF faceArea(Face face) const { return FaceArea[face]; }
    void setFaceSize(Face face, QSizeF whole, QSizeF area);

    // --- Use Image and the Tags ---
    bool pictureUsed(Face face) const { return PictureUsed[face]; }
    const QString &sourceTag(Face face) const { return SourceTag[face]; }
    // Sets a face's source-image Tag and whether the face draws its picture.
    void setSourceTag(Face face, const QString &tag);
    const QString &pictureName(Face face) const { return PictureName[face]; }
    void setPictureName(Face face, const QString &name);
    const QString &holderTag(Face face) const { return HolderTag[face]; }
    void setHolderTag(Face face, const QString &tag);
    BoxValue useImageBox(Face face) const { return UseImageBox[face]; }
    // Sets a face's Use Image box; the face then draws its picture unless the
    // box is cleared (its source-image Tag says so).
    void setUseImage(Face face, BoxValue v);

    // --- sheet options ---
    BoxValue frontEdge() const { return FrontEdge; }
    BoxValue doubleSize() const { return DoubleSize; }
    BoxValue singleSheet() const { return SingleSheet; }
    BoxValue diskEdge() const { return DiskEdge; }
    BoxValue diskMask() const { return DiskMask; }
    void setFrontEdge(BoxValue v);
    void setDoubleSize(BoxValue v);
    void setSingleSheet(BoxValue v);
    void setDiskEdge(BoxValue v);
    void setDiskMask(BoxValue v);

    // --- the spine design ---
    const SpineDesign &spine() const { return Spine; }
    void setSpine(const SpineDesign &s);
    // Edits the spine design in place; emits when it came out different.
    void editSpine(const std::function<void(SpineDesign &)> &edit);

private:
    void emitFace(Face face);
    void emitAll();
    std::unique_ptr<DocumentSignals> m_signals;
};


// Working copies of the face pictures, by face: "~swl~#1.bmp" for the front inner ...
QString WorkingCopyName(Face face);

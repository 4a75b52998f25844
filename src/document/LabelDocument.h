#pragma once
// The label document: the per-face text lists and arrays and the program-wide
// settings that every part of the program reads and changes. One instance,
// reached through Doc(), lives for the whole run.

#include "document/FacePicture.h"
#include "document/TextItem.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

// Face index: 0 front inner, 1 front, 2 back, 3 disc.
enum Face : std::uint8_t { FaceInner = 0, FaceFront = 1, FaceBack = 2, FaceDisk = 3 };
constexpr int FaceCount = 4;

struct LabelDocument {
    // InnerTexts, FrontTexts, BackTexts, DiskTexts. Element 0 is the spare; elements
    // 1..TextCount are the text objects. An empty list belongs to a face that never had one.
    std::array<QVector<TextItem>, FaceCount> Texts;
    QVector<TextItem> &InnerTexts() { return Texts[FaceInner]; }
    QVector<TextItem> &FrontTexts() { return Texts[FaceFront]; }
    QVector<TextItem> &BackTexts() { return Texts[FaceBack]; }
    QVector<TextItem> &DiskTexts() { return Texts[FaceDisk]; }

    std::array<std::int16_t, FaceCount> TextCount{};
    std::array<std::int16_t, FaceCount> SelText{};
    std::array<std::int16_t, FaceCount> GrabX{};
    std::array<std::int16_t, FaceCount> GrabY{};
    std::array<float, FaceCount> ScaleX{};
    std::array<float, FaceCount> ScaleY{};
    std::array<VbBool, FaceCount> FlipV{};
    std::array<VbBool, FaceCount> FlipH{};
    std::array<std::int16_t, FaceCount> RotCount{};
    // The picture of each face: its bytes as they came, the decoded picture
    // (as turned) and its display copy.
    std::array<FacePicture, FaceCount> Pictures;

    OleColor DiskBackColor = 0;
    QString AppFolder;        // program folder, with a trailing separator
    bool DialogOpen = false;
    QString LastImageFolder;
    QString ProjectToOpen;
    bool RotateCancel = false;
    bool InternetDetectOff = false;

    QString VersionHost, VersionPath, VersionFile, VersionReply;
    bool VersionReplyDone = false;
    QString NewestVersion;
    bool VersionResultShown = false;

    // The shadow of the text object being edited.
    VbBool EditShadowOn = VbFalse;
    std::int16_t EditShadowDir = 0;
    OleColor EditShadowColor = 0;
    std::int32_t EditShadowDist = 0;

    QByteArray AboutSound;

    // Upper index of a face's list (-1 when it has no elements).
    int upper(int face) const { return int(Texts[face].size()) - 1; }
};

LabelDocument &Doc();
// Back to the state of a program that has just started (tests).
void ResetDoc();

// Working copies of the face pictures, by face: "~swl~#1.bmp" for the front inner ...
QString WorkingCopyName(int face);

#pragma once
// The text-object file of a project ("~swl~##.set"): records of exactly
// 8316 bytes, no file header. Four sections in face order (front inner,
// front, back, disc), each a header record followed by the face's text
// objects 1..TextCount. A header carries the section's record count in its
// ShadowColor slot (32-bit signed); the back section's header also carries
// DiskBackColor in its ForeColor slot.
//
// Record image of one TextItem, little-endian, no gaps:
//   0 Text (8192 bytes, Windows-1252, blank-padded)   8192 X1  8196 Y1
//   8200 X2  8204 Y2 (floats)   8208 FontName (80 bytes, blank-padded)
//   8288 FontSize (float)  8292 FontBold  8294 FontItalic  8296 FontStrikethru
//   8298 FontUnderline (16-bit, True = -1)  8300 ForeColor (32-bit)
//   8304 ShadowOn (16-bit)  8306 ShadowDir (16-bit)  8308 ShadowColor (32-bit)
//   8312 ShadowDist (32-bit signed)
//
// The writer keeps one record buffer for the whole file: it starts all zero,
// each text object is copied into it before it is written, and each header is
// that buffer with the count (and for the back section the colour) put in. So
// a header repeats the bytes of the record written just before it; readers use
// only the count and the back header's colour.
//
// Numbers read from a record are kept within what the program draws, so that
// a damaged or hostile file can put no absurd value into the design:
//   X1, Y1, X2, Y2   clamped to -MaxTextCoordinate..MaxTextCoordinate (an
//                    infinity goes to the limit of its sign)
//   FontSize         clamped to 0..MaxTextFontPoints (0 is the drawing
//                    surface's default size, so a negative size reads as 0)
//   ShadowDist       clamped to -MaxTextCoordinate..MaxTextCoordinate
// A NaN in any of the float fields makes the file unreadable (no writer of the
// format produces one). Every other field is taken as it is: texts are cut
// to their fixed lengths by the layout itself, a ShadowDir outside 0..3 draws
// the shadow under the text, colours are bit patterns.

#include "model/LabelDocument.h"
#include "model/TextItem.h"

#include <QByteArray>
#include <QVector>
#include <array>
#include <optional>

namespace project {

constexpr int TextRecordSize = 8316;
constexpr int RecordCountOffset = 8308; // ShadowColor slot of a header
constexpr int RecordColorOffset = 8300; // ForeColor slot of the back header
// TextCount is a 16-bit number.
constexpr int MaxTextsPerFace = 32767;
// Limits of the numbers read (see above). 10^6 twips are 17.6 m: far beyond
// the largest face (1000 mm, twice that for a double-size front).
constexpr float MaxTextCoordinate = 1.0e6f;
constexpr float MaxTextFontPoints = 16384.0f;

// The file image of one text object (TextRecordSize bytes). Characters of Text
// and FontName that Windows-1252 lacks become '?'.
QByteArray encodeTextRecord(const TextItem &item);
// One text object from its file image (`record` holds TextRecordSize bytes).
// Trailing blanks of Text and FontName are dropped (the padded image is the
// same). Numbers are clamped as described above; nullopt (reason in *error)
// when a float field holds a NaN.
std::optional<TextItem> decodeTextRecord(const char *record, QString *error = nullptr);

// The four face lists as the file holds them.
struct TextObjectSections {
    // Per face: element 0 is the spare (a default TextItem), elements 1..counts[f] the texts.
    FaceArray<QVector<TextItem>> texts;
    FaceArray<std::int16_t> counts{};
    OleColor diskBackColor = 0;
};

// The whole file for the given lists and counts. Elements 1..counts[f] of each
// list are stored; a count larger than the list's upper index (a broken
// invariant) or negative is cut to what the list holds, and the header carries
// the count actually stored.
QByteArray writeTextObjects(const FaceArray<QVector<TextItem>> &texts,
                            const FaceArray<std::int16_t> &counts, OleColor diskBackColor);
QByteArray writeTextObjects(const LabelDocument &doc);

// Reads a whole file. Fails (nullopt, reason in *error) when the file ends
// before a header or before the records a header announces, a count is
// negative or above MaxTextsPerFace, or a record holds a NaN. Numbers out of
// range are clamped (see above). Bytes after the last announced record are
// ignored.
std::optional<TextObjectSections> readTextObjects(const QByteArray &file, QString *error = nullptr);

// Puts read sections into the document: the lists (and so the counts) and
// DiskBackColor. The views' selections are the opening's to clear.
void storeTextObjects(TextObjectSections sections, LabelDocument &doc);

} // namespace project

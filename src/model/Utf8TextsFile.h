#pragma once
// The UTF-8 texts of a project ("~swl~Utf8.txt"): what the Windows-1252
// pieces cannot hold, kept beside them.
//
// The text-object file and the control-state file store every text in
// Windows-1252, one byte per UTF-16 unit, with '?' for a character the code
// page lacks; older programs and other readers rely on that layout, so it
// stays as it is. When any text of the design (a face text, a spine text)
// holds such a character, the archive gets this one more entry, stored after
// the others:
//
//   UTF-8 without a byte-order mark, LF line ends, one line per text:
//     F<face>.<index>=<text>   a face text: face 0..3, index 1..TextCount
//                              as in the text-object file
//     Text1=<text>             the spine texts
//     Text2=<text>
//   In <text>, "\" is written "\\", CR "\r" and LF "\n".
//
// Reading: a text takes its value from this entry only when the entry's
// text, written in Windows-1252 the way its own piece writes it, gives exactly
// the bytes that piece holds. A program that edited the pieces without knowing
// this entry leaves it stale, and the pieces' texts then stand. Lines that do
// not parse (unknown key, bad escape, invalid UTF-8) are skipped; of two lines
// with one key the first counts; CR LF line ends and a byte-order mark in
// front (an editor's) read the same. An archive without the entry opens as
// before.

#include "model/LabelDocument.h"
#include "model/TextItem.h"
#include "model/ControlStateFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <array>

namespace project {

QString utf8TextsFileName(); // "~swl~Utf8.txt"

// The texts of a design, as the entry carries them.
struct DesignTexts {
    FaceArray<QVector<QString>> faces; // faces[f][i - 1] is text i of face f
    QString spine1, spine2;                        // Text1, Text2
};

// The face texts 1..TextCount of each face (the count cut to what the list
// holds, as the text-object file stores them) and the two spine texts.
DesignTexts designTexts(const FaceArray<QVector<TextItem>> &texts,
                        const FaceArray<std::int16_t> &counts, const QString &spine1,
                        const QString &spine2);

// Whether any text holds a character that Windows-1252 lacks.
bool needsUtf8Texts(const DesignTexts &texts);

// The whole entry: every text of the design, face texts first (face by
// face, in index order), then Text1 and Text2.
QByteArray writeUtf8Texts(const DesignTexts &texts);

// The entry's texts by key ("F0.1", "Text1", ...).
QHash<QString, QString> parseUtf8Texts(const QByteArray &file);

// Puts the entry's texts in place of the pieces' texts where they agree:
// the face texts of `faces` (element 0 of each list is the spare), and the
// Text assignments of the rows named Text1 and Text2 of `table`.
void applyUtf8Texts(const QHash<QString, QString> &utf8, FaceArray<QVector<TextItem>> &faces,
                    const QVector<ControlRow> &table, QVector<StateAssignment> &assignments);

} // namespace project

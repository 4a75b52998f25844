/*
 * Carries the design's texts in a line-based UTF-8 form beside the Windows-1252 pieces, and merges
 * them back on opening. For writing, designTexts collects the texts, needsUtf8Texts tells whether
 * the extra entry is called for, and writeUtf8Texts produces it. For reading, parseUtf8Texts
 * builds a table by key and applyUtf8Texts lets a value replace a piece's text only if both give
 * the same bytes. The keys tie the two directions together: faceKey builds them and validKey must
 * accept the same spelling.
 */
#include "model/Utf8TextsFile.h"

#include "model/Cp1252.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace project {

namespace {

const QString Spine1Key = QStringLiteral("Text1");
const QString Spine2Key = QStringLiteral("Text2");

QString faceKey(Face face, int index) { return QStringLiteral("F%1.%2").arg(faceNumber(face)).arg(index); }

// Keeps each text on a single line, which parseUtf8Texts depends on when it splits at LF. The
// backslash itself is doubled so that a typed backslash followed by "n" does not come back as a
// line feed.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

// False for a lone "\" or an escape other than \\, \r and \n.
bool unescaped(const QString &text, QString *out)
{
    out->clear();
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            *out += c;
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then passes it.
        // Both characters are consumed together, so the second of two backslashes cannot start
        // another escape.
        if (++i >= text.size())
            return false;
        switch (text.at(i).unicode()) {
        case '\\': *out += QLatin1Char('\\'); break;
        case 'r': *out += QLatin1Char('\r'); break;
        case 'n': *out += QLatin1Char('\n'); break;
        default: return false;
        }
    }
    return true;
}

bool validKey(const QString &key)
{
    // No leading zeros are accepted, so a face text has one spelling only: "F0.1" passes, "F0.01"
    // and "F0.0" do not. An index beyond the face's list may pass here, but applyUtf8Texts does
    // not look it up.
    static const QRegularExpression faceRe(QStringLiteral("^F[0-3]\\.[1-9][0-9]{0,4}$"));
    return key == Spine1Key || key == Spine2Key || faceRe.match(key).hasMatch();
}

// The bytes of a face text's field in the text-object file.
QByteArray recordTextBytes(const QString &text) { return toCp1252(FixedText<8192>(text).padded()); }

} // namespace

QString utf8TextsFileName() { return QStringLiteral("~swl~Utf8.txt"); }

DesignTexts designTexts(const FaceArray<QVector<TextItem>> &texts,
                        const FaceArray<std::int16_t> &counts, const QString &spine1,
                        const QString &spine2)
{
    DesignTexts out;
    for (Face f : AllFaces) {
        // The same cut as in writeTextObjects; the two must agree, or the keys here would name
        // texts that the text-object file does not hold.
        const int n = std::clamp(int(counts[f]), 0, std::max(0, int(texts[f].size()) - 1));
        out.faces[f].reserve(n);
        for (int i = 1; i <= n; ++i)
            out.faces[f].append(texts[f][i].Text.raw());
    }
    out.spine1 = spine1;
    out.spine2 = spine2;
    return out;
}

bool needsUtf8Texts(const DesignTexts &texts)
{
    for (const QVector<QString> &face : texts.faces)
        for (const QString &t : face)
            if (!fitsCp1252(t))
                return true;
    return !fitsCp1252(texts.spine1) || !fitsCp1252(texts.spine2);
}

QByteArray writeUtf8Texts(const DesignTexts &texts)
{
    QString out;
    // The lists here have no spare, so element 0 is written with index 1.
    for (Face f : AllFaces)
        for (int i = 0; i < texts.faces[f].size(); ++i)
            out += faceKey(f, i + 1) + QLatin1Char('=') + escaped(texts.faces[f][i]) + QLatin1Char('\n');
    out += Spine1Key + QLatin1Char('=') + escaped(texts.spine1) + QLatin1Char('\n');
    out += Spine2Key + QLatin1Char('=') + escaped(texts.spine2) + QLatin1Char('\n');
    return out.toUtf8();
}

QHash<QString, QString> parseUtf8Texts(const QByteArray &file)
{
    QHash<QString, QString> out;
    qsizetype pos = 0;
    while (pos < file.size()) {
        qsizetype end = file.indexOf('\n', pos);
        // The last line may lack its LF; it then runs to the end of the file, and pos moves past
        // the end and stops the loop.
        if (end < 0)
            end = file.size();
        QByteArray line = file.mid(pos, end - pos);
        pos = end + 1;
        // A file whose line ends were turned into CR LF on the way reads the same.
        if (line.endsWith('\r'))
            line.chop(1);
        // A new decoder for each line keeps invalid bytes in one line from affecting the next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(line);
        if (decoder.hasError())
            continue;
        // The first "=" splits the line, so a text may contain further ones. A line without "=" or
        // with nothing before it is dropped.
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = text.left(eq);
        QString value;
        // A key is taken only once its line has passed all the checks, so a first line with a bad
        // escape leaves room for a later good one.
        if (!validKey(key) || out.contains(key) || !unescaped(text.mid(eq + 1), &value))
            continue;
        out.insert(key, value);
    }
    return out;
}

void applyUtf8Texts(const QHash<QString, QString> &utf8, FaceArray<QVector<TextItem>> &faces,
                    const QVector<ControlRow> &table, QVector<StateAssignment> &assignments)
{
    if (utf8.isEmpty())
        return;
    for (Face f : AllFaces) {
        for (int i = 1; i < faces[f].size(); ++i) {
            const auto it = utf8.constFind(faceKey(f, i));
            if (it == utf8.constEnd())
                continue;
            TextItem &item = faces[f][i];
            // Both sides are cut, padded and converted alike, so trailing blanks make no
            // difference. A Greek omega is held by the piece as "?" and matches an entry that has
            // the omega; once the piece was edited to "A?", the bytes differ and the piece's text
            // stays.
            if (recordTextBytes(*it) == recordTextBytes(item.Text.raw()))
                item.Text = *it;
        }
    }
    for (StateAssignment &a : assignments) {
        // The row is an index into the control table, so it is checked against both ends before
        // the name is looked up.
        if (a.property != StateProperty::Text || a.row < 0 || a.row >= table.size())
            continue;
        const QString &name = table[a.row].name;
        if (name != Spine1Key && name != Spine2Key)
            continue;
        const auto it = utf8.constFind(name);
        if (it != utf8.constEnd() && valueLineBytes(*it) == valueLineBytes(a.text))
            a.text = *it;
    }
}

} // namespace project

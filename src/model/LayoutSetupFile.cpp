/*
 * Converts a LabelGeometry to and from a small line-based text file, and works out where the
 * default and factory files lie. Loading goes in stages: pick the path, read the bytes, let
 * ParseLayoutSetup check them into a LayoutSetupData, and only then change the geometry and apply
 * the sizes. Saving builds all bytes in memory before the file is written. Failures come back as
 * false or nullopt, with a message when the caller passed a string for it.
 */
#include "model/LayoutSetupFile.h"
#include "model/AppState.h"

#include "model/Cp1252.h"
#include "model/FileUtil.h"

#include "model/DataFolder.h"
#include "model/LabelDocument.h"
#include "model/Decimal.h"
#include "model/FaceSizes.h"
#include "model/LabelGeometry.h"
#include "model/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

using G = LabelGeometry;

// Larger files are read only this far (a layout setup has a few hundred bytes).
constexpr qint64 kMaxRead = 1 << 20;

// An empty folder stays empty: adding the slash would turn "no folder" into the root directory.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Splits at CR LF, CR or LF; a final terminator ends the last line and does not
// start another.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString cur;
    // Blank lines in the middle are kept, because an empty value is stored as one:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b", with nothing after the last terminator.
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << cur;
            cur.clear();
            open = false;
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            cur += c;
            open = true;
        }
    }
    if (open)
        lines << cur;
    return lines;
}

} // namespace

QByteArray EncodeWindows1252(const QString &text) { return toCp1252(text); }

QString DecodeWindows1252(const QByteArray &bytes) { return fromCp1252(bytes); }

QString FindFileNoCase(const QString &folder, const QString &name)
{
    const QString dir = withSlash(folder);
    if (dir.isEmpty() || name.isEmpty())
        return QString();
    if (QFileInfo(dir + name).isFile())
        return dir + name;
    // Sorting by name makes the choice repeatable when several spellings of the name exist side by
    // side.
    const QStringList entries =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + e;
    return QString();
}

QString ProgramFolder()
{
    const QString f = App().AppFolder;
    if (!f.isEmpty())
        return withSlash(f);
    return ProgramDataFolder();
}

QString DefaultSetupFolder()
{
    const QString app = ProgramFolder();
    const QFileInfo fi(app);
    if (fi.isDir() && fi.isWritable())
        return app;
    // writableLocation only names a folder, which may not exist yet, so it is created before its
    // path is returned.
    const QString cfg = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(cfg);
    return withSlash(cfg);
}

QString DefaultSetupPath()
{
    const QString folder = DefaultSetupFolder();
    // Reusing the spelling on disk lets a save replace an existing "DEFAULT.SWL" instead of adding
    // a second file on a case-sensitive file system.
    const QString found = FindFileNoCase(folder, QStringLiteral("default.swl"));
    return found.isEmpty() ? folder + QStringLiteral("default.swl") : found;
}

QString FactorySetupPath() { return FindFileNoCase(ProgramFolder(), QStringLiteral("FACTORY.SWL")); }

QByteArray LayoutSetupBytes(const LabelGeometry &g)
{
    QString text = QString::fromLatin1(kLayoutSetupHeader) + QStringLiteral("\r\n");
    text += g.unitIsMm() ? QStringLiteral("-1\r\n") : QStringLiteral("0\r\n");
    for (int f = 0; f < G::FieldCount; ++f) {
        QString v = g.text(G::Field(f));
        // A line break inside a value would shift every later line.
        v.replace(u'\r', u' ').replace(u'\n', u' ');
        text += v + QStringLiteral("\r\n");
    }
    return EncodeWindows1252(text);
}

bool SaveLayoutSetup(const LabelGeometry &geometry, const QString &file, QString *error)
{
    QString why;
    if (!files::writeFileAtomically(file, LayoutSetupBytes(geometry), &why)) {
        if (error)
            *error = ResString(1324)
                         .arg(QDir::toNativeSeparators(file), why);
        return false;
    }
    return true;
}

std::optional<LayoutSetupData> ParseLayoutSetup(const QByteArray &bytes, const QString &file, QString *error)
{
    const QStringList lines = splitLines(DecodeWindows1252(bytes.left(kMaxRead)));
    LayoutSetupData data;
    data.current = !lines.isEmpty() && lines.first() == QLatin1String(kLayoutSetupHeader);
    // Any other first line selects the older format, which needs that line plus six offsets, 7 in
    // all; the current one needs 2 + 17 = 19. Extra lines are ignored.
    const int needed = data.current ? 2 + G::FieldCount : 7;
    if (lines.size() < needed) {
        if (error)
            *error = ResString(1325)
                         .arg(QDir::toNativeSeparators(file));
        return std::nullopt;
    }
    // Every value is checked before anything changes.
    const int first = data.current ? 2 : 1;
    const int count = data.current ? G::FieldCount : 6;
    for (int i = 0; i < count; ++i) {
        const QString v = LocalDecimal(lines.at(first + i));
        double dummy = 0;
        // Only the number syntax is checked, so an empty or zero size gets through here; problem()
        // is what judges ranges.
        if (!v.isEmpty() && !ReadNumber(v, dummy)) {
            if (error)
                *error = ResString(1326).arg(QDir::toNativeSeparators(file), QString::number(first + i + 1),
                                                 files::excerpt(lines.at(first + i)));
            return std::nullopt;
        }
        data.values.append(v);
    }
    // This is false for the older format, which has no unit line, so callers must look at current
    // before using it.
    data.unitIsMm = data.current && lines.at(1) == QLatin1String("-1");
    return data;
}

bool LoadLayoutSetup(FaceSizeTarget *faces, LabelGeometry &geometry, const QString &fileName, QString *error)
{
    QString file = fileName;
    if (file.isEmpty()) {
        file = DefaultSetupPath();
        // Only the default file is created when missing; it is then read back like any other file.
        if (!QFileInfo(file).isFile() && !SaveLayoutSetup(geometry, file, error))
            return false;
    }

    QFile in(file);
    if (!files::openRegularFile(in, file)) {
        if (error)
            *error = ResString(1327)
                         .arg(QDir::toNativeSeparators(file));
        return false;
    }
    const QByteArray bytes = in.read(kMaxRead);
    in.close();
    const auto data = ParseLayoutSetup(bytes, file, error);
    if (!data)
        return false;

    // Starting from the present texts lets an older file replace the six offsets while the eleven
    // sizes stay as they are.
    G::Texts texts = geometry.texts();
    // The older format holds only the six offsets, which are the first six
    // fields in file order.
    for (qsizetype i = 0; i < data->values.size(); ++i)
        texts[i] = data->values.at(i);
    const bool mm = data->current ? data->unitIsMm : geometry.unitIsMm();
    // From here on the geometry has changed and its signals are out; a failure below does not take
    // that back.
    geometry.assign(mm, texts);

    QString problem;
    if (!ApplyLayoutSizes(faces, geometry, &problem)) {
        if (error)
            *error = ResString(1328)
                         .arg(problem);
        return false;
    }
    return true;
}

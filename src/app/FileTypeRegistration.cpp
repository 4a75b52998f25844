/*
 * Builds the record that describes the project file type and registers it for the current user.
 * CreateFileAssociation completes the extension in the caller's record, then writes registry
 * values on Windows or, elsewhere, a MIME package, icons and a launcher. That second branch
 * derives one MIME type and uses it in all three, so they refer to each other. Files are rewritten
 * only when their bytes differ, and a changed package or launcher starts the matching cache tool.
 * A process-wide hook, when set, receives those tool calls instead.
 */
#include "app/FileTypeRegistration.h"

#include "model/FileUtil.h"
#include "model/Strings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

[[maybe_unused]] static void initFileTypeResources()
{
    // The icons live in a resource of the static library; make sure it is linked in.
    Q_INIT_RESOURCE(filetype);
}

namespace {

// Table entries of the file type and the desktop entry (English ids).
constexpr int kGenericName = 1332;
constexpr int kDesktopComment = 1333;
constexpr int kProjectTypeName = 1334;

// A function-local static exists from its first use, whether a setter or refresh comes first. An
// empty function means the tools are really started.
std::function<void(const QString &, const QStringList &)> &refreshHook()
{
    static std::function<void(const QString &, const QStringList &)> hook;
    return hook;
}

} // namespace

void SetRegistrationRefreshHook(std::function<void(const QString &, const QStringList &)> hook)
{
    refreshHook() = std::move(hook);
}

FileAssociation ProjectFileAssociation()
{
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    FileAssociation fa;
    fa.Commands = {QStringLiteral("Open")};
    // Program and file are quoted separately, so a path with spaces stays one argument. Windows
    // puts the file's path in place of %1.
    fa.CommandLines = {u'"' + program + QStringLiteral("\" \"%1\"")};
    fa.Extension = QStringLiteral(".SWP");
    fa.ProgID = QStringLiteral("SWP");
    fa.Description = StringTableEntry(kProjectTypeName);
    fa.ContentType = QStringLiteral("application/x-sleevewright-project");
    fa.IconPath = program;
    fa.IconIndex = 1;
    return fa;
}

QString FileAssociationMimeType(const FileAssociation &fa)
{
    // The slash is in neither character class, so exactly one is accepted. An empty ContentType
    // fails the match and takes the fallback below.
    static const QRegularExpression mimeRe(
        QStringLiteral("^[a-z0-9][a-z0-9!#$&^_.+-]*/[a-z0-9][a-z0-9!#$&^_.+-]*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (mimeRe.match(fa.ContentType).hasMatch())
        return fa.ContentType.toLower();
    // Made from the description: "Sleevewright Project" -> application/x-sleevewright-project.
    QString slug;
    const QString from = fa.Description.isEmpty() ? fa.ProgID : fa.Description;
    // Each run of other characters becomes one hyphen, and none is put at the start: "My File (2)"
    // gives "my-file-2-", and the loop below cuts the last hyphen.
    for (const QChar c : from.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            slug += c;
        else if (!slug.isEmpty() && !slug.endsWith(u'-'))
            slug += u'-';
    }
    while (slug.endsWith(u'-'))
        slug.chop(1);
    // A description without ASCII letters or digits leaves nothing, and a MIME type needs a
    // subtype.
    if (slug.isEmpty())
        slug = QStringLiteral("unnamed");
    return QStringLiteral("application/x-") + slug;
}

QString DesktopEntryExec(const QString &program)
{
    // Inside a quoted argument ", `, $ and \ are escaped with a backslash; a
    // literal % is written %%. Then the whole value is escaped as a desktop
    // entry string (\\, \n, \t, \r).
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    // Added after the escaping loop, so the percent sign of the field code stays single.
    quoted += QStringLiteral("\" %f");
    // The second pass doubles the backslashes of the first: a$b becomes a\$b, then a\\$b. A
    // backslash in the path ends up as four.
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

#ifndef Q_OS_WIN
namespace {

const QString kDesktopBase = QStringLiteral("sleevewright");
// Has to agree with the 48 x 48 that iconPng scales to, since the icons are filed under this
// folder name.
const QString kIconSize = QStringLiteral("48x48");

// Writes `data` to `path` atomically unless the file already holds exactly it.
// True when the file was (re)written.
bool writeIfChanged(const QString &path, const QByteArray &data)
{
    {
        // The block closes the reading handle before the file is replaced. Comparing sizes first
        // avoids reading a file that differs anyway.
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.size() == data.size() && existing.readAll() == data)
            return false;
    }
    // A failure here returns false just as unchanged content does, so the caller starts no cache
    // tool for it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return files::writeFileAtomically(path, data);
}

QByteArray mimePackage(const QString &mimeType, const FileAssociation &fa, const QString &iconName)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeTextElement(QStringLiteral("comment"), fa.Description);
    // The Italian text translates only the table's own description, so a record with another
    // description gets no second comment.
    if (fa.Description == StringTableEntry(kProjectTypeName)) {
        xml.writeStartElement(QStringLiteral("comment"));
        xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("it"));
        xml.writeCharacters(StringTableEntry(kProjectTypeName + kItalianOffset));
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("icon"));
    xml.writeAttribute(QStringLiteral("name"), iconName);
    xml.writeEmptyElement(QStringLiteral("glob"));
    // ".SWP" gives the pattern "*.swp". The dot comes from the extension, which
    // CreateFileAssociation has completed by then.
    xml.writeAttribute(QStringLiteral("pattern"), u'*' + fa.Extension.toLower());
    xml.writeAttribute(QStringLiteral("case-sensitive"), QStringLiteral("false"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QByteArray desktopEntry(const QString &mimeType)
{
    QString s;
    s += QStringLiteral("[Desktop Entry]\n");
    s += QStringLiteral("Type=Application\n");
    s += QStringLiteral("Version=1.0\n");
    s += QStringLiteral("Name=Sleevewright\n");
    // The desktop shows the text of the user's language, whichever the
    // program's own setting is: both table texts go in.
    for (const auto &[key, id] : {std::pair{QStringLiteral("GenericName"), kGenericName},
                                  std::pair{QStringLiteral("Comment"), kDesktopComment}}) {
        s += key + u'=' + StringTableEntry(id) + u'\n';
        s += key + QStringLiteral("[it]=") + StringTableEntry(id + kItalianOffset) + u'\n';
    }
    s += QStringLiteral("Exec=") + DesktopEntryExec(QCoreApplication::applicationFilePath()) + u'\n';
    s += QStringLiteral("Icon=") + kDesktopBase + u'\n';
    s += QStringLiteral("Terminal=false\n");
    s += QStringLiteral("Categories=Graphics;Office;\n");
    s += QStringLiteral("MimeType=") + mimeType + QStringLiteral(";\n");
    return s.toUtf8();
}

// The icon as PNG: the file of the record when it is a picture, else our own.
QByteArray iconPng(const FileAssociation &fa)
{
    if (!fa.IconPath.isEmpty()) {
        QImageReader reader(fa.IconPath);
        if (reader.canRead()) {
            const QImage img = reader.read();
            if (!img.isNull()) {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                // The aspect ratio is kept, so a 200 x 100 picture becomes 48 x 24.
                if (img.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buf, "PNG"))
                    return png;
            }
        }
    }
    // The resource has to be registered before its path can be opened. If opening fails, the empty
    // array makes the caller skip both icons.
    initFileTypeResources();
    QFile res(QStringLiteral(":/icons/sleevewright-48.png"));
    return res.open(QIODevice::ReadOnly) ? res.readAll() : QByteArray();
}

void refresh(const QString &tool, const QStringList &args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    // Tested after the lookup, so the hook hears only of tools that are installed, with their full
    // path.
    if (refreshHook()) {
        refreshHook()(program, args);
        return;
    }
    QProcess::startDetached(program, args); // start-up never waits for it
}

void registerFreedesktop(const FileAssociation &fa)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An extension of "." alone would give a pattern that names no type, so nothing is written.
    if (dataHome.isEmpty() || fa.Extension.size() < 2)
        return;
    const QString mimeType = FileAssociationMimeType(fa);
    // Icon names cannot hold a slash: application/x-sleevewright-project becomes
    // application-x-sleevewright-project.
    const QString mimeIcon = QString(mimeType).replace(u'/', u'-');

    const QString mimeDir = dataHome + QStringLiteral("/mime");
    const bool mimeChanged = writeIfChanged(mimeDir + QStringLiteral("/packages/") + kDesktopBase + QStringLiteral(".xml"),
                                            mimePackage(mimeType, fa, mimeIcon));

    const QByteArray icon = iconPng(fa);
    if (!icon.isEmpty()) {
        const QString iconDir = dataHome + QStringLiteral("/icons/hicolor/") + kIconSize;
        writeIfChanged(iconDir + QStringLiteral("/mimetypes/") + mimeIcon + QStringLiteral(".png"), icon);
        writeIfChanged(iconDir + QStringLiteral("/apps/") + kDesktopBase + QStringLiteral(".png"), icon);
    }

    // A launcher only when there is a verb to carry out; the first one opens.
    bool desktopChanged = false;
    const QString appsDir = dataHome + QStringLiteral("/applications");
    if (!fa.Commands.isEmpty())
        desktopChanged = writeIfChanged(appsDir + u'/' + kDesktopBase + QStringLiteral(".desktop"), desktopEntry(mimeType));

    // The tools read the files written above, so they run last. A changed icon alone starts
    // neither.
    if (mimeChanged)
        refresh(QStringLiteral("update-mime-database"), {mimeDir});
    if (desktopChanged)
        refresh(QStringLiteral("update-desktop-database"), {appsDir});
}

} // namespace
#endif

void CreateFileAssociation(FileAssociation &fa)
{
    // "SWP" becomes ".SWP" in the caller's own record. An empty extension becomes ".".
    if (!fa.Extension.startsWith(u'.'))
        fa.Extension.prepend(u'.');
#ifdef Q_OS_WIN
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"), QSettings::NativeFormat);
    const QString icon = fa.IconPath + u',' + QString::number(fa.IconIndex);
    // In QSettings a key ending in "/." stands for the default value of that registry key.
    classes.setValue(fa.Extension + QStringLiteral("/."), fa.ProgID);
    if (!fa.ContentType.isEmpty())
        classes.setValue(fa.Extension + QStringLiteral("/Content Type"), fa.ContentType);
    // An empty path with index 0 gives exactly ",0", which means the record has no icon.
    if (icon != u",0")
        classes.setValue(fa.ProgID + QStringLiteral("/DefaultIcon/."), icon);
    classes.setValue(fa.ProgID + QStringLiteral("/."), fa.Description);
    // The shorter list sets the count, so a verb without a command line is left out.
    const qsizetype verbs = std::min(fa.Commands.size(), fa.CommandLines.size());
    for (qsizetype i = 0; i < verbs; ++i)
        classes.setValue(fa.ProgID + QStringLiteral("/Shell/") + fa.Commands[i] + QStringLiteral("/Command/."),
                         fa.CommandLines[i]);
    classes.sync();
#else
    registerFreedesktop(fa);
#endif
}

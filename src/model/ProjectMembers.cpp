/*
 * Settles which entries a project archive may hold and under what limits it is unpacked, and
 * produces the information text and the stamps for a save. The unpacking rules and a save's list
 * of files are built from the same name functions, so the two agree. writeInfoText() takes
 * version, user and time as arguments and reads neither the clock nor the account itself.
 */
#include "model/ProjectMembers.h"

#include "model/LabelDocument.h"
#include "model/Strings.h"
#include "model/Cp1252.h"
#include "model/ControlStateFile.h"
#include "model/Utf8TextsFile.h"
#include "model/ZipArchive.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace project {

QString textObjectFileName() { return QStringLiteral("~swl~##.set"); }
QString controlStateFileName() { return QStringLiteral("~swl~#1.set"); }
QString infoTextFileName() { return QStringLiteral("~swl~Inf.txt"); }

QStringList projectMemberNames()
{
    QStringList names{textObjectFileName()};
    for (Face f : AllFaces)
        names.append(WorkingCopyName(f));
    names << controlStateFileName() << infoTextFileName() << utf8TextsFileName();
    return names;
}

UnzipRules projectUnzipRules()
{
    UnzipRules rules;
    rules.members = projectMemberNames();
    rules.maxEntries = MaxProjectEntries;
    rules.bareNames = true;
    rules.uniqueNames = true;
    // The control-state file and the UTF-8 texts are read whole and parsed
    // line by line: each is held to the cap of the control-state file.
    rules.maxEntryBytes.insert(controlStateFileName(), MaxControlStateBytes);
    rules.maxEntryBytes.insert(utf8TextsFileName(), MaxControlStateBytes);
    return rules;
}

// Only the working copies and the information text are looked up here; the text-object and
// control-state files are named whether they exist or not. The UTF-8 texts are left out, though
// projectMemberNames() lists them.
QStringList projectEntryNames(const QString &tempDir)
{
    const QString dir = tempDir.endsWith(QLatin1Char('/')) ? tempDir : tempDir + QLatin1Char('/');
    QStringList names{textObjectFileName()};
    for (Face f : AllFaces) {
        if (QFileInfo(dir + WorkingCopyName(f)).isFile())
            names.append(WorkingCopyName(f));
    }
    names.append(controlStateFileName());
    if (QFileInfo(dir + infoTextFileName()).isFile())
        names.append(infoTextFileName());
    return names;
}

QByteArray writeInfoText(const InfoText &info, const QLocale &locale)
{
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long format may hold a time zone, a run of t's standing as a word: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b\\s*")));
    static const FaceArray<const char *> faces = {"Inner", "Front", "Back", "Disk"};
    QStringList lines{
        QStringLiteral("Sleevewright Project File"),
        QString(),
        QStringLiteral("Sleevewright Current Version = ") + info.versionLabel,
        QStringLiteral("Creation Date = ") + locale.toString(info.savedAt.date(), QLocale::ShortFormat),
        QStringLiteral("Creation Time = ") + locale.toString(info.savedAt.time(), timeFormat.trimmed()),
        QStringLiteral("User Name = ") + info.userName,
    };
    for (Face f : AllFaces) {
        QString name = info.imageNames[f];
        // A line break inside a picture name would add lines to the text, so each CR or LF becomes
        // a space.
        name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The name is joined on after arg(), so a "%1" in it stays as it is.
        lines.append(QStringLiteral("Originale %1 Image Name = ").arg(QLatin1String(faces[f])) + name);
    }
    return toCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString programVersionLabel()
{
    return QStringLiteral("V%1.%2.%3%4")
        .arg(SW_VERSION_MAJOR)
        .arg(SW_VERSION_MINOR)
        .arg(SW_VERSION_PATCH, 2, 10, QLatin1Char('0'))
        .arg(ResString(1064));
}

QString loggedOnUserName()
{
    QString name;
    // A later getpwuid() call may overwrite the returned storage, so the name is copied at once.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.isEmpty() ? QStringLiteral("Unknow") : name;
}

SaveStamp currentSaveStamp()
{
    SaveStamp s;
    s.savedAt = QDateTime::currentDateTime();
    s.userName = loggedOnUserName();
    s.locale = QLocale::system();
    return s;
}

SaveStamp referenceSaveStamp()
{
    // Every field is set: a null decimal point or an invalid entry time would bring in the
    // machine's own.
    SaveStamp s;
    s.savedAt = QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0));
    s.userName = QStringLiteral("Sleevewright");
    s.locale = QLocale::c();
    s.decimalPoint = QLatin1Char('.');
    s.entryTime = s.savedAt;
    return s;
}

} // namespace project

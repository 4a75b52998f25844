/*
 * Declares string-based access to stored settings, where a read takes the caller's fallback value,
 * plus a file-association record.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
struct FileAssociation {
    QStringList Commands, CommandLines;
    QString Extension, ProgID, Description, ContentType, IconPath;
    int IconIndex = 0;
};
QString GetRegValue(const QString &path, const QString &def);
void SetRegValue(const QString &path, const QVariant &value);
void CreateFileAssociation(FileAssociation &fa);

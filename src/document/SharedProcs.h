/*
 * Declares free functions around files, folders and the system, which callers use without an
 * object.
 */
#pragma once
#include <QString>
#include <QVector>
#include <optional>
void ShellOpen(const QString &path);
QString GetTempDir();
void CleanStaleTempDirs();
void RemoveTempDir();
bool InternetConnected();
std::optional<int> MaxIndex(const QVector<double> &values);
QString FileNameOfPath(const QString &path);

#pragma once
// Small whole-file helpers for the project pieces. Every result is checked;
// failures come back as false / nullopt with a reason in *error.

#include <QByteArray>
#include <QString>
#include <optional>

namespace project {

// Replaces `path` by a new file holding `bytes`. A file or link of that name
// is removed first and the new file is created exclusively without following
// links, so a link planted under the name is never written through. A failure
// leaves no partial file behind.
bool writeNewFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The whole content of a regular file of at most maxBytes bytes.
std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes,
                                        QString *error = nullptr);

// A short piece of a text read from a file, fit for a message: at most
// `maxChars` characters (a cut text ends in "..."), line breaks, tabs and
// other control characters shown as blanks, and never half of a surrogate pair.
QString excerpt(const QString &text, qsizetype maxChars = 60);

// Sets *error (when given) and returns false.
bool fail(QString *error, const QString &why);

} // namespace project

#pragma once
// Helpers shared by the tests.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {
// The source tree (for committed fixtures) and the build tree.
QString sourceDir();
QString binaryDir();
// Copies the template the build wrote (New.sta) into `dir`, where a program
// folder expects it; false when there is none or it cannot be copied.
bool copyBuiltTemplate(const QString &dir);
} // namespace testsupport

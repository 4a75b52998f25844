#pragma once
// Helpers shared by the tests.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {
// The source tree (for committed fixtures) and the build tree.
QString sourceDir();
QString binaryDir();
} // namespace testsupport

#include "TestSupport.h"

namespace testsupport {
QString sourceDir() { return qEnvironmentVariable("SW_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("SW_BINARY_DIR"); }
} // namespace testsupport

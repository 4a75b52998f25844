#pragma once
// Runs a test class inside a private sandbox: the settings, the user's data
// folder and the temporary folder all point into a fresh folder, so a test
// never touches the real user's files.

#include <QtTest>

namespace testsupport {
// Sets XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CONFIG_DIRS, TMPDIR and
// XDG_RUNTIME_DIR to folders under one fresh folder; returns it.
QString enterSandbox();
} // namespace testsupport

#define SW_TEST_MAIN(TestObject)                                                                                       \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        testsupport::enterSandbox();                                                                                   \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

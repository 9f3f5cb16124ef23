#pragma once
// A Qt Test main that runs without a display when there is none, and keeps
// every settings file of the test inside a temporary folder.
#include "platform/endprocess.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

namespace testsupport {
inline void prepareEnvironment(QTemporaryDir& home)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString base = home.path();
    QDir().mkpath(base + "/config");
    QDir().mkpath(base + "/runtime");
    QFile::setPermissions(base + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", base.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + "/config").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", (base + "/runtime").toLocal8Bit());
}
} // namespace testsupport

// The test's objects and the application object are destroyed before the
// process ends; the process then ends as the game does (platform/endprocess.h):
// through _Exit where the media back end was started, by a normal return
// everywhere else.
#define SLOTS_TEST_MAIN(TestObject)                                  \
    int main(int argc, char** argv)                                  \
    {                                                                \
        int code = 0;                                                \
        {                                                            \
            QTemporaryDir home;                                      \
            testsupport::prepareEnvironment(home);                   \
            QApplication app(argc, argv);                            \
            QStandardPaths::setTestModeEnabled(true);                \
            app.setAttribute(Qt::AA_Use96Dpi, true);                 \
            TestObject tc;                                           \
            QTEST_SET_MAIN_SOURCE_PATH                               \
            code = QTest::qExec(&tc, argc, argv);                    \
        }                                                            \
        return platform::endprocess(code);                           \
    }

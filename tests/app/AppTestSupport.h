#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace kalvano::test {

// One QApplication for the test program, with the settings store in a
// fresh folder of its own so that no test touches the user's settings.
inline QApplication& App() {
    static QTemporaryDir config;
    static int argc = 1;
    static char name[] = "kalvano_app_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of a test may outlive it until exit, and Qt's
    // own statics are gone by the time a static QApplication would go.
    static QApplication* app = [] {
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace kalvano::test

#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace kalvano::test {

// One QApplication for the test program, with the settings store in a
// fresh folder of its own so that no test touches the user's settings.
inline QApplication& App() {
    static QTemporaryDir config;
    static int argc = 1;
    static char name[] = "kalvano_app_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app;
    if (!app) {
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        app = std::make_unique<QApplication>(argc, argv);
    }
    return *app;
}

}  // namespace kalvano::test

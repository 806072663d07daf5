#pragma once

// One QApplication for the whole test executable, on the offscreen platform
// unless the environment names another (the screenshots use xcb). It is
// made before the first test and destroyed after the last, while Qt's own
// statics are still alive.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

namespace kalvano::test {

class QtAppEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override { Get(); }
    void TearDown() override { app_.reset(); }
    static QApplication& Get() {
        if (!app_) {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            app_ = std::make_unique<QApplication>(argc_, argv_);
        }
        return *app_;
    }

  private:
    static inline int argc_ = 1;
    static inline char name_[] = "kalvano_dialogs_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QApplication> app_;
};

inline const bool kQtAppRegistered =
    (::testing::AddGlobalTestEnvironment(new QtAppEnvironment), true);

inline QApplication& App() {
    return QtAppEnvironment::Get();
}

// Runs action once the next modal dialog is up (for the Show functions,
// which block until the dialog ends). A dialog the action left open is
// closed after two seconds, so that a failing test fails instead of hanging.
inline void WhenModal(std::function<void(QWidget* dialog)> action) {
    auto* timer = new QTimer(&App());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QPointer<QWidget> shown = modal;
        action(modal);
        QTimer::singleShot(2000, [shown] {
            if (shown && shown->isVisible() && QApplication::activeModalWidget() == shown) {
                ADD_FAILURE() << "dialog left open";
                shown->close();
            }
        });
    });
    timer->start();
}

}  // namespace kalvano::test

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <cmath>
#include <memory>

#include "app/MainFrame.h"
#include "app/Recovery.h"
#include "app/SplashWindow.h"
#include "image/SkinImages.h"
#include "platform/QtPlatform.h"
#include "platform/QtText.h"
#include "platform/SingleInstance.h"
#include "settings/Settings.h"

namespace {

// The stored zoom, or one from the screen's density that still fits the
// window on the screen.
int ChooseZoom() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    kalvano::StartupSettings settings;
    int zoom = 0;
    if (kalvano::ReadStartupSettings(settings) && settings.zoom >= 1 && settings.zoom <= 3)
        zoom = settings.zoom;
    if (zoom == 0)
        zoom =
            std::clamp(static_cast<int>(std::lround(screen->physicalDotsPerInchY() / 96.0)), 1, 3);
    // A stored zoom from a larger screen must not push the window off this one.
    return kalvano::FittingZoom(zoom, screen);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kalvano::platform::InstallQtTranslations();
    // The path to open is the first argument, made absolute here: a running
    // instance that receives it lives in a folder of its own.
    std::u16string commandLine;
    if (argc > 1 && argv[1][0] != '\0') {
        commandLine = kalvano::platform::FromQString(
            QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    }

    kalvano::platform::SingleInstance instance(QStringLiteral("Kalvano"));
    if (instance.Acquire() == kalvano::platform::SingleInstance::Role::Second) {
        // The running instance may ask about unsaved changes first.
        instance.HandOver(commandLine, 15 * 60 * 1000);
        return 0;
    }

    kalvano::platform::QtPlatform platform;
    const int zoom = ChooseZoom();
    std::unique_ptr<kalvano::SplashWindow> splash =
        kalvano::SplashWindow::Create(kalvano::kPictureSplash, true, zoom);
    kalvano::MainFrame frame(platform, zoom, &platform);
    if (!frame.Create()) return 0;
    frame.show();
    splash.reset();
    instance.SetReceiver([&frame](const std::u16string& text) { frame.ReceiveHandOver(text); });
    // A game kept from a crash comes back first; a file named on the command
    // line then goes through the unsaved-changes question, as a hand-over does.
    kalvano::RecoveryKeeper recovery(platform, frame.View(),
                                     kalvano::RecoveryKeeper::DefaultFolder());
    const bool restored = recovery.Start();
    if (!commandLine.empty() && restored)
        frame.ReceiveHandOver(commandLine);
    else if (!commandLine.empty())
        frame.Controller().OpenFile(commandLine, false, false);
    return app.exec();
}

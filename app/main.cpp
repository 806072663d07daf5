#include <QApplication>
#include <QFileInfo>
#include <cstdlib>
#include <memory>

#include "app/MainFrame.h"
#include "app/Recovery.h"
#include "app/SplashWindow.h"
#include "image/SkinImages.h"
#include "platform/QtPlatform.h"
#include "platform/QtText.h"
#include "platform/SingleInstance.h"
#include "resources/Strings.h"
#include "settings/Settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The interface's language, before any text is shown: the options'
    // choice, or the desktop's.
    const int choice = kalvano::ReadLanguageChoice();
    kalvano::SetLanguage(
        choice == kalvano::kLanguageRussian ? kalvano::Language::Russian
        : choice == kalvano::kLanguageEnglish
            ? kalvano::Language::English
            : kalvano::LanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                               std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    // Qt's own texts (buttons, file dialogs) are English already.
    if (kalvano::CurrentLanguage() == kalvano::Language::Russian)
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
    std::unique_ptr<kalvano::SplashWindow> splash =
        kalvano::SplashWindow::Create(kalvano::kPictureSplash, true, 1);
    kalvano::MainFrame frame(platform, &platform);
    if (!frame.Create()) return 0;
    frame.ShowAtStoredPlacement();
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

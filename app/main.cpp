#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

constexpr char kUsage[] =
    "usage: kalvano [FILE.sgf]\n"
    "       kalvano -- FILE.sgf     (a file whose name starts with '-')\n"
    "       kalvano --help | --version\n\n"
    "Replays, edits and plays games of Go in one window; opens FILE.sgf when given.\n"
    "If Kalvano is already running, the file goes to its window and this start ends.\n"
    "Qt's own options (-platform, -display, ...) are understood as well.\n";

}  // namespace

int main(int argc, char** argv) {
    // Asked before Qt starts, so that they answer without a display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kalvano " KALVANO_VERSION);
            return 0;
        }
    }
    kalvano::platform::SetRuntimeFolderIfMissing();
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
    // What Qt left: [--] [FILE]. The path is made absolute here: a running
    // instance that receives it lives in a folder of its own.
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--") == 0) {
        ++first;
    } else if (first < argc && argv[first][0] == '-' && argv[first][1] != '\0') {
        std::fprintf(stderr, "kalvano: unknown option '%s' (see kalvano --help)\n", argv[first]);
        return 2;
    }
    std::u16string commandLine;
    if (first < argc && argv[first][0] != '\0') {
        commandLine = kalvano::platform::FromQString(
            QFileInfo(QString::fromLocal8Bit(argv[first])).absoluteFilePath());
    }

    kalvano::platform::SingleInstance instance(QStringLiteral("Kalvano"));
    if (instance.Acquire() == kalvano::platform::SingleInstance::Role::Second) {
        // The running instance may ask about unsaved changes first.
        instance.HandOver(commandLine, 15 * 60 * 1000);
        return 0;
    }

    kalvano::platform::QtPlatform platform;
    std::unique_ptr<kalvano::SplashWindow> splash =
        kalvano::SplashWindow::Create(kalvano::kPictureSplash, true);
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

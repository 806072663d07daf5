// Event-loop latency of the real main window while the analysis engine sends
// updates with 50 candidates (taken and drawn ten times a second): every
// 37 ms a key press is posted to the board, with a marker event behind it;
// the time from posting to the marker's arrival is how long the user waited
// for the key to be handled.
// The engine is the test's fault engine speaking kata-analyze.
// Usage: kalvano_latency_bench FAULT_ENGINE.py [SECONDS]

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/MainFrame.h"
#include "game/GameController.h"
#include "platform/QtPlatform.h"
#include "view/BoardWidget.h"

namespace {

using Clock = std::chrono::steady_clock;

class Marker final : public QObject {
  public:
    std::vector<double> waits;  // milliseconds
    Clock::time_point posted;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: kalvano_latency_bench FAULT_ENGINE.py [SECONDS]\n", stderr);
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("kalvano-latency-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "Kalvano");
    std::ofstream(home / "Kalvano" / "settings.reg")
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n"
           "\"EngineCount\"=dword:00000001\n"
           "\"Engine1Name\"=\"Fault\"\n"
           "\"Engine1Command\"=\"/usr/bin/python3 "
        << argv[1] << " --candidates 50\"\n";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kalvano::platform::QtPlatform platform;
    kalvano::MainFrame frame(platform, &platform);
    if (!frame.Create()) return 1;
    frame.show();
    kalvano::GameController& game = frame.Controller();
    // Forty moves to step through, then back at the middle of them.
    for (int i = 0; i < 40; ++i)
        game.document.PlayMove(i % 19, (i / 19) * 4 + (i % 2) * 2,
                               i % 2 ? kalvano::StoneColor::White : kalvano::StoneColor::Black,
                               false);
    game.document.GoToMove(20);
    game.AfterPositionChange();
    game.ToggleAnalysis();
    if (!game.AnalysisOn()) {
        std::fputs("kalvano_latency_bench: the analysis did not start\n", stderr);
        return 1;
    }

    Marker marker;
    int step = 0;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        // Mostly a key that changes nothing (the overlay keeps being
        // redrawn ten times a second); every fiftieth a step, which
        // restarts the analysis.
        const int n = step++;
        const int key = n % 50 != 49 ? Qt::Key_A : (n / 50) % 2 ? Qt::Key_Right : Qt::Key_Left;
        marker.posted = Clock::now();
        QCoreApplication::postEvent(&frame.Board(),
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(&marker, new QEvent(QEvent::User));
    });
    // A second for the engine to start sending, then the measured run.
    QTimer::singleShot(1000, [&] { keys.start(37); });
    // At the end the numbers are printed and the program ends at once: the
    // moves played here are no one's to save, so no closing question.
    QTimer::singleShot(1000 + seconds * 1000, [&] {
        keys.stop();
        std::vector<double> waits = marker.waits;
        std::filesystem::remove_all(home);
        if (waits.empty()) {
            std::fputs("kalvano_latency_bench: no key was handled\n", stderr);
            std::_Exit(1);
        }
        std::sort(waits.begin(), waits.end());
        const auto scene = game.Scene();
        std::printf("keys=%zu candidates=%zu median=%.2f ms p99=%.2f ms worst=%.2f ms\n",
                    waits.size(), scene.analysis.candidates.size(), waits[waits.size() / 2],
                    waits[waits.size() * 99 / 100], waits.back());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}

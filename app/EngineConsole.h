#pragma once

// "Консоль движка": the GTP conversation of every running engine (the one
// that analyses and the one that plays) as it goes, each line tagged with
// its engine, and a line to type a command to the engine chosen. Not modal;
// it follows the engines that run now. Never waits for an engine.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace kalvano {

class ConsoleLog;

// A running engine as the console sees it.
struct ConsoleEngine {
    QString tag;  // "Leela Zero (анализ)"
    const ConsoleLog* log = nullptr;
    std::function<void(const std::string& line)> send;
};

class EngineConsole final : public QDialog {
  public:
    // engines gives the running engines, the default for typing first
    // (asked on the window's thread at every refresh).
    EngineConsole(std::function<std::vector<ConsoleEngine>()> engines, QWidget* parent);

    // Shows what was said since the last look (the timer calls it).
    void Refresh();
    QPlainTextEdit* Log() const { return log_; }
    QLineEdit* Input() const { return input_; }
    QComboBox* Target() const { return target_; }

  private:
    std::function<std::vector<ConsoleEngine>()> engines_;
    QPlainTextEdit* log_;
    QComboBox* target_;
    QLineEdit* input_;
    QTimer* timer_;
    // Lines shown of each conversation, by its log's id.
    std::map<std::uint64_t, std::uint64_t> shown_;
    std::vector<std::uint64_t> listed_;  // the logs the choice lists, in its order
    bool noneShown_ = false;
};

}  // namespace kalvano

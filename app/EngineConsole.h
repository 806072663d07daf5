#pragma once

// "Консоль движка": the GTP conversation of the analysing engine as it goes,
// and a line to type a command to it. Not modal; it follows the engine that
// runs now (analysis on and off, engines changed).

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace kalvano {

class AnalysisSession;

class EngineConsole final : public QDialog {
  public:
    // session gives the running analysis engine (null while none runs).
    EngineConsole(std::function<AnalysisSession*()> session, QWidget* parent);

    // Shows what was said since the last look (the timer calls it).
    void Refresh();
    QPlainTextEdit* Log() const { return log_; }
    QLineEdit* Input() const { return input_; }

  private:
    std::function<AnalysisSession*()> session_;
    QPlainTextEdit* log_;
    QLineEdit* input_;
    QTimer* timer_;
    std::size_t shown_ = 0;
    const void* shownSession_ = nullptr;
};

}  // namespace kalvano

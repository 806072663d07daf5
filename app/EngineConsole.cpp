#include "app/EngineConsole.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/AnalysisSession.h"

namespace kalvano {

EngineConsole::EngineConsole(std::function<AnalysisSession*()> session, QWidget* parent)
    : QDialog(parent),
      session_(std::move(session)),
      log_(new QPlainTextEdit(this)),
      input_(new QLineEdit(this)),
      timer_(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Консоль движка"));
    setModal(false);
    resize(460, 320);
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(static_cast<int>(AnalysisSession::kConsoleLines));
    input_->setPlaceholderText(QStringLiteral("Команда GTP, например showboard"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_);
    layout->addWidget(input_);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        AnalysisSession* session = session_();
        const QString line = input_->text().trimmed();
        if (session == nullptr || line.isEmpty()) return;
        session->SendUserCommand(line.toStdString());
        input_->clear();
        Refresh();
    });
    connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
    timer_->start(200);
    Refresh();
}

void EngineConsole::Refresh() {
    AnalysisSession* session = session_();
    if (session != shownSession_) {
        shownSession_ = session;
        shown_ = 0;
        log_->clear();
        if (session == nullptr)
            log_->appendPlainText(
                QStringLiteral("Движок не работает: включите анализ (F4), чтобы говорить с ним."));
    }
    input_->setEnabled(session != nullptr);
    if (session == nullptr) return;
    const std::vector<std::string> lines = session->ConsoleLines();
    // The console keeps the newest lines only: once it is full, the count
    // stays and the newest are always shown.
    if (lines.size() < shown_) shown_ = 0;
    for (std::size_t i = shown_; i < lines.size(); ++i)
        log_->appendPlainText(QString::fromStdString(lines[i]));
    shown_ = lines.size();
}

}  // namespace kalvano

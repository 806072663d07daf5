/*
 * Shows the running engines' logs in one window and sends typed commands to a chosen engine. The
 * set of engines is asked for anew through the engines_ callback at each refresh and each command,
 * so no engine is held between calls. A timer drives Refresh, which rebuilds the engine choice
 * when the set changes and then appends the new log lines. Engines are recognised by the id of
 * their log, and listed_ holds those ids in the order of the combo box items.
 */
#include "app/EngineConsole.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/ConsoleLog.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

namespace kalvano {

EngineConsole::EngineConsole(std::function<std::vector<ConsoleEngine>()> engines, QWidget* parent)
    : QDialog(parent),
      engines_(std::move(engines)),
      log_(new QPlainTextEdit(this)),
      target_(new QComboBox(this)),
      input_(new QLineEdit(this)),
      timer_(new QTimer(this)) {
    setWindowTitle(platform::ToQString(LoadString(text::kEngineConsoleTitle)));
    setModal(false);
    resize(640, 400);
    log_->setReadOnly(true);
    // Engines print boards and tables in columns (showboard, list_commands).
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both engines' lines at most.
    log_->setMaximumBlockCount(static_cast<int>(2 * ConsoleLog::kLines));
    input_->setPlaceholderText(platform::ToQString(LoadString(text::kConsoleCommandHint)));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(platform::ToQString(LoadString(text::kConsoleEngineLabel)), this));
    row->addWidget(target_);
    row->addWidget(input_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_);
    layout->addLayout(row);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        const QString line = input_->text().trimmed();
        const int chosen = target_->currentIndex();
        if (line.isEmpty() || chosen < 0) return;
        // Looks the engine up by id, not by position, because the set may have changed since the
        // combo box was filled. If the chosen engine is gone, nothing is sent and the typed text
        // stays.
        for (const ConsoleEngine& engine : engines_()) {
            if (engine.log->Id() != listed_[static_cast<std::size_t>(chosen)]) continue;
            engine.send(line.toStdString());
            input_->clear();
            break;
        }
        Refresh();
    });
    connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
    // Polls five times a second; the timer is a child of the dialog and ends with it.
    timer_->start(200);
    Refresh();
}

void EngineConsole::Refresh() {
    const std::vector<ConsoleEngine> engines = engines_();
    std::vector<std::uint64_t> ids;
    for (const ConsoleEngine& engine : engines) ids.push_back(engine.log->Id());
    if (ids != listed_) {
        // The choice follows the engines that run: the one chosen stays
        // chosen while it runs, else the first (the analysis engine).
        const int chosen = target_->currentIndex();
        // Must be read before the combo box is cleared. With ids 3 and 5 listed and 5 chosen, a
        // new list of just 5 selects it at index 0; a new list of 3 and 7 lacks 5 and falls back
        // to index 0, engine 3.
        const std::uint64_t keep = chosen >= 0 && static_cast<std::size_t>(chosen) < listed_.size()
                                       ? listed_[static_cast<std::size_t>(chosen)]
                                       : 0;
        target_->clear();
        int index = 0;
        for (std::size_t i = 0; i < engines.size(); ++i) {
            target_->addItem(engines[i].tag);
            if (ids[i] == keep) index = static_cast<int>(i);
        }
        // Updated together with the items, since the combo box index is used to look up ids in it.
        listed_ = ids;
        if (!engines.empty()) target_->setCurrentIndex(index);
        // Forgets the read positions of engines that have gone; erase returns the next iterator,
        // which keeps the loop valid.
        for (auto it = shown_.begin(); it != shown_.end();)
            it = std::find(ids.begin(), ids.end(), it->first) == ids.end() ? shown_.erase(it)
                                                                           : std::next(it);
    }
    input_->setEnabled(!engines.empty());
    target_->setEnabled(engines.size() > 1);
    if (engines.empty()) {
        // The flag keeps the notice from being added again at every tick; it is reset once an
        // engine runs.
        if (!noneShown_)
            log_->appendPlainText(platform::ToQString(LoadString(text::kConsoleNoEngine)));
        noneShown_ = true;
        return;
    }
    noneShown_ = false;
    for (const ConsoleEngine& engine : engines) {
        // Indexing creates a fresh read position for an engine not seen before. The position is
        // not advanced here, so that is left to Since.
        for (const std::string& line : engine.log->Since(shown_[engine.log->Id()]))
            log_->appendPlainText(engine.tag + QStringLiteral(": ") + QString::fromStdString(line));
    }
}

}  // namespace kalvano

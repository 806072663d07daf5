/*
 * Keeps the user's list of engines and can try one out in the background. engines_ is the master
 * copy: each change goes into it, is written to the settings at once, and Fill then rebuilds the
 * rows from it. GNU Go's row, when there is one, comes first and lies outside engines_, so
 * ChosenEngine turns list rows into indexes. A check runs on checkThread_ with copies of what it
 * needs and shares a Check with the page; EndCheck has to stop and join it before a new one starts
 * or the page goes away.
 */
#include "settings/ui/ModulesPage.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <csignal>
#include <mutex>
#include <thread>

#include "engine/GtpEngine.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"
#include "text/Text.h"

namespace kalvano {
namespace {
constexpr int kModuleList = control_id::ModuleList;

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
}  // namespace

// A check's engine as the page may end it from the window's thread: the
// process id while it runs (0 before the start and after the stop).
struct ModulesPage::Check {
    std::mutex mutex;
    bool cancelled = false;
    pid_t pid = 0;
};

// The engine counts as enabled only if it was also found: found false with enabled true gives
// enabled_ false.
ModulesPage::ModulesPage(const OptionsDialog& values, QWidget* parent)
    : TemplatePage(dialog_id::OptionsModules, parent),
      enabled_(values.engineFound && values.engineEnabled),
      gnuGoRow_(values.engineFound),
      alive_(std::make_shared<bool>(true)) {
    QListWidget* list = List();
    if (values.engineFound) {
        auto* row = new QListWidgetItem(QStringLiteral("GNU Go"), list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(values.engineEnabled ? Qt::Checked : Qt::Unchecked);
        list->setCurrentItem(row);
        list->setFocus();
        list->scrollToItem(row);
    }
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_ && item->flags() & Qt::ItemIsUserCheckable)
            enabled_ = item->checkState() == Qt::Checked;
    });
    ReadEngineProfiles(engines_);
    Fill();

    // The buttons (two rows) and the check's line under the list, across
    // the page's room.
    const QRect area = list->geometry();
    const int buttonHeight = 22;
    const int width = std::max(area.width(), this->width() - 2 * area.x());
    const int bottom = std::max(area.bottom(), this->height() - 4);
    // Four strips of 25 pixels are kept free, three for the buttons and one for the result line.
    // With y 10 and bottom 200 the list is 90 high, top is 103 and the result line starts at 178.
    // At least 40 pixels stay for the list.
    const int listHeight = std::max(40, bottom - area.y() - 4 * (buttonHeight + 3));
    list->setGeometry(area.x(), area.y(), width, listHeight);
    const int top = area.y() + listHeight + 3;
    const int half = width / 2 - 2;
    for (int i = 0; i < 5; ++i) {
        buttons_[i] =
            new QPushButton(platform::ToQString(LoadString(text::kEnginesPageButtons + i)), this);
        buttons_[i]->setGeometry(area.x() + (i % 2) * (half + 4),
                                 top + (i / 2) * (buttonHeight + 3), half, buttonHeight);
        buttons_[i]->show();
    }
    result_ = new QLabel(this);
    result_->setGeometry(area.x(), top + 3 * (buttonHeight + 3), width, buttonHeight);
    result_->show();
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, platform::ToQString(LoadString(text::kOptionsPageModules)),
                                  platform::ToQString(LoadString(text::kEngineNamePrompt)),
                                  QLineEdit::Normal, QString(), &ok);
        if (!ok || name.trimmed().isEmpty()) return;
        const QString command =
            QInputDialog::getText(this, platform::ToQString(LoadString(text::kOptionsPageModules)),
                                  platform::ToQString(LoadString(text::kEngineCommandPrompt)),
                                  QLineEdit::Normal, QString(), &ok);
        if (ok) AddEngine(name.trimmed(), command.trimmed());
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { RemoveChosen(); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { CheckChosen(); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { UseChosenForAnalysis(); });
    connect(buttons_[4], &QPushButton::clicked, this, [this] { UseChosenForPlay(); });
    filling_ = false;
}

ModulesPage::~ModulesPage() {
    *alive_ = false;  // a check still running reports to nobody
    // Must come before checkThread_ is destroyed, since destroying a joinable std::thread ends the
    // program.
    EndCheck();
}

// Does nothing if no check was ever started. A finished check has pid 0, so it is not signalled,
// but its thread still has to be joined.
void ModulesPage::EndCheck() {
    if (check_) {
        std::lock_guard lock(check_->mutex);
        check_->cancelled = true;
        // The engine's death ends its conversation at once; the thread then
        // stops and reaps it.
        if (check_->pid > 0) kill(check_->pid, SIGKILL);
    }
    // The lock is already released here: the thread needs the same mutex to finish, and joining
    // under it would deadlock.
    if (checkThread_.joinable()) checkThread_.join();
    check_.reset();
}

void ModulesPage::Fill() {
    // User rows are deleted from the end, so GNU Go's row and its tick survive. A selection among
    // the user rows is lost, so callers that need it set the row again.
    QListWidget* list = List();
    filling_ = true;
    while (list->count() > (gnuGoRow_ ? 1 : 0)) delete list->takeItem(list->count() - 1);
    for (const StoredEngineProfile& engine : engines_.engines) {
        QString text = Q(engine.name);
        if (engine.name == engines_.analysisEngine)
            text += platform::ToQString(LoadString(text::kEngineForAnalysisMark));
        if (engine.name == engines_.playEngine)
            text += platform::ToQString(LoadString(text::kEngineForPlayMark));
        text += QStringLiteral(" — ") + Q(engine.commandLine);
        new QListWidgetItem(text, list);
    }
    filling_ = false;
}

int ModulesPage::ChosenEngine() const {
    // With GNU Go's row present, list row 3 is engine 2 and row 0 gives -1; no current row gives
    // -2 here and so -1 as well.
    const int row = List()->currentRow() - (gnuGoRow_ ? 1 : 0);
    return row >= 0 && row < static_cast<int>(engines_.engines.size()) ? row : -1;
}

bool ModulesPage::AddEngine(const QString& name, const QString& commandLine) {
    const std::u16string name16 = name.toStdU16String();
    // The analysis and play choices are stored by name, so a name must be unique and differ from
    // GNU Go's. The command line must also parse into a profile.
    if (name16.empty() || name16 == kGnuGoProfileName ||
        FindEngineProfile(engines_, name16) != nullptr ||
        !ProfileFromCommandLine(name.toStdString(), commandLine.toStdString())) {
        result_->setText(platform::ToQString(LoadString(text::kEngineNeedsNameAndProgram)));
        return false;
    }
    engines_.engines.push_back({name16, commandLine.toStdU16String()});
    if (engines_.analysisEngine.empty()) engines_.analysisEngine = name16;
    WriteEngineProfiles(engines_);
    Fill();
    List()->setCurrentRow(List()->count() - 1);
    result_->clear();
    return true;
}

void ModulesPage::RemoveChosen() {
    const int chosen = ChosenEngine();
    if (chosen < 0) return;
    // Both roles are given up before the erase, while the name can still be read: analysis is left
    // without an engine, play falls back to GNU Go.
    if (engines_.engines[static_cast<std::size_t>(chosen)].name == engines_.analysisEngine)
        engines_.analysisEngine.clear();
    if (engines_.engines[static_cast<std::size_t>(chosen)].name == engines_.playEngine)
        engines_.playEngine = kGnuGoProfileName;
    engines_.engines.erase(engines_.engines.begin() + chosen);
    WriteEngineProfiles(engines_);
    Fill();
    result_->clear();
}

void ModulesPage::UseChosenForAnalysis() {
    const int chosen = ChosenEngine();
    if (chosen < 0) return;
    engines_.analysisEngine = engines_.engines[static_cast<std::size_t>(chosen)].name;
    WriteEngineProfiles(engines_);
    // Fill deletes the user rows, so the row number is kept to select the same engine again.
    const int row = List()->currentRow();
    Fill();
    List()->setCurrentRow(row);
}

void ModulesPage::UseChosenForPlay() {
    const int chosen = ChosenEngine();
    // -1 stands for GNU Go's row as well as for no choice; only the former may go on.
    if (chosen < 0 && !(gnuGoRow_ && List()->currentRow() == 0)) return;
    engines_.playEngine = chosen < 0 ? std::u16string(kGnuGoProfileName)
                                     : engines_.engines[static_cast<std::size_t>(chosen)].name;
    WriteEngineProfiles(engines_);
    const int row = List()->currentRow();
    Fill();
    List()->setCurrentRow(row);
    result_->setText(platform::ToQString(LoadString(text::kEnginePlaysFromNextGame)));
}

void ModulesPage::CheckChosen() {
    const int chosen = ChosenEngine();
    if (chosen < 0) return;
    const StoredEngineProfile& stored = engines_.engines[static_cast<std::size_t>(chosen)];
    std::optional<EngineProfile> profile =
        ProfileFromCommandLine(Utf16ToUtf8(stored.name), Utf16ToUtf8(stored.commandLine));
    if (!profile) return;
    result_->setText(platform::ToQString(LoadString(text::kEngineChecking)));
    // The engine starts on a thread of its own (a network may take seconds
    // to load); the answer comes back to this page if it is still open.
    EndCheck();
    QPointer<QLabel> label = result_;
    std::shared_ptr<bool> alive = alive_;
    auto check = std::make_shared<Check>();
    check_ = check;
    // The thread captures no this, only copies and shared pointers, so it does not touch the
    // page's members.
    checkThread_ = std::thread([profile = *profile, label, alive, check] {
        GtpEngine engine(profile);
        std::u16string message;
        QString text;
        bool started = false;
        {
            // Held over the whole start: EndCheck either cancels before the engine exists or finds
            // its process id, and cannot miss one in between.
            std::lock_guard lock(check->mutex);
            if (!check->cancelled) {
                started = engine.Start(message);
                if (started) check->pid = engine.ProcessId();
            }
        }
        // The wait of up to 60 seconds is outside the lock, so EndCheck can get in and kill the
        // engine.
        if (started && engine.Identify(std::chrono::seconds(60), message)) {
            text = QString::fromStdString(engine.EngineName() + " " + engine.EngineVersion());
            if (!engine.Dialect())
                text += platform::ToQString(LoadString(text::kEngineCannotAnalyse));
        } else {
            text = Q(message);
        }
        {
            // Stopped under the lock: the page never signals a process id
            // that has been reaped (and may have been reused).
            std::lock_guard lock(check->mutex);
            engine.Stop();
            check->pid = 0;
            if (check->cancelled) return;
        }
        // Widgets may be used only on the GUI thread, so the text is posted to qApp's. The page
        // may close before it is handled, hence the test inside the call.
        QMetaObject::invokeMethod(qApp, [label, alive, text] {
            if (*alive && label) label->setText(text);
        });
    });
}

QListWidget* ModulesPage::List() const {
    return Get<QListWidget>(kModuleList);
}

}  // namespace kalvano

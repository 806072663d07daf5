#pragma once

// The options page "Модули" (template 270).

#include <memory>
#include <thread>

#include "dialogs/DialogBuilder.h"
#include "settings/EngineProfiles.h"
#include "settings/ui/OptionsRecord.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kalvano {

// "Модули": one row "GNU Go" with a check box when the engine was found,
// then a row per engine the user added (name and command line). Under the
// list: add an engine, remove the chosen one, check it (the engine is
// started in the background and its name and version shown), and make it
// the engine that analyses. The engines are stored at once. A check still
// running when the page closes (or a new check starts) is ended: its engine
// is killed and its thread joined, so no engine outlives the page.
class ModulesPage final : public TemplatePage {
  public:
    ModulesPage(const OptionsDialog& values, QWidget* parent);
    ~ModulesPage() override;
    bool EngineEnabled() const { return enabled_; }
    QListWidget* List() const;
    const EngineProfileSettings& Engines() const { return engines_; }
    // The check's result line ("Leela Zero 0.17" or why it failed).
    QLabel* CheckResult() const { return result_; }
    // The buttons: add, remove, check, for analysis, for play.
    QPushButton* Button(int index) const { return buttons_[index]; }

    // What the buttons do, also for tests (Add takes the values the
    // button asks for).
    bool AddEngine(const QString& name, const QString& commandLine);
    void RemoveChosen();
    void CheckChosen();
    void UseChosenForAnalysis();
    // The chosen engine (GNU Go's row included) plays against the user from
    // the next game on.
    void UseChosenForPlay();

  private:
    void Fill();
    int ChosenEngine() const;  // index into engines_.engines, or -1
    bool enabled_ = false;
    bool filling_ = true;
    bool gnuGoRow_ = false;
    EngineProfileSettings engines_;
    QLabel* result_ = nullptr;
    QPushButton* buttons_[6] = {};
    struct Check;
    // Kills the engine of a running check and waits for its thread.
    void EndCheck();
    std::shared_ptr<bool> alive_;
    std::shared_ptr<Check> check_;
    std::thread checkThread_;
};

}  // namespace kalvano

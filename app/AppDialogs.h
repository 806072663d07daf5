#pragma once

// The game controller's dialogs as the program shows them: the modal windows of
// dialogs/, sgf/ui and settings/ui, owned by the main window.

#include "game/GameDialogs.h"
#include "platform/Platform.h"

class QWidget;

namespace kalvano {

class AppDialogs final : public GameDialogs {
  public:
    AppDialogs(platform::Platform& platform, QWidget* owner) : platform_(platform), owner_(owner) {}

    bool NewGame(const GameDocument& document, NewGameValues& values) override;
    bool MoveNumber(int& moveNumber) override;
    bool Comment(GameDocument& document) override;
    bool GameInfo(GameInfoTexts& texts) override;
    bool SgfText(GameDocument& document, std::u16string& path, FileIdentity& identity) override;
    bool ChooseGame(GameDocument& document) override;
    bool Options(OptionsValues& values) override;
    bool Review(ReviewChoice& choice) override;

  private:
    platform::Platform& platform_;
    QWidget* owner_;
};

}  // namespace kalvano

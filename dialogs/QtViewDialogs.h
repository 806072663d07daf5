#pragma once

// The board view's dialogs (view/ViewDialogs.h) on the real Qt dialogs:
// the application makes one and hands it to BoardView::SetDialogs. Each
// dialog is shown modally over the active window.

#include "platform/Platform.h"
#include "view/ViewDialogs.h"

namespace kalvano {

class QtViewDialogs final : public ViewDialogs {
public:
    // platform answers the SGF text dialog's message boxes and save dialog.
    explicit QtViewDialogs(platform::Platform& platform) : platform_(platform) {}

    bool NewGame(const GameDocument& document, NewGameValues& values) override;
    bool MoveNumber(int& moveNumber) override;
    bool Comment(GameDocument& document) override;
    bool GameInfo(GameInfoTexts& texts) override;
    bool SgfText(GameDocument& document, std::u16string& path) override;
    bool ChooseGame(GameDocument& document) override;
    bool Options(OptionsValues& values) override;

private:
    platform::Platform& platform_;
};

}  // namespace kalvano

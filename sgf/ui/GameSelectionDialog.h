#pragma once

// The game selection dialog (template 261): one line per game of the open
// file, "%i. %s" with the game's number from 1 and its players.

#include <optional>
#include <string>

#include "dialogs/DialogBuilder.h"
#include "model/GameCollection.h"

class QListWidget;

namespace kalvano {

class GameDocument;

// "White - Black" from the first PW and PB values of the game's root (an
// absent name is empty, so a game without names is " - ").
std::u16string GameName(const GameCollection& collection, int index);

class GameSelectionWindow final : public TemplateDialog {
  public:
    GameSelectionWindow(const GameCollection& collection, QWidget* owner);
    QListWidget* List() const;
    // After OK: the index of the chosen game, empty when no line was selected.
    std::optional<int> Chosen() const { return chosen_; }

  protected:
    bool OnOk() override;

  private:
    std::optional<int> chosen_;
};

// "Выбрать игру": true after OK with a line chosen: that game is current
// and the document has adopted it (the time system stays). False after
// Cancel, or OK with no line selected; nothing changed.
bool ChooseGame(GameDocument& document, QWidget* owner);

}  // namespace kalvano

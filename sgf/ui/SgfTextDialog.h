#pragma once

// The SGF text dialog (template 266): the whole open file as SGF text, to
// read, edit, apply to the game (OK) or save as it stands ("Сохранить").

#include <string>

#include "dialogs/DialogBuilder.h"
#include "io/File.h"
#include "model/GameCollection.h"
#include "platform/Platform.h"

class QPlainTextEdit;

namespace kalvano {

class GameDocument;

inline constexpr int kSgfSaveButton = 32835;

class SgfTextWindow final : public TemplateDialog {
  public:
    // Shows WriteText of the collection. path: the file the text is saved
    // to by default, identity: that file as it was read; "Сохранить" changes
    // both to the file written.
    SgfTextWindow(GameCollection& collection, std::u16string& path, FileIdentity& identity,
                  platform::Platform& platform, QWidget* owner);

    QPlainTextEdit* Edit() const;
    // The edit box's whole text.
    std::u16string Text() const;
    // "Сохранить": asks for a file and writes the text, unparsed, in the
    // collection's encoding; the dialog stays open. A file that is not the
    // one read from that path, or a link of another user, is asked about
    // first (No by default). False when cancelled or not written (a message
    // was shown).
    bool SaveText();
    // The games read from the text when the dialog was accepted.
    GameCollection TakeParsed() { return std::move(parsed_); }

  protected:
    // Reads the text into games of its own (TakeParsed) and leaves the
    // collection as it is; on failure shows why and keeps the dialog open
    // with the text as the user left it.
    bool OnOk() override;

  private:
    GameCollection& collection_;
    GameCollection parsed_;
    std::u16string& path_;
    FileIdentity& identity_;
    platform::Platform& platform_;
};

// The document's "Текст SGF...": true after OK, when the collection holds
// the games read from the text and the document has adopted the current
// one with the time system reset; false after Cancel, nothing changed.
bool EditSgfText(GameDocument& document, std::u16string& path, FileIdentity& identity,
                 platform::Platform& platform, QWidget* owner);

}  // namespace kalvano

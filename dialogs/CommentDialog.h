#pragma once

// The comment dialog (template 256): the current node's comment in one
// multi-line field.

#include <string>

#include "dialogs/DialogBuilder.h"

class QPlainTextEdit;

namespace kalvano {

class GameDocument;

struct CommentDialog {
    // With a document, Show reads its current comment first and on OK
    // stores the edited one with SetComment. Without one only `comment`
    // travels.
    GameDocument* document = nullptr;
    std::u16string comment;  // "\n" line breaks

    int Show(QWidget* owner);
};

class CommentWindow final : public TemplateDialog {
  public:
    CommentWindow(const CommentDialog& values, QWidget* owner);
    void Read(CommentDialog& values) const;
    QPlainTextEdit* Edit() const;
};

}  // namespace kalvano

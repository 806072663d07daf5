/*
 * Runs one modal round of editing a node's comment: Show fills the window from the record, waits
 * for the result, and on OK copies the text back into the record and on to the document when there
 * is one.
 */
#include "dialogs/CommentDialog.h"

#include <QPlainTextEdit>

#include "dialogs/EditText.h"
#include "model/GameDocument.h"
#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {
constexpr int kCommentEdit = control_id::CommentText;
}

CommentWindow::CommentWindow(const CommentDialog& values, QWidget* owner)
    : TemplateDialog(dialog_id::Comment, owner) {
    SetFieldText(Edit(), values.comment);
    Edit()->setFocus();
}

QPlainTextEdit* CommentWindow::Edit() const {
    return Get<QPlainTextEdit>(kCommentEdit);
}

void CommentWindow::Read(CommentDialog& values) const {
    values.comment = FieldText(Edit());
}

int CommentDialog::Show(QWidget* owner) {
    if (document) comment = document->Comment();
    CommentWindow window(*this, owner);
    int result = window.Run();
    // After Cancel the record may already hold the document's comment, because that was loaded
    // before the window opened; the document itself is not written.
    if (result != kDialogOk) return result;
    window.Read(*this);
    if (document) document->SetComment(comment);
    return result;
}

}  // namespace kalvano

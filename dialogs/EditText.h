#pragma once

// Texts in the dialogs' edit fields. The program holds line breaks as "\n";
// a multi-line field shows each as a line of its own. A field the user did
// not change gives back exactly the text it was given (whatever its length
// and whatever characters a one-line field cannot show); a changed field
// gives its whole text, with no length limit.

#include <QWidget>
#include <string>
#include <string_view>

namespace kalvano {

// "\r\n" to "\n" (the form the fields' text comes back in).
std::u16string WithLineFeeds(std::u16string_view text);

// Shows text in a QLineEdit or a QPlainTextEdit.
void SetFieldText(QWidget* field, std::u16string_view text);
// The field's text: the text given to SetFieldText when the field still
// shows it, else what it shows now with "\n" line breaks.
std::u16string FieldText(const QWidget* field);

}  // namespace kalvano

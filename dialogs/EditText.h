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

// A multi-line field edits texts up to these sizes (in UTF-16 code units).
// Qt lays a paragraph out whole, so a longer text, or one with a longer
// paragraph, would take seconds to show and each key press as long: it is
// shown read-only, in part, with a note, and comes back unchanged.
inline constexpr std::size_t kEditableTextLimit = std::size_t{16} << 20;
inline constexpr std::size_t kEditableParagraphLimit = std::size_t{256} << 10;
// How much of such a text is shown.
inline constexpr std::size_t kPreviewLength = std::size_t{64} << 10;

// Can a multi-line field show and edit this text whole?
bool IsEditableWhole(std::u16string_view text);

// "\r\n" to "\n" (the form the fields' text comes back in).
std::u16string WithLineFeeds(std::u16string_view text);

// Shows text in a QLineEdit or a QPlainTextEdit (read-only and in part when
// it is not IsEditableWhole).
void SetFieldText(QWidget* field, std::u16string_view text);
// The field's text: the text given to SetFieldText when the field still
// shows it, else what it shows now with "\n" line breaks.
std::u16string FieldText(const QWidget* field);

}  // namespace kalvano

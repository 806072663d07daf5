/*
 * Carries text between strings and edit fields without altering what the user left alone.
 * SetFieldText stores two properties on the field: the text it was given and the text the field
 * then shows. FieldText compares the present display with the second and, if they are equal,
 * returns the first; otherwise, or if nothing was stored, it returns the display.
 */
#include "dialogs/EditText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <algorithm>
#include <string>

#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

namespace kalvano {
namespace {

using platform::FromQString;
using platform::ToQString;

constexpr const char* kOriginal = "kalvanoOriginalText";
constexpr const char* kShown = "kalvanoShownText";
constexpr int kTooLongNote = text::kTextTooLongNote;

QString ShownText(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(field)) return text->toPlainText();
    return {};
}

// The beginning of a text too large to edit, and the note that says so.
std::u16string Preview(std::u16string_view text) {
    std::size_t length = std::min(text.size(), kPreviewLength);
    // Never half of a character outside the basic plane.
    if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 &&
        text[length - 1] <= 0xDBFF)
        --length;
    std::u16string shown = WithLineFeeds(text.substr(0, length));
    shown += u"\n\n";
    std::u16string note(LoadString(kTooLongNote));
    // The note gets the length of the full text, not of the part shown.
    const std::size_t count = note.find(u"%i");
    if (count != std::u16string::npos) {
        const std::string digits = std::to_string(text.size());
        note.replace(count, 2, std::u16string(digits.begin(), digits.end()));
    }
    shown += note;
    return shown;
}

}  // namespace

bool IsEditableWhole(std::u16string_view text) {
    if (text.size() > kEditableTextLimit) return false;
    std::size_t paragraph = 0;
    for (char16_t c : text) {
        // Counts the code units since the last line feed; the line feed itself is not counted.
        paragraph = c == u'\n' ? 0 : paragraph + 1;
        if (paragraph > kEditableParagraphLimit) return false;
    }
    return true;
}

std::u16string WithLineFeeds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only directly before an LF: "a\r\nb\rc" becomes "a\nb\rc".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

void SetFieldText(QWidget* field, std::u16string_view text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(ToQString(text));
        line->setCursorPosition(0);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) {
        // A CR LF pair is one line break, as the SGF text writes them.
        const bool whole = IsEditableWhole(text);
        edit->setReadOnly(!whole);
        edit->setPlainText(ToQString(whole ? WithLineFeeds(text) : Preview(text)));
    } else {
        return;
    }
    field->setProperty(kOriginal, ToQString(text));
    // Read back from the widget after the text is set, because a one-line field or a preview may
    // show something other than the text given.
    field->setProperty(kShown, ShownText(field));
}

std::u16string FieldText(const QWidget* field) {
    QString shown = ShownText(field);
    QVariant original = field->property(kOriginal);
    // A preview is read-only and so still matches here, which returns the full text and not the
    // shortened one with its note.
    if (original.isValid() && shown == field->property(kShown).toString())
        return FromQString(original.toString());
    return WithLineFeeds(FromQString(shown));
}

}  // namespace kalvano

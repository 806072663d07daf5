#include "dialogs/EditText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include "platform/QtText.h"

namespace kalvano {
namespace {

using platform::FromQString;
using platform::ToQString;

constexpr const char* kOriginal = "kalvanoOriginalText";
constexpr const char* kShown = "kalvanoShownText";

QString ShownText(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(field)) return text->toPlainText();
    return {};
}

}  // namespace

std::u16string WithLineFeeds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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
        edit->setPlainText(ToQString(WithLineFeeds(text)));
    } else {
        return;
    }
    field->setProperty(kOriginal, ToQString(text));
    field->setProperty(kShown, ShownText(field));
}

std::u16string FieldText(const QWidget* field) {
    QString shown = ShownText(field);
    QVariant original = field->property(kOriginal);
    if (original.isValid() && shown == field->property(kShown).toString())
        return FromQString(original.toString());
    return WithLineFeeds(FromQString(shown));
}

}  // namespace kalvano

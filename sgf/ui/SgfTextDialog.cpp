/*
 * Shows the whole collection as editable SGF text, which can be parsed back into games or written
 * to a file as it stands. The constructor fills the edit box, OnOk parses the text into parsed_,
 * and EditSgfText moves the result into the document only after OK. SaveText takes a separate way:
 * it encodes and writes the text without parsing it. The path and the file identity are references
 * to the caller's variables, so what a save stores there remains even if the dialog is then
 * cancelled.
 */
#include "sgf/ui/SgfTextDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "dialogs/EditText.h"
#include "io/File.h"
#include "model/GameDocument.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"
#include "sgf/SgfFile.h"
#include "text/Charset.h"
#include "text/Text.h"

namespace kalvano {
namespace {

constexpr int kTextEdit = control_id::SgfTextEdit;
constexpr int kSgfFilter = text::kSaveFilters;
constexpr int kOpenCaption = text::kOpenSgfCaption;
constexpr int kCannotParse = text::kCannotOpen;
constexpr int kSaveCaption = text::kSaveSgfCaption;
constexpr int kCannotSave = text::kCannotSave;

}  // namespace

SgfTextWindow::SgfTextWindow(GameCollection& collection, std::u16string& path,
                             FileIdentity& identity, platform::Platform& platform, QWidget* owner)
    : TemplateDialog(dialog_id::SgfText, owner),
      collection_(collection),
      path_(path),
      identity_(identity),
      platform_(platform) {
    QPlainTextEdit* edit = Edit();
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // WriteText prints the CA property as the root has it, whereas WriteBytes may put the
    // encoding's name in its place.
    SetFieldText(edit, WriteText(collection_));
    edit->setFocus();
    if (auto* save = Get<QPushButton>(kSgfSaveButton))
        connect(save, &QPushButton::clicked, this, [this] { SaveText(); });
}

QPlainTextEdit* SgfTextWindow::Edit() const {
    return Get<QPlainTextEdit>(kTextEdit);
}

std::u16string SgfTextWindow::Text() const {
    return FieldText(Edit());
}

bool SgfTextWindow::OnOk() {
    platform_.SetBusyCursor(true);
    // Typed text is taken only whole: a record cut short is read from a
    // file, but here it is a slip the user can mend.
    GameCollection parsed;
    ReadReport report;
    const bool read = ReadText(parsed, Text(), &report) && !report.cut;
    // Moved only on success, so a failed parse never leaves half-read games for TakeParsed.
    if (read) parsed_ = std::move(parsed);
    platform_.SetBusyCursor(false);
    if (read) return true;
    platform_.ShowMessage(std::u16string(LoadString(kCannotParse)),
                          std::u16string(LoadString(kOpenCaption)), platform::MessageButtons::Ok,
                          platform::MessageIcon::None);
    return false;
}

bool SgfTextWindow::SaveText() {
    std::u16string text = Text();
    platform::FileDialogRequest request;
    request.filters = platform::ParseFilterList(LoadString(kSgfFilter));
    request.defaultExtension = u"sgf";
    request.preset = path_.empty() ? u"*.sgf" : path_;
    request.confirmOverwrite = true;
    std::optional<std::u16string> chosen = platform_.AskSaveFile(request);
    if (!chosen) return false;
    // Must come before path_ is overwritten, as it compares the choice with the old path. The
    // known identity belongs to that path alone; any other file starts with an empty one.
    const FileIdentity read = *chosen == path_ ? identity_ : FileIdentity{};
    path_ = *chosen;
    identity_ = read;
    const std::u16string question = SaveQuestion(CheckBeforeSave(Utf16ToUtf8(path_), read), path_);
    // The question is empty for SaveCheck::Safe, and then no box appears. Any answer but Yes
    // returns before anything is written.
    if (!question.empty() &&
        platform_.ShowMessage(question, std::u16string(LoadString(kSaveCaption)),
                              platform::MessageButtons::YesNoDefaultNo,
                              platform::MessageIcon::Warning) != platform::MessageAnswer::Yes)
        return false;
    std::string bytes;
    const auto charset = FindCharset(collection_.encoding);
    // An ANSI set is written with escapes; UTF-8 and an encoding name that FindCharset does not
    // know go out as UTF-8; other sets go through AppendEncoded, with UTF-8 as the fallback if it
    // fails and bytes is still empty. Testing !charset first keeps *charset from being read when
    // there is none.
    if (charset && IsAnsiCharset(charset->name)) {
        AppendUtf16ToAnsiEscaped(bytes, text);
    } else if (!charset || IsUtf8Charset(charset->name) || !AppendEncoded(bytes, text, *charset)) {
        if (bytes.empty()) AppendUtf16ToUtf8Escaped(bytes, text);
    }
    platform_.SetBusyCursor(true);
    // Written beside the old file and renamed over it, so a failure keeps
    // the old one; a file that cannot be made is a failure the user sees.
    bool written = ReplaceFile(Utf16ToUtf8(path_), bytes, {}, &identity_);
    platform_.SetBusyCursor(false);
    if (!written)
        platform_.ShowMessage(std::u16string(LoadString(kCannotSave)),
                              std::u16string(LoadString(kSaveCaption)),
                              platform::MessageButtons::Ok, platform::MessageIcon::None);
    return written;
}

bool EditSgfText(GameDocument& document, std::u16string& path, FileIdentity& identity,
                 platform::Platform& platform, QWidget* owner) {
    SgfTextWindow window(document.collection, path, identity, platform, owner);
    if (window.Run() != kDialogOk) return false;
    GameCollection parsed = window.TakeParsed();
    // Only the games and the trailing text are handed over; the encoding and file name of parsed
    // are dropped with it.
    document.ReplaceGames(std::move(parsed.games), std::move(parsed.trailingText));
    return true;
}

}  // namespace kalvano

#pragma once

// The window-system services the game controller, the board view, the main
// frame and the dialogs need, as narrow interfaces. QtPlatform implements
// them for the program; ScriptedPlatform answers them from a script in tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvano::platform {

// Private message numbers, kept as the program's window messages were
// numbered so that logs of posted work read the same everywhere.
inline constexpr int kMsgUser = 0x0400;
inline constexpr int kMsgEngineMoveRequest = kMsgUser + 1;  // game controller to itself
inline constexpr int kMsgSwapLetterButton = kMsgUser + 2;   // game controller to the main frame
inline constexpr int kMsgCommand = 0x0111;                  // a command id in `value`
inline constexpr int kMsgClose = 0x0010;                    // a close request
inline constexpr int kMsgKeyDown = 0x0100;  // a key code in `value` (hardware buttons)

struct PostedMessage {
    int message = 0;
    std::int64_t value = 0;
};

// Something that receives posted messages on the UI thread.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual void OnPostedMessage(const PostedMessage& message) = 0;
};

// Something that owns timers by id.
class TimerTarget {
  public:
    virtual ~TimerTarget() = default;
    virtual void OnTimer(int timerId) = 0;
};

// The system's millisecond counter: milliseconds since some start, as an
// unsigned 32-bit number that wraps after about 49.7 days.
class MillisecondClock {
  public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t Milliseconds() const = 0;
};

// YesNoDefaultNo: as YesNo, with No the button Enter presses.
enum class MessageButtons { Ok, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct FileFilter {
    std::u16string name;     // "SGF файлы (*.sgf)"
    std::u16string pattern;  // "*.sgf"
};

struct FileDialogRequest {
    std::vector<FileFilter> filters;
    std::u16string defaultExtension;  // without the dot
    std::u16string preset;            // file name field preset
    bool mustExist = false;           // open: the chosen file must exist
    bool confirmOverwrite = false;    // save: ask before replacing a file
};

// Splits a filter list held as "name\npattern\nname\npattern\n\n" (every
// line break a list separator, an empty name ending the list).
std::vector<FileFilter> ParseFilterList(std::u16string_view list);

// Every window-system operation the UI logic calls. One instance lives as
// long as the program (or the test).
class Platform {
  public:
    virtual ~Platform() = default;

    // Queues a message for target; it is delivered on the UI thread after
    // the current handler returns. A target must Cancel its messages before
    // it dies.
    virtual void Post(MessageTarget* target, const PostedMessage& message) = 0;
    virtual void CancelPosted(MessageTarget* target) = 0;

    // (Re)starts timer id of target with the given period; Stop ends it.
    virtual void StartTimer(TimerTarget* target, int timerId, int intervalMs) = 0;
    virtual void StopTimer(TimerTarget* target, int timerId) = 0;

    // A modal message box; the answer is the button pressed (Cancel or No
    // when the box was closed without one, as the buttons allow).
    virtual MessageAnswer ShowMessage(const std::u16string& text, const std::u16string& caption,
                                      MessageButtons buttons, MessageIcon icon) = 0;

    // The simple system beep that answers refused input.
    virtual void Beep() = 0;

    // File dialogs: the chosen path, or nothing when cancelled.
    virtual std::optional<std::u16string> AskOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::u16string> AskSaveFile(const FileDialogRequest& request) = 0;

    // Busy cursor over the whole program while a file is read or written.
    virtual void SetBusyCursor(bool busy) = 0;

    // Bound hardware buttons: key codes the program handles wherever the
    // focus is inside its windows. An empty list releases them.
    virtual void GrabKeys(const std::vector<int>& keyCodes) = 0;

    // Opens a link (web page or mail address) with the desktop's handler.
    virtual bool OpenLink(const std::u16string& url) = 0;

    virtual const MillisecondClock& Clock() const = 0;

    // The screen's logical dots per inch, vertically (for point sizes).
    virtual int LogicalDpiY() const = 0;
};

}  // namespace kalvano::platform

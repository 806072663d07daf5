#include "app/Recovery.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "io/File.h"
#include "model/GameCollection.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "sgf/SgfFile.h"
#include "text/Charset.h"
#include "text/Text.h"
#include "view/BoardView.h"
#include "view/TextFormat.h"

namespace kalvano {
namespace {

constexpr int kQuestionText = text::kRecoveryQuestion;
constexpr int kQuestionCaption = text::kRecoveryCaption;
constexpr int kQuestionWithPath = text::kRecoveryQuestionWithPath;
constexpr int kReadFailedText = text::kCannotOpen;
constexpr int kReadFailedCaption = text::kOpenSgfCaption;

// The copy starts with one line of its own, before the first game, where
// SGF readers skip text:
//   Kalvano-recovery encoding=ansi game=0 at=0*41,1,0*7 path=%2Fhome%2F…
// (encoding "ansi" for Windows-1251, "utf-8", or the name of another set)
// ("at" lists the child taken at each step to the current node, runs of one
// index as index*count).
// The path is percent-encoded so that no "(" or "[" of a file name can look
// like SGF. The games after the line are always UTF-8, so that nothing
// typed is lost to the code page; the collection's own encoding is restored
// with them.
constexpr std::string_view kHeaderStart = "Kalvano-recovery encoding=";
constexpr std::string_view kPathKey = " path=";

struct Header {
    std::string encoding = "Windows-1251";
    std::u16string path;
    // Where the user was: the game, and the child taken at each step from
    // its root down to the current node.
    std::int32_t game = 0;
    std::vector<std::int32_t> cursor;
    size_t bodyStart = 0;
};

bool Unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (Unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void AppendNumber(std::string& out, std::int32_t n) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
}

// The child index of every step from the root to the current node.
std::vector<std::int32_t> CursorSteps(const GameCollection& collection) {
    std::vector<std::int32_t> steps;
    for (const GameNode* node = collection.Current(); node && node->Parent();
         node = node->Parent()) {
        std::int32_t index = 0;
        for (const GameNode* sibling = node->PrevSibling(); sibling;
             sibling = sibling->PrevSibling())
            ++index;
        steps.push_back(index);
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

std::string MakeHeader(const GameCollection& collection, const std::string& encoding,
                       const std::u16string& path) {
    std::string header(kHeaderStart);
    if (IsAnsiCharset(encoding)) {
        header += "ansi";
    } else if (IsUtf8Charset(encoding)) {
        header += "utf-8";
    } else {
        header += encoding;  // a plain name, checked when it was read
    }
    header += " game=";
    AppendNumber(header, std::max<std::int32_t>(collection.CurrentGameIndex(), 0));
    header += " at=";
    const std::vector<std::int32_t> steps = CursorSteps(collection);
    for (size_t i = 0; i < steps.size();) {
        size_t run = i;
        while (run < steps.size() && steps[run] == steps[i]) ++run;
        if (i > 0) header += ',';
        AppendNumber(header, steps[i]);
        if (run - i > 1) {
            header += '*';
            AppendNumber(header, static_cast<std::int32_t>(run - i));
        }
        i = run;
    }
    header += kPathKey;
    header += PercentEncode(Utf16ToUtf8(path));
    header += '\n';
    return header;
}

bool ReadNumber(std::string_view& text, std::int32_t& n) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), n);
    if (result.ec != std::errc() || n < 0) return false;
    text.remove_prefix(static_cast<size_t>(result.ptr - text.data()));
    return true;
}

// "at=" as written; a damaged list keeps the steps read before the damage.
void ReadCursor(std::string_view text, size_t most, std::vector<std::int32_t>& steps) {
    while (!text.empty()) {
        std::int32_t index = 0;
        std::int32_t count = 1;
        if (!ReadNumber(text, index)) return;
        if (!text.empty() && text[0] == '*') {
            text.remove_prefix(1);
            if (!ReadNumber(text, count)) return;
        }
        if (steps.size() + static_cast<size_t>(count) > most) return;
        steps.insert(steps.end(), static_cast<size_t>(count), index);
        if (!text.empty() && text[0] != ',') return;
        if (!text.empty()) text.remove_prefix(1);
    }
}

// A copy without a readable header is restored from its first byte, with
// no path, as a file in the code page would be.
Header ReadHeader(std::string_view bytes) {
    Header header;
    if (bytes.substr(0, kHeaderStart.size()) != kHeaderStart) return header;
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return header;
    std::string_view line = bytes.substr(kHeaderStart.size(), end - kHeaderStart.size());
    const size_t key = line.find(kPathKey);
    if (key == std::string_view::npos) return header;
    std::string_view fields = line.substr(0, key);
    for (bool first = true; !fields.empty(); first = false) {
        const size_t space = fields.find(' ');
        const std::string_view field = fields.substr(0, space);
        fields = space == std::string_view::npos ? std::string_view() : fields.substr(space + 1);
        if (first) {
            if (field == "utf-8") {
                header.encoding = "UTF-8";
            } else if (const auto charset = FindCharset(field); charset && field != "ansi") {
                header.encoding = charset->name;
            }
        } else if (field.substr(0, 5) == "game=") {
            std::string_view number = field.substr(5);
            ReadNumber(number, header.game);
        } else if (field.substr(0, 3) == "at=") {
            // Every node takes at least one byte of the file.
            ReadCursor(field.substr(3), bytes.size(), header.cursor);
        }
    }
    header.path = Utf8ToUtf16(PercentDecode(line.substr(key + kPathKey.size())));
    header.bodyStart = end + 1;
    return header;
}

// Back to where the user was, as far as the tree still goes.
bool PlaceCursor(GameCollection& collection, const Header& header) {
    if (header.game != collection.CurrentGameIndex() || header.cursor.empty()) return false;
    GameTree* game = collection.CurrentGame();
    GameNode* node = game->root.get();
    for (std::int32_t index : header.cursor) {
        GameNode* child = node ? node->FirstChild() : nullptr;
        for (std::int32_t i = 0; i < index && child; ++i) child = child->NextSibling();
        if (!child) break;
        node->SetSelectedChild(child);
        node = child;
    }
    return game->GoToNodeOnPath(node);
}

// Is the folder one the copy may live in? It must be the user's and
// writable by no one else: anyone else who could write there could plant a
// copy to be restored. One that others may only read or enter is shut to
// 0700 first, as the program's own folder is kept.
bool UsableFolder(const std::string& folder) {
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 022) != 0)
        return false;
    if ((info.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);
    return IsPrivateFolder(folder);
}

// Makes the folder and any missing parents, new ones 0700 as state folders
// are made; true when the copy may be written there.
bool MakePrivateFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return UsableFolder(folder);
}

void Mix(std::uint64_t& hash, std::u16string_view text) {
    // A look runs twice a second: of a long text (a comment of megabytes)
    // only its length and both ends are taken. An edit in its middle still
    // marks the node modified, which the look sees.
    constexpr std::size_t kEnd = 4096;
    if (text.size() > 2 * kEnd) {
        hash = (hash ^ text.size()) * 1099511628211ull;
        Mix(hash, text.substr(0, kEnd));
        Mix(hash, text.substr(text.size() - kEnd));
        return;
    }
    for (char16_t c : text) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0xFFFF) * 1099511628211ull;
}

void MixNode(std::uint64_t& hash, const GameNode* node) {
    if (!node) return;
    for (const NodeProperty& property : node->Properties()) {
        Mix(hash, property.name);
        for (std::u16string_view value : property.values) Mix(hash, value);
    }
}

std::uint32_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(platform::Platform& platform, BoardView& view, std::string folder)
    : platform_(platform),
      view_(view),
      folder_(std::move(folder)),
      copyPath_(folder_ + "/recovery.sgf") {}

RecoveryKeeper::~RecoveryKeeper() {
    platform_.StopTimer(this, kTimerRecovery);
    // Before Start nothing was kept, and a copy still there belongs to the
    // crash it was made for.
    if (started_) Discard();
}

std::string RecoveryKeeper::DefaultFolder() {
    // Relative values are to be ignored, as for every XDG folder.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/Kalvano";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            base = entry->pw_dir;
    }
    if (base.empty()) base = "/tmp";
    return base + "/.local/state/Kalvano";
}

bool RecoveryKeeper::Start() {
    const bool restored = Restore();
    started_ = true;
    platform_.StartTimer(this, kTimerRecovery, kCheckIntervalMs);
    Check();
    return restored;
}

bool RecoveryKeeper::Restore() {
    // Only a copy in a folder of the user's alone can be one of ours.
    if (!UsableFolder(folder_)) return false;
    std::string bytes;
    if (ReadRegularFile(copyPath_, bytes) != ReadStatus::Ok) return false;
    copyExists_ = true;
    if (bytes.empty()) {
        Discard();
        return false;
    }
    const Header header = ReadHeader(bytes);
    // The user sees where a restored game will be saved before agreeing.
    const std::u16string question =
        header.path.empty() ? std::u16string(LoadString(kQuestionText))
                            : FormatText(LoadString(kQuestionWithPath), {TextArg(header.path)});
    const platform::MessageAnswer answer =
        platform_.ShowMessage(question, std::u16string(LoadString(kQuestionCaption)),
                              platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    if (answer != platform::MessageAnswer::Yes) {
        Discard();
        return false;
    }

    GameDocument& document = view_.Controller().document;
    GameCollection& collection = document.collection;
    // The view opens the copy as it opens any file, so that it starts afresh
    // and a copy that does not read gets the usual message.
    const std::u16string copyPath = Utf8ToUtf16(copyPath_);
    const std::u16string pathBefore = view_.Controller().filePath;
    const std::u16string documentBefore = view_.Controller().DocumentPath();
    collection.fileName.clear();
    view_.Controller().OpenFile(copyPath, false, false);
    if (collection.fileName != copyPath) {
        view_.Controller().filePath = pathBefore;
        view_.Controller().SetDocumentPath(documentBefore);
        Discard();
        return false;
    }
    // Then the games again, decoded as they were written and without the
    // header line.
    GameCollection games;
    if (header.bodyStart > 0 && ReadText(games, [&] {
            std::u16string text;
            AppendUtf8ToUtf16Escaped(text, std::string_view(bytes).substr(header.bodyStart));
            return text;
        }())) {
        collection = std::move(games);
        collection.SelectGame(header.game);  // a game that is not there leaves the first
        document.ForgetReplacedGames();
        document.AdoptCurrentGame(true);
        if (PlaceCursor(collection, header)) document.ReplayToCurrent();
        view_.Controller().showVariants = document.ShowVariationMarks();
        view_.ComputeLayout();
    }
    collection.fileName = header.path;
    collection.encoding = header.encoding;
    collection.SetModified(true);
    view_.Controller().filePath = header.path;
    // Nothing of that file was read here: a save asks only about links.
    view_.Controller().fileIdentity = FileIdentity{};
    // A save goes back to the record's own file (a new game has none).
    view_.Controller().SetDocumentPath(header.path);
    return true;
}

void RecoveryKeeper::OnTimer(int timerId) {
    if (timerId == kTimerRecovery) Check();
}

RecoveryKeeper::Signature RecoveryKeeper::Look() const {
    const GameCollection& collection = view_.Controller().document.collection;
    Signature look;
    look.game = collection.CurrentGame();
    look.root = collection.Root();
    look.node = collection.Current();
    look.gameCount = collection.GameCount();
    look.moveNumber = collection.MoveNumber();
    std::uint64_t hash = 14695981039346656037ull;
    MixNode(hash, collection.Root());
    MixNode(hash, collection.Current());
    Mix(hash, view_.Controller().filePath);
    look.contents = hash;
    look.changes = collection.ChangeStamp();
    return look;
}

bool RecoveryKeeper::Unsaved(const Signature& look) {
    // Every edit lands in the current game, whose flag answers at once. The
    // whole collection is walked (a large one takes a while) only when the
    // look, which holds the collection's change stamp, or that flag changed:
    // an idle window walks nothing.
    const GameCollection& collection = view_.Controller().document.collection;
    const GameTree* game = collection.CurrentGame();
    const bool current = game && game->IsModified();
    const bool fresh = look == lookedAt_ && current == currentUnsaved_ && walked_;
    lookedAt_ = look;
    currentUnsaved_ = current;
    if (current) return true;
    if (fresh) return unsaved_;
    walked_ = true;
    unsaved_ = collection.IsModified();
    return unsaved_;
}

void RecoveryKeeper::Check() {
    if (!started_) return;
    const Signature look = Look();
    const std::uint32_t now = platform_.Clock().Milliseconds();
    if (!Unsaved(look)) {
        if (copyExists_) Discard();
        return;
    }
    // The look's change stamp sees every change, so an unchanged look needs
    // no new copy; a changed one is written at once when writing is cheap,
    // else within the longest wait.
    // A write that failed is tried again with the next change or after the
    // longest wait.
    const bool changed = !tried_ || !(look == written_);
    const bool due = !tried_ || static_cast<std::uint32_t>(now - lastWriteMs_) >= kLongestWaitMs;
    if (!changed && !(writeFailed_ && due)) return;
    if (!due && !lastWriteCheap_) return;

    const auto started = std::chrono::steady_clock::now();
    std::string bytes;
    try {
        bytes = CopyBytes();
    } catch (const std::bad_alloc&) {
        return;  // no room for a copy now; the game itself is untouched
    }
    const std::uint64_t hash = std::hash<std::string>{}(bytes);
    tried_ = true;
    lastWriteMs_ = now;
    written_ = look;
    if (copyExists_ && hash == writtenHash_ && !writeFailed_) return;
    writeFailed_ = !Write(bytes);
    if (!writeFailed_) {
        writtenHash_ = hash;
        copyExists_ = true;
        ++writes_;
    }
    lastWriteCheap_ = static_cast<int>(MillisecondsSince(started)) < cheapWriteMs_ &&
                      bytes.size() <= kCheapWriteBytes;
}

std::string RecoveryKeeper::CopyBytes() const {
    GameCollection& collection = view_.Controller().document.collection;
    // The writer takes the encoding from the collection; it is lent UTF-8
    // for this one print.
    struct Encoding {
        GameCollection& collection;
        std::string encoding;
        ~Encoding() { collection.encoding = encoding; }
    } restore{collection, collection.encoding};
    std::string bytes = MakeHeader(collection, restore.encoding, view_.Controller().filePath);
    collection.encoding = "UTF-8";
    bytes += WriteBytes(collection);
    return bytes;
}

bool RecoveryKeeper::Write(const std::string& bytes) {
    ReplaceOptions options;
    options.privateFile = true;  // readable by the user alone from the moment it exists
    return MakePrivateFolder(folder_) && ReplaceFile(copyPath_, bytes, options);
}

void RecoveryKeeper::Discard() {
    // A file in a folder that is not ours alone was never written by us.
    if (UsableFolder(folder_)) {
        ::unlink(copyPath_.c_str());
        ::unlink((copyPath_ + ".tmp").c_str());  // the fixed name of earlier versions
    }
    copyExists_ = false;
    tried_ = false;
    writtenHash_ = 0;
}

}  // namespace kalvano

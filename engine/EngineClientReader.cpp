/*
 * Runs the thread body that talks to the engine's pipes: it polls, flushes pending output, reads
 * bytes, and has them framed into replies which HandleReply numbers, logs to the console and
 * interprets. Moves are queued for the owner with their session and reply number; failures are
 * queued as errors and end the reader. The output buffer is shared under outputMutex, reply
 * bookkeeping and the version text under noticeMutex, while deadlineNs, engineRunning and
 * readerEnded are read and written here without either lock.
 */
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/EngineClient.h"
#include "engine/ReplyFramer.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// GNU Go's replies are short; one read takes at most this much.
constexpr std::size_t kReceiveBuffer = 4096;

// Monotonic time, so a change of the wall clock can't shorten or stretch a time limit. Values
// compared with it, such as deadlineNs, must come from the same clock.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// u'\n' is absent because the caller has already split the text at line feeds.
bool IsTrailingSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

}  // namespace

// The reader waits on the engine's output, its input (while there is
// something left to write) and the wake-up pipe only, with the
// move request's time limit as its time-out: Stop, new output and a new
// deadline all come through the pipe, so the wait always has a way out.
void EngineClient::ReaderLoop(std::uint64_t mySession) {
    // The destructor sets the flag on each way out of the loop, including the silent returns after
    // Stop.
    struct MarkEnded {
        std::atomic<bool>& flag;
        ~MarkEnded() { flag = true; }
    } markEnded{readerEnded};
    ReplyFramer framer;
    std::vector<std::string> replies;
    char buffer[kReceiveBuffer];
    pid_t pid = process.Pid();
    // Picks the text: the end of the conversation is described from the child's pid, anything else
    // from an errno value. The error is queued only while the engine is still meant to run, so a
    // deliberate stop raises no message.
    auto fail = [&](int textId, int error) {
        std::u16string text =
            textId == kTextConversationEnded ? EndedText(pid) : SystemErrorText(textId, error);
        readerEnded = true;  // before the owner can hear of it
        if (engineRunning) {
            QueueError(mySession, std::move(text));
        }
    };

    while (engineRunning) {
        bool wantWrite;
        {
            std::lock_guard lock(outputMutex);
            wantWrite = !output.empty();
        }
        // poll skips a descriptor of -1 and leaves its revents at 0. POLLOUT is asked for only
        // with output pending, since an idle pipe is nearly always writable and the loop would
        // spin.
        pollfd fds[3] = {{fromEngine, POLLIN, 0},
                         {wakePipe[0], POLLIN, 0},
                         {wantWrite ? toEngine : -1, POLLOUT, 0}};
        int timeout = -1;
        // A deadline of 0 means no limit, and poll then waits with -1. The division rounds down,
        // so 1 is added to avoid waking early: 2,500,000 ns left gives 3 ms. The cap keeps the
        // value within an int.
        if (std::int64_t deadline = deadlineNs; deadline != 0) {
            std::int64_t left = deadline - NowNs();
            timeout = left <= 0
                          ? 0
                          : static_cast<int>(std::min<std::int64_t>(left / 1000000 + 1, 1 << 30));
        }
        int ready = poll(fds, 3, timeout);
        if (!engineRunning) {
            return;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(kTextReceiveFailed, errno);
            return;
        }
        if (fds[1].revents != 0) {
            char drain[64];
            // Empties the pipe so that several wake-ups cost one pass. The loop ends when read
            // finds nothing more, which needs a non-blocking read end.
            while (read(wakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        // Read afresh because the wake-up may have announced a new or cleared deadline. The test
        // comes before the engine's output is read, so a reply still in the pipe once the limit
        // has passed is not looked at.
        if (std::int64_t deadline = deadlineNs; deadline != 0 && NowNs() >= deadline) {
            fail(kTextReceiveFailed, ETIMEDOUT);
            return;
        }
        // The engine no longer reads: what is left to write is dropped,
        // and the end of its output (with the exit code) is the message.
        auto dropOutput = [&] {
            std::lock_guard lock(outputMutex);
            output.clear();
        };
        // On the write end of a pipe POLLERR means that the reader has closed it. It can be
        // reported together with POLLOUT, so it is tested first.
        if (fds[2].revents & POLLERR) {
            dropOutput();
        } else if (fds[2].revents & POLLOUT) {
            int error = 0;
            bool ok;
            {
                std::lock_guard lock(outputMutex);
                ok = FlushLocked(error);
            }
            // The engine can close its input between poll and the write. EPIPE is therefore
            // handled like POLLERR above, and the loop goes on to read what the engine still had
            // to say.
            if (!ok && error == EPIPE) {
                dropOutput();
            } else if (!ok) {
                fail(kTextSendFailed, error);
                return;
            }
        }
        // POLLHUP can arrive with data still in the pipe, so it leads to a read and not to an
        // exit. Only a read of 0 bytes marks the real end.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = read(fromEngine, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                    continue;
                }
                fail(kTextReceiveFailed, errno);
                return;
            }
            if (n == 0) {
                fail(kTextConversationEnded, 0);
                return;
            }
            // One read may complete no reply, one or several. The framer lives outside the loop,
            // so its state carries over from read to read.
            replies.clear();
            framer.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), replies);
            for (const std::string& reply : replies) {
                if (!HandleReply(mySession, reply)) {
                    return;
                }
            }
        }
    }
}

// Handles one framed reply and returns false when the reader must stop, after an error reply or a
// garbled move answer. The reply's number is its place in the order of arrival, which is how it is
// matched with commands sent earlier.
bool EngineClient::HandleReply(std::uint64_t mySession, const std::string& reply) {
    auto now = std::chrono::steady_clock::now();
    std::uint64_t replyNumber;
    bool typed = false;
    {
        std::lock_guard lock(noticeMutex);
        // replyNumber is the count before this reply, repliesSeen the count including it: when
        // repliesSeen goes from 4 to 5, the reply has number 4 and an expectReplay of 5 matches.
        replyNumber = repliesSeen++;
        if (repliesSeen == expectReplay) {
            replayDone = now;
        }
        typed = userReplies.erase(replyNumber) > 0;
    }
    for (std::size_t start = 0; start < reply.size();) {
        // find gives npos for a last line without a line feed; min turns that into the end of the
        // text, and start then passes size() and ends the loop.
        std::size_t end = std::min(reply.find('\n', start), reply.size());
        std::string_view line(reply.data() + start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            console.Add({}, line);
        }
        start = end + 1;
    }
    if (typed) {
        return true;  // the user's command: shown, never taken for the game's
    }
    std::u16string text = AnsiToUtf16(reply);
    // True only while a time limit runs and this reply is not older than the awaited move request.
    // Replies to earlier commands may lack a status line without ending the game.
    bool answersGenmove = deadlineNs != 0 && replyNumber >= awaitedGenmove;
    bool isReply = false;
    std::size_t start = 0;
    // start may equal size() here: substr then gives an empty line, which is skipped, and start
    // moves past the end.
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && IsTrailingSpace(line.back())) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (line[0] == u'?') {
            // Set before the error is queued, so whoever handles the error already sees the reader
            // as ended.
            readerEnded = true;
            if (engineRunning) {
                // "?3 cannot do that": the engine's words after the number.
                std::size_t words = 1;
                // For "?3 cannot do that" words goes from 1 past the digit to 2, then past the
                // space to 3, leaving "cannot do that". With nothing after the number it stops at
                // size(), and substr gives an empty text.
                while (words < line.size() && line[words] >= u'0' && line[words] <= u'9') {
                    ++words;
                }
                while (words < line.size() && line[words] == u' ') {
                    ++words;
                }
                QueueError(mySession, FormatText(LoadString(kTextErrorReply),
                                                 {name, ShortReplyText(line.substr(words))}));
            }
            return false;
        }
        if (line[0] == u'=') {
            isReply = true;
        }
        if (line.size() >= 2 && line[0] == u'=' && line[1] == u'3') {
            // A late answer to an older request must not stop the clock of the current one. The
            // line is queued either way, and its reply number lets the receiver tell them apart.
            if (replyNumber >= awaitedGenmove) {
                deadlineNs = 0;
            }
            Queue({mySession, replyNumber, kNotifyMove, std::move(line), now});
        } else if (line.size() >= 2 && line[0] == u'=' && line[1] == u'0') {
            std::lock_guard lock(noticeMutex);
            // Drops the first three characters: "=0 3.8" is stored as "3.8". A line of three
            // characters or fewer stores an empty text, as substr would throw for a start past the
            // end.
            version = line.size() > 3 ? line.substr(3) : std::u16string();
        }
    }
    if (answersGenmove && !isReply) {
        // No GTP reply at all where the move should be: waiting for the time
        // limit would only freeze the game.
        readerEnded = true;
        if (engineRunning) {
            QueueError(mySession,
                       FormatText(LoadString(kTextGarbledMove), {name, ShortReplyText(text)}));
        }
        return false;
    }
    return true;
}

// Makes engine text fit for a message: control characters become spaces and at most 40 UTF-16
// units are kept. A text of 40 units stays whole; one of 45 gives 40 units plus the ellipsis.
// Spaces at the end are trimmed, those at the start stay.
std::u16string ShortReplyText(std::u16string_view text) {
    constexpr std::size_t kShown = 40;
    std::u16string shown;
    for (char16_t c : text) {
        if (shown.size() >= kShown) {
            shown += u"…";
            break;
        }
        shown.push_back(c < u' ' || c == 0x7f ? u' ' : c);
    }
    while (!shown.empty() && shown.back() == u' ') {
        shown.pop_back();
    }
    return shown;
}

}  // namespace kalvano

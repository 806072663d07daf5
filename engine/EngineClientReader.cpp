#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/EngineClient.h"
#include "engine/EngineSocket.h"
#include "engine/ReplyFramer.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// GNU Go's replies are short; one receive takes at most this much.
constexpr std::size_t kReceiveBuffer = 1024;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsTrailingSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

}  // namespace

// The reader waits on the socket and on the wake-up pipe only, with the
// move request's time limit as its time-out: Stop, new output and a new
// deadline all come through the pipe, so the wait always has a way out.
void EngineClient::ReaderLoop(std::uint64_t mySession) {
    struct MarkEnded {
        std::atomic<bool>& flag;
        ~MarkEnded() { flag = true; }
    } markEnded{readerEnded};
    ReplyFramer framer;
    std::vector<std::string> replies;
    char buffer[kReceiveBuffer];
    auto fail = [&](int textId, int error) {
        std::u16string text = textId == kTextConversationEnded
                                  ? std::u16string(LoadString(textId))
                                  : FormatText(LoadString(textId), {error});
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
        pollfd fds[2] = {{socket, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                         {wakePipe[0], POLLIN, 0}};
        int timeout = -1;
        if (std::int64_t deadline = deadlineNs; deadline != 0) {
            std::int64_t left = deadline - NowNs();
            timeout = left <= 0
                          ? 0
                          : static_cast<int>(std::min<std::int64_t>(left / 1000000 + 1, 1 << 30));
        }
        int ready = poll(fds, 2, timeout);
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
            while (read(wakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (std::int64_t deadline = deadlineNs; deadline != 0 && NowNs() >= deadline) {
            fail(kTextReceiveFailed, ETIMEDOUT);
            return;
        }
        if (fds[0].revents & POLLOUT) {
            int error = 0;
            bool ok;
            {
                std::lock_guard lock(outputMutex);
                ok = FlushLocked(error);
            }
            if (!ok) {
                fail(kTextSendFailed, error);
                return;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (options.quickAck) {
                SetQuickAck(socket);
            }
            ssize_t n = recv(socket, buffer, sizeof buffer, 0);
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

bool EngineClient::HandleReply(std::uint64_t mySession, const std::string& reply) {
    auto now = std::chrono::steady_clock::now();
    std::uint64_t replyNumber;
    {
        std::lock_guard lock(noticeMutex);
        replyNumber = repliesSeen++;
        if (repliesSeen == expectReplay) {
            replayDone = now;
        }
    }
    std::u16string text = AnsiToUtf16(reply);
    std::size_t start = 0;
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
            readerEnded = true;
            if (engineRunning) {
                QueueError(mySession, std::move(line));
            }
            return false;
        }
        if (line.size() >= 2 && line[0] == u'=' && line[1] == u'3') {
            if (replyNumber >= awaitedGenmove) {
                deadlineNs = 0;
            }
            Queue({mySession, replyNumber, kNotifyMove, std::move(line), now});
        } else if (line.size() >= 2 && line[0] == u'=' && line[1] == u'0') {
            std::lock_guard lock(noticeMutex);
            version = line.size() > 3 ? line.substr(3) : std::u16string();
        }
    }
    return true;
}

}  // namespace kalvano

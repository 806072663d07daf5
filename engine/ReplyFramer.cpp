/*
 * Splits a byte stream into replies ended by blank lines, carrying the partial reply and the
 * newline state from one Feed to the next.
 */
#include "engine/ReplyFramer.h"

namespace kalvano {

void ReplyFramer::Feed(std::string_view bytes, std::vector<std::string>& replies) {
    for (char c : bytes) {
        if (c == '\r' || (c == '\n' && pending_.empty())) {
            continue;  // blank lines between replies frame nothing
        }
        if (c == '\n' && afterNewline_) {
            while (!pending_.empty() && pending_.back() == '\n') {
                pending_.pop_back();
            }
            if (!pending_.empty()) {
                replies.push_back(std::move(pending_));
            }
            pending_.clear();
            afterNewline_ = false;
            continue;
        }
        // Tracked even when the reply is full, so the blank line ending an overlong reply is still
        // seen.
        afterNewline_ = c == '\n';
        if (pending_.size() < kMaxReply) {
            pending_.push_back(c);
        }
    }
}

void ReplyFramer::Clear() {
    pending_.clear();
    afterNewline_ = false;
}

}  // namespace kalvano

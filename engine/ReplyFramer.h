#pragma once

// Cuts the engine's byte stream into GTP replies. A reply ends at a blank
// line; it may arrive in many reads, and one read may carry several.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalvano {

class ReplyFramer {
  public:
    // A reply keeps at most this many bytes; the rest of a longer one is
    // dropped up to its blank line, so framing stays in step.
    static constexpr std::size_t kMaxReply = 1024;

    // Adds received bytes and appends every reply they complete to replies
    // (without the blank line that ended it). CR bytes are dropped, so
    // "\r\n" line ends frame as "\n". Empty replies (stray blank lines) are
    // not reported.
    void Feed(std::string_view bytes, std::vector<std::string>& replies);

    // Forgets a partly received reply.
    void Clear();

  private:
    std::string pending_;
    bool afterNewline_ = false;
};

}  // namespace kalvano

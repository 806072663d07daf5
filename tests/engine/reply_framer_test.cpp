/*
 * Checks that a byte stream is cut into replies at blank lines, whatever the chunk boundaries,
 * line endings, length or content. Most cases go through one helper that feeds a single framer
 * piece by piece.
 */
#include <gtest/gtest.h>

#include "engine/ReplyFramer.h"

namespace kalvano {
namespace {

// The framer outlives the loop because a reply may span pieces. substr shortens the last piece; a
// piece of 0 would never advance.
std::vector<std::string> FeedInPieces(std::string_view stream, std::size_t piece) {
    ReplyFramer framer;
    std::vector<std::string> replies;
    for (std::size_t i = 0; i < stream.size(); i += piece) {
        framer.Feed(stream.substr(i, piece), replies);
    }
    return replies;
}

TEST(ReplyFramer, RepliesEndAtABlankLineHoweverTheBytesArrive) {
    const std::string stream = "=0 3.8\n\n=\n\n=1\n\n= A1 B2\nC3\n\n=3 D4\n\n";
    const std::vector<std::string> expected = {"=0 3.8", "=", "=1", "= A1 B2\nC3", "=3 D4"};
    for (std::size_t piece : {1u, 2u, 3u, 7u, 1024u}) {
        EXPECT_EQ(FeedInPieces(stream, piece), expected) << "pieces of " << piece;
    }
}

TEST(ReplyFramer, CarriageReturnsAndStrayBlankLines) {
    const std::vector<std::string> expected = {"=3 D4", "=1"};
    EXPECT_EQ(FeedInPieces("=3 D4\r\n\r\n\n\n\r\n=1\n\r\n", 1), expected);
}

TEST(ReplyFramer, IncompleteReplyWaits) {
    ReplyFramer framer;
    std::vector<std::string> replies;
    framer.Feed("=3 D4\n", replies);
    EXPECT_TRUE(replies.empty());
    framer.Feed("\n", replies);
    EXPECT_EQ(replies, std::vector<std::string>{"=3 D4"});
}

TEST(ReplyFramer, LongReplyIsCutAndFramingStaysInStep) {
    // The reply has 5003 characters. What exceeds kMaxReply is dropped, yet its blank line must
    // still be noticed, or the next reply would be lost.
    std::string stream = "=0 " + std::string(5000, 'x') + "\n\n=3 C3\n\n";
    auto replies = FeedInPieces(stream, 100);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].size(), ReplyFramer::kMaxReply);
    EXPECT_EQ(replies[0].substr(0, 4), "=0 x");
    EXPECT_EQ(replies[1], "=3 C3");
}

TEST(ReplyFramer, GarbageBytesStayInsideTheReply) {
    // The length is explicit because the literal starts with a NUL, which would otherwise end the
    // string at once. The 13 below is these 15 bytes without the final blank line.
    std::string stream("\x00\xff\x01junk\n=3 D4\n\n", 15);
    auto replies = FeedInPieces(stream, 4);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], std::string("\x00\xff\x01junk\n=3 D4", 13));
}

}  // namespace
}  // namespace kalvano

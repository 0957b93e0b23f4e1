#include "platform/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A drain's destination: the pieces it was given, and whether it works.
struct Pieces {
  std::vector<std::string> given;
  bool fails = false;

  /// Each piece as its length and its first and last bytes.
  static std::string summary(std::string_view bytes) {
    return std::to_string(bytes.size()) + bytes.substr(0, 1).data()[0] +
           bytes.back();
  }
  static bool take(void* context, std::string_view bytes) {
    Pieces& pieces = *static_cast<Pieces*>(context);
    pieces.given.push_back(summary(bytes));
    return !pieces.fails;
  }
};

}  // namespace

// With a drain, a long text goes out after the bytes before it instead of
// into the buffer; shorter texts stay in order, and so does everything
// without a drain.  A failed write is remembered until the next setDrain.
TEST(TextBufferTest, LongTextsGoToTheDrainInOrder) {
  const std::string longText(TextBuffer::kDrainedText, 'L');
  const std::string shortText(TextBuffer::kDrainedText - 1, 's');
  Pieces pieces;
  TextBuffer row;
  row.setDrain(&Pieces::take, &pieces);
  row.append("a,");
  row.append(shortText);
  row.append(',');
  EXPECT_TRUE(pieces.given.empty());
  row.append(longText);
  EXPECT_EQ((std::vector<std::string>{Pieces::summary("a," + shortText + ","),
                                      Pieces::summary(longText)}),
            pieces.given);
  EXPECT_EQ(0u, row.size());
  EXPECT_FALSE(row.drainFailed());
  // A long text first: nothing before it to write.
  pieces.given.clear();
  row.append(longText);
  row.append(",\n");
  EXPECT_EQ(std::vector<std::string>{Pieces::summary(longText)}, pieces.given);
  EXPECT_EQ(",\n", row.view());
  // However much room the buffer has.
  row.reserve(4 * TextBuffer::kDrainedText);
  row.append(longText);
  EXPECT_EQ((std::vector<std::string>{Pieces::summary(longText),
                                      Pieces::summary(",\n"),
                                      Pieces::summary(longText)}),
            pieces.given);

  pieces.fails = true;
  row.append(longText);
  EXPECT_TRUE(row.drainFailed());
  row.setDrain(&Pieces::take, &pieces);
  EXPECT_FALSE(row.drainFailed());

  TextBuffer plain;
  plain.append("a,");
  plain.append(longText);
  EXPECT_TRUE("a," + longText == plain.view());
}

// Messages on standard error: gathered into blocks of whole lines where it
// is a file or a pipe, each line at once on a terminal.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files/message.h"
#include "files/output_file.h"

namespace {

/// Standard error made \a fd for the life of the object, and given back.
class StandardErrorTo {
 public:
  explicit StandardErrorTo(int fd) : saved_(dup(STDERR_FILENO)) {
    dup2(fd, STDERR_FILENO);
    lookAtStandardErrorAgain();
  }
  ~StandardErrorTo() {
    flushMessages();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    lookAtStandardErrorAgain();
  }

 private:
  int saved_;
};

/// The bytes that \a fd holds from its start.
std::string contentOf(int fd) {
  std::string bytes;
  char block[8192];
  ssize_t n;
  for (off_t at = 0; (n = pread(fd, block, sizeof block, at)) > 0; at += n)
    bytes.append(block, static_cast<size_t>(n));
  return bytes;
}

/// A message line of about 1,500 bytes, told apart by \a tag.
std::string longLine(char tag) {
  return std::string(1, tag) + std::string(1500, '-');
}

}  // namespace

// To a file, the lines wait until the block would pass 4,096 bytes, then go
// out whole and in order; the rest at the flush, and before a piece of
// output to a stream.
TEST(MessageTest, GatheredIntoBlocksOfWholeLinesOffATerminal) {
  const std::string path = testing::TempDir() + "message_test.err";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    StandardErrorTo err(fd);
    writeMessage(longLine('a'));
    writeMessage(longLine('b'));
    EXPECT_EQ("", contentOf(fd));
    writeMessage(longLine('c'));
    EXPECT_EQ(longLine('a') + "\n" + longLine('b') + "\n", contentOf(fd));
    flushMessages();
    EXPECT_EQ(
        longLine('a') + "\n" + longLine('b') + "\n" + longLine('c') + "\n",
        contentOf(fd));
    writeMessage("d");
    OutputFile out;
    out.openStandardError();
    ASSERT_TRUE(out.write("table\n"));
    EXPECT_EQ("d\ntable\n", contentOf(fd).substr(3 * 1502));
  }
  close(fd);
  std::remove(path.c_str());
}

// On a terminal each line is written at once.
TEST(MessageTest, OneWriteAMessageOnATerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    GTEST_SKIP() << "no pseudo-terminal here";
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  {
    StandardErrorTo err(slave);
    writeMessage("at once");
    char bytes[64];
    const ssize_t n = read(master, bytes, sizeof bytes);
    // The terminal makes the line feed CR LF.
    EXPECT_EQ("at once\r\n",
              std::string(bytes, n > 0 ? static_cast<size_t>(n) : 0));
  }
  close(slave);
  close(master);
}

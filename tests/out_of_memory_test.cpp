// Runs the whole program with memory running out at one allocation after
// the other, and with every allocation failing from one on.  Each run must
// end either as a normal run does, or with status 1, one message line that
// says memory ran out, no abort, the old outputs kept or wholly replaced,
// and no new file left behind.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "inputs/xml_reader.h"
#include "utf16_text.h"

int gridweaveMain(int argc, char** argv);

namespace {

/// Allocations to go before the one that fails; -1 for none that fails.
/// Atomic, for the program's worker threads allocate too.
std::atomic<long> countdown{-1};
/// True when every allocation fails once the countdown has run out.
bool persistent = false;
/// The allocations that failed.
std::atomic<long> failures{0};

void* allocate(size_t size) {
  long left = countdown.load();
  while (left > 0 && !countdown.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) {
    if (!persistent)
      countdown = -1;
    ++failures;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

/// The names in the current directory that hold \a part.
std::vector<std::string> namesWith(const std::string& part) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(".")) {
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name).find(part) != std::string::npos)
        names.push_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

/// Runs the program on \a args with its standard output and error going to
/// files, with the allocation after \a allocations failing.  \a hit tells
/// whether that allocation came.
ProgramRun runProgram(std::vector<std::string> args, long allocations,
                      bool always, bool* hit) {
  std::fflush(stdout);
  std::fflush(stderr);
  int savedOut = dup(1);
  int savedErr = dup(2);
  int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, 1);
  dup2(err, 2);
  close(out);
  close(err);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  persistent = always;
  failures = 0;
  countdown = allocations;
  ProgramRun run;
  run.status = gridweaveMain(static_cast<int>(args.size()), argv.data());
  countdown = -1;
  *hit = failures > 0;
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  run.out = readFile("stdout.txt");
  run.err = readFile("stderr.txt");
  return run;
}

class OutOfMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gridweave-oom-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
    ASSERT_EQ(0, chdir(dir_.c_str()));
    writeFile(
        "items.txt",
        "[t],heading\n[=C],C programs\nx.c,first\nutf.c,converted,a remark\n"
        "summary,overall\n");
    writeFile("r1.txt",
              "[t],one\nx.c,ok\nutf.c,fine\nsummary,a long text to repeat\n");
    writeFile("r2.txt", "[t],two\nx.c,ok\nsummary,a long text to repeat\n");
    writeFile("resp", "-pukitbl\nr1.txt\n");
    writeFile("x.h", "int x(void);\n");
    writeFile("x.c", "int x(void) { return 1; }\n");
    writeFile("utf.c", "\xEF\xBB\xBF// caf\xC3\xA9\n");
    writeFile("items16.txt",
              utf16("[t],heading\nw.c,wide\nsummary,overall\n", true));
    writeFile("r16.txt", utf16("[t],one\r\nw.c,ok\r\nsummary,a long text to "
                               "repeat\r\n",
                               false));
    writeFile("resp16", utf16("-pukitbl r16.txt\r\n", false));
    writeFile("w.c", utf16("int w;\r\n", false));
    writeFile("junit.xml",
              "<?xml version=\"1.0\"?>\n<testsuites name=\"xml\">\n"
              "<testsuite name=\"s\"><testcase name=\"x.c\"><failure>"
              "<![CDATA[boom\n  here]]></failure></testcase>\n"
              "<testcase classname=\"k\" name=\"utf.c\"/></testsuite>"
              "</testsuites>\n");
    writeFile("run.tap",
              "1..3\nok 1 - x.c\nnot ok 2 - utf.c # TODO later\n"
              "Bail out! no disk\n");
    writeFile("run.sum",
              "Test run by me\nNative configuration is x86_64\n\n"
              "\t\t=== gcc tests ===\nPASS: x.c -O0\nFAIL: x.c -O2\n"
              "PASS: utf.c\n\t\t=== gcc Summary ===\n");
  }
  void TearDown() override {
    for (const char* name :
         {"items.txt", "r1.txt", "r2.txt", "resp", "x.h", "x.c", "utf.c",
          "items16.txt", "r16.txt", "resp16", "w.c", "junit.xml", "run.tap",
          "run.sum", "out.txt", "P.txt", "stdout.txt", "stderr.txt"})
      unlink(name);
    ASSERT_EQ(0, chdir("/"));
    EXPECT_EQ(0, rmdir(dir_.c_str())) << "files left behind in " << dir_;
  }

  std::string dir_;
};

/// Runs \a args with each allocation failing in turn; a normal run writes a
/// table that holds \a mark.
void everyAllocationMayFail(const std::vector<std::string>& args,
                            const std::string& mark) {
  const std::string oldTable = "the old table\n";
  const std::string oldPage = "the old page\n";
  writeFile("out.txt", oldTable);
  writeFile("P.txt", oldPage);
  bool hit = false;
  const ProgramRun normal = runProgram(args, -1, false, &hit);
  ASSERT_EQ(0, normal.status) << normal.err;
  ASSERT_EQ("", normal.err);
  const std::string table = readFile("out.txt");
  const std::string page = readFile("P.txt");
  ASSERT_NE(std::string::npos, table.find(mark));

  for (bool always : {false, true}) {
    for (long k = 0;; ++k) {
      writeFile("out.txt", oldTable);
      writeFile("P.txt", oldPage);
      const ProgramRun run = runProgram(args, k, always, &hit);
      const std::string gotTable = readFile("out.txt");
      const std::string gotPage = readFile("P.txt");
      SCOPED_TRACE("allocation " + std::to_string(k) +
                   (always ? " and after" : ""));
      EXPECT_EQ(std::vector<std::string>(), namesWith(".gridweave-"));
      if (run.status == 0) {
        EXPECT_EQ("", run.err);
        EXPECT_EQ(table, gotTable);
        EXPECT_EQ(page, gotPage);
      } else {
        ASSERT_EQ(1, run.status) << run.err;
        ASSERT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n'))
            << run.err;
        EXPECT_NE(std::string::npos, run.err.find("out of memory.")) << run.err;
        EXPECT_TRUE(gotTable == oldTable || gotTable == table) << gotTable;
        // A listing that runs out of memory leaves a page without it.
        if (run.err.find("cannot be listed") == std::string::npos) {
          EXPECT_TRUE(gotPage == oldPage || gotPage == page) << gotPage;
        }
      }
      if (!hit) {
        // Every allocation of the run has failed once; a run makes dozens.
        EXPECT_GT(k, 10);
        break;
      }
      ASSERT_LT(k, 100000);
    }
  }
}

TEST_F(OutOfMemoryTest, EveryAllocationMayFail) {
  everyAllocationMayFail(
      {"gridweave", "-sP", "-oout.txt", "items.txt", "-rresp", "r2.txt"},
      "same as the left");
}

// The result files read on worker threads, each file's messages held until
// its turn: memory may run out on a worker or on the main thread.
TEST_F(OutOfMemoryTest, EveryAllocationMayFailOnThreads) {
  everyAllocationMayFail(
      {"gridweave", "--threads=4", "-pukitbl", "-sP", "-oout.txt", "items.txt",
       "r1.txt", "r2.txt", "r1.txt", "run.tap"},
      "same as the left");
}

// Every input converted from UTF-16.
TEST_F(OutOfMemoryTest, EveryAllocationMayFailReadingUtf16) {
  everyAllocationMayFail(
      {"gridweave", "-sP", "-oout.txt", "items16.txt", "-rresp16", "r16.txt"},
      "same as the left");
}

// Result files of the test runners' formats.
TEST_F(OutOfMemoryTest, EveryAllocationMayFailReadingRunnerFormats) {
  XmlReader xml;
  xml.open("<a/>");
  if (xml.fault() == XmlFault::NoParser)
    GTEST_SKIP() << "this build has no XML parser";
  everyAllocationMayFail({"gridweave", "-oout.txt", "items.txt", "junit.xml",
                          "run.tap", "run.sum"},
                         "failed: boom here");
}

// The report lists the page's sources as well.
TEST_F(OutOfMemoryTest, EveryAllocationMayFailInTheReport) {
  everyAllocationMayFail({"gridweave", "-html", "-sP", "-oout.txt", "items.txt",
                          "r1.txt", "r2.txt"},
                         "<details id=\"a2\">");
}

// The GitHub-flavoured Markdown, held whole before it is written, with the
// page's sources; and the JSON.
TEST_F(OutOfMemoryTest, EveryAllocationMayFailInMarkdownAndJson) {
  everyAllocationMayFail(
      {"gridweave", "-md", "-sP", "-oout.txt", "items.txt", "r1.txt", "r2.txt"},
      "<details id=\"a2\">");
  everyAllocationMayFail({"gridweave", "-json", "-sP", "-oout.txt", "items.txt",
                          "r1.txt", "r2.txt"},
                         "\"sources\": [\"utf.h\", \"utf.c\"]");
}

}  // namespace

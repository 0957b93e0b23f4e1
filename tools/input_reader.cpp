#include "input_reader.h"

#include <new>

#include "line_reader.h"
#include "message.h"
#include "result_store.h"

namespace {

/// Opens \a name into \a in; reports a file that cannot be opened.
bool openInput(LineReader& in, const std::string& name) {
  if (in.open(name))
    return true;
  writeMessage("'" + name + "' cannot be opened.");
  return false;
}

/// A read error after the open loses the rest of the file, so it fails the
/// run like a file that cannot be opened.
bool reportReadError(const LineReader& in, const std::string& name) {
  if (!in.failed())
    return true;
  writeMessage("'" + name + "' cannot be read.");
  return false;
}

/// Runs \a read, the reading of the file \a name; memory that runs out
/// while it reads is reported as the file's failure.
template <typename Read>
bool guarded(const std::string& name, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
  }
  writeMessage("'" + name + "' cannot be read: out of memory.");
  return false;
}

std::string located(const std::string& name, size_t lineNo) {
  return name + " (" + std::to_string(lineNo) + "): ";
}

}  // namespace

InputReader::InputReader(ResultStore& store) : store_(store) {}

bool InputReader::readItemBriefs(const std::string& name) {
  return guarded(name, [&] {
    LineReader in;
    return openInput(in, name) && readItemBriefLines(in, name);
  });
}

bool InputReader::readItemBriefLines(LineReader& in, const std::string& name) {
  in.skipByteOrderMark();
  std::vector<std::string_view> clms;
  std::string_view line;
  const std::string_view empstr;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    if (line.empty())
      continue;
    split(line, clms, 3);
    if (clms.size() < 2 || clms[0].empty())
      continue;
    std::string_view remark = clms.size() > 2 ? clms[2] : empstr;
    if (!store_.addItemBrief(clms[0], clms[1], remark)) {
      writeMessage(located(name, lineNo) +
                   (clms[0][0] == '[' ? "warning" : "error") +
                   ": already regist '" + std::string(clms[0]) + "'");
    }
  }
  store_.fixItemBriefs();
  return reportReadError(in, name);
}

bool InputReader::readResult(const std::string& name) {
  return guarded(name, [&] {
    LineReader in;
    return openInput(in, name) && readResultLines(in, name);
  });
}

bool InputReader::readResultLines(LineReader& in, const std::string& name) {
  in.skipByteOrderMark();
  store_.addResult(name);
  // The lines of a block are taken in groups: the item of every line of a
  // group is looked up in the index only after all of them have been asked
  // for, so that the lookups do not wait for memory one after the other.
  struct Entry {
    std::string_view item;
    std::string_view text;
    uint64_t hash;
    size_t lineNo;
  };
  const size_t kGroup = 32;
  Entry entries[kGroup];
  std::string_view block;
  size_t lineNo = 0;
  while (in.nextBlock(&block)) {
    const char* p = block.data();
    const char* end = p + block.size();
    while (p < end) {
      size_t count = 0;
      while (count < kGroup && p < end) {
        Entry& entry = entries[count];
        ++lineNo;
        if (cutResultLine(p, end, &entry.item, &entry.text)) {
          entry.hash = store_.prefetchItem(entry.item);
          entry.lineNo = lineNo;
          ++count;
        }
      }
      for (size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        if (!store_.setResult(entry.item, entry.text, entry.hash)) {
          writeMessage(located(name, entry.lineNo) + "error: not found '" +
                       std::string(entry.item) + "'");
        }
      }
    }
  }
  store_.finishResult();
  return reportReadError(in, name);
}

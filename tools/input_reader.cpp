#include "input_reader.h"

#include <algorithm>
#include <new>

#include "line_reader.h"
#include "message.h"
#include "result_store.h"

namespace {

/// Lines taken in at once, their index slots asked for before any is used,
/// so that the lookups do not wait for memory one after the other.
const size_t kGroup = 32;

/// Opens \a name into \a in; reports a file that cannot be opened.
bool openInput(LineReader& in, const std::string& name) {
  if (in.open(name))
    return true;
  reportCannotOpen(name, Dots::Input);
  return false;
}

/// A read error after the open loses the rest of the file, so it fails the
/// run like a file that cannot be opened.
bool reportReadError(const LineReader& in, const std::string& name) {
  if (!in.failed())
    return true;
  reportCannotRead(name, Dots::Input);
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
  reportOutOfMemoryReading(name);
  return false;
}

}  // namespace

InputReader::InputReader(ResultStore& store) : store_(store) {}

void InputReader::split(std::string_view line,
                        std::vector<std::string_view>& clms, size_t maxFields) {
  clms.clear();
  const char* start = line.data();
  const char* end = line.data() + line.size();
  while (clms.size() < maxFields) {
    const char* comma = static_cast<const char*>(
        start < end ? std::memchr(start, ',', end - start) : nullptr);
    if (!comma)
      break;
    clms.push_back(trim(start, comma));
    start = comma + 1;
  }
  if (start < end && clms.size() < maxFields)
    clms.push_back(trim(start, end));
}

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
  size_t lineNo = 0;
  auto nextItem = [&](std::string_view* remark) {
    while (in.next(&line)) {
      ++lineNo;
      if (line.empty())
        continue;
      split(line, clms, 3);
      if (clms.size() >= 2 && !clms[0].empty()) {
        *remark = clms.size() > 2 ? clms[2] : std::string_view();
        return true;
      }
    }
    return false;
  };
  auto reportRepeated = [&](std::string_view item, size_t at) {
    reportRepeatedItem(name, at, item, ItemBrief::isSectionName(item));
  };
  std::string_view remark;
  if (!in.holdsWholeFile()) {
    // The lines of a pipe are gone with the next one: each item is entered
    // (and its texts copied) at once.
    while (nextItem(&remark)) {
      if (!store_.addItemBrief(clms[0], clms[1], remark))
        reportRepeated(clms[0], lineNo);
    }
  } else {
    // The lines of a file held whole stay valid: the items are appended
    // first and entered in the index once their number is known, so that
    // the index is made once, at its size.
    FileBytes bytes = in.takeBytes();
    std::string_view all = bytes.view();
    size_t lines = 1;
    for (const char *p = all.data(), *end = p + all.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) !=
         nullptr;
         ++p)
      ++lines;
    // No item line is shorter than "a,b" and its line end.
    store_.reserveItems(std::min(lines, all.size() / 4 + 1));
    store_.keepItemBytes(std::move(bytes));
    const size_t first = store_.itemCount();
    std::vector<size_t> lineNos;
    while (nextItem(&remark)) {
      store_.appendItemBrief(clms[0], clms[1], remark);
      lineNos.push_back(lineNo);
    }
    std::vector<size_t> repeated;
    store_.enterItemBriefs(&repeated);
    for (size_t at : repeated)
      reportRepeated(store_.itemBrief(at).item(), lineNos[at - first]);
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
  // The texts of a file held whole are kept where they lie.
  if (in.holdsWholeFile())
    store_.keepResultBytes(in.takeBytes());
  // The lines of a block are taken in groups, in three passes, so that the
  // lookups and stores do not wait for memory one after the other: every
  // index slot of the group is asked for, then every cell, then the texts
  // go in, in the order of the lines.
  struct Entry {
    std::string_view item;
    std::string_view text;
    uint64_t hash;
    size_t lineNo;
    int32_t position;
  };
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
        Entry& entry = entries[i];
        entry.position = store_.findItem(entry.item, entry.hash);
        store_.prefetchCell(entry.position);
      }
      for (size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        if (entry.position >= 0) {
          store_.setResultAt(entry.position, entry.text);
        } else {
          reportNotFound(name, entry.lineNo, entry.item);
        }
      }
    }
  }
  store_.finishResult();
  return reportReadError(in, name);
}

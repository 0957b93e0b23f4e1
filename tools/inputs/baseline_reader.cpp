#include "inputs/baseline_reader.h"

#include <cstdint>
#include <iterator>
#include <new>
#include <nlohmann/json.hpp>

#include "files/message.h"
#include "inputs/line_reader.h"
#include "model/json_format.h"

namespace {

/// The bytes of an input, block by block from its LineReader, one at a
/// time for nlohmann-json's parser; counts them, for the message that
/// tells where a document went wrong.  The block at hand is walked by a
/// pointer, and only its end costs more than a comparison.
class ByteSource {
 public:
  /// Reads \a in until its end, or until \a stop (where not null) is set.
  ByteSource(LineReader& in, const std::atomic<bool>* stop)
      : in_(in), stop_(stop), at_(nullptr), end_(nullptr), before_(0) {}

  /// True when there is a byte at hand; reads the next block when the one
  /// at hand is used up.
  bool ready() { return at_ != end_ || nextBlock(); }
  char byte() const { return *at_; }
  void advance() { ++at_; }
  /// The bytes handed to the parser so far.
  uint64_t read() const {
    return before_ + static_cast<uint64_t>(at_ - block_.data());
  }

 private:
  bool nextBlock() {
    before_ += block_.size();
    block_ = std::string_view();
    at_ = end_ = nullptr;
    while (block_.empty()) {
      if ((stop_ && *stop_) || !in_.nextBlock(&block_))
        return false;
    }
    at_ = block_.data();
    end_ = at_ + block_.size();
    return true;
  }

  LineReader& in_;
  const std::atomic<bool>* stop_;
  std::string_view block_;
  const char* at_;
  const char* end_;
  /// The bytes of the blocks before the one at hand.
  uint64_t before_;
};

/// The input iterator that nlohmann-json reads a ByteSource through; the
/// one without a source is the end.
class ByteIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  explicit ByteIterator(ByteSource* source = nullptr) : source_(source) {}
  char operator*() const { return source_->byte(); }
  ByteIterator& operator++() {
    source_->advance();
    return *this;
  }
  bool operator==(const ByteIterator& other) const {
    return atEnd() == other.atEnd();
  }
  bool operator!=(const ByteIterator& other) const { return !(*this == other); }

 private:
  bool atEnd() const { return !source_ || !source_->ready(); }

  ByteSource* source_;
};

}  // namespace

/// The handler of nlohmann-json's events (its SAX interface): follows where
/// in the document each value stands and keeps the texts of the columns
/// and the test rows; false, with the fault, at the first value that a
/// -json table does not hold there, or a later format's version.
class BaselineReader::Parser {
 public:
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;
  using Span = Baseline::Span;
  static constexpr size_t kNull = Baseline::kNull;

  Parser(Baseline& table, const ByteSource& source)
      : table_(table), source_(source), fault_(JsonFault::NotJson), at_(0),
        version_(0), failed_(false), later_(false), full_(false),
        haveFormat_(false), haveColumns_(false), haveRows_(false) {}

  /// What went wrong, where the parse failed.
  JsonFault fault() const { return fault_; }
  uint64_t at() const { return at_; }
  std::string_view missing() const { return missing_; }
  /// The version of a later format, where that was the fault.
  bool later() const { return later_; }
  uint64_t version() const { return version_; }
  /// True when the table could number no more result texts.
  bool full() const { return full_; }

  bool null() { return scalar(Value::Null, nullptr); }
  bool boolean(bool) { return scalar(Value::Other, nullptr); }
  bool number_integer(number_integer_t n) {
    if (n >= 0)
      return number_unsigned(static_cast<number_unsigned_t>(n));
    return scalar(Value::Other, nullptr);
  }
  bool number_unsigned(number_unsigned_t n) {
    number_ = n;
    return scalar(Value::Number, nullptr);
  }
  bool number_float(number_float_t, const string_t&) {
    return scalar(Value::Other, nullptr);
  }
  bool string(string_t& text) { return scalar(Value::String, &text); }
  bool binary(binary_t&) { return scalar(Value::Other, nullptr); }
  bool key(string_t& name) {
    key_ = name;
    return true;
  }
  bool start_object(std::size_t) {
    Where where = Where::Skip;
    if (stack_.empty()) {
      where = Where::Top;
    } else if (top() == Where::Columns) {
      where = Where::Column;
      file_ = heading_ = fileBytes_ = headingBytes_ = Span{0, kNull};
      haveFile_ = false;
    } else if (top() == Where::Rows) {
      where = Where::Row;
      kind_.clear();
      haveKind_ = haveName_ = haveResults_ = haveOutcomes_ = false;
      haveResultsBytes_ = false;
      bytesInRow_ = 0;
      name_ = nameBytes_ = Span{0, kNull};
      row_ = table_.mark();
    } else if (top() != Where::Skip && reads()) {
      return unexpected();
    }
    stack_.push_back(where);
    return true;
  }
  bool start_array(std::size_t) {
    if (stack_.empty())
      return unexpected();
    Where where = Where::Skip;
    if (top() == Where::Top && key_ == JsonFormat::kColumnsKey &&
        !haveColumns_) {
      where = Where::Columns;
      haveColumns_ = true;
    } else if (top() == Where::Top && key_ == JsonFormat::kRowsKey &&
               haveColumns_ && !haveRows_) {
      where = Where::Rows;
      haveRows_ = true;
    } else if (top() == Where::Row && key_ == JsonFormat::kResultsKey &&
               !haveResults_) {
      where = Where::Results;
      haveResults_ = true;
    } else if (top() == Where::Row && key_ == JsonFormat::kOutcomesKey &&
               !haveOutcomes_) {
      where = Where::Outcomes;
      haveOutcomes_ = true;
    } else if (top() == Where::Row && key_ == JsonFormat::kResultsBytesKey &&
               !haveResultsBytes_) {
      where = Where::ResultsBytes;
      haveResultsBytes_ = true;
      table_.setKnowsBytes();
    } else if (top() != Where::Skip && reads()) {
      return unexpected();
    }
    stack_.push_back(where);
    return true;
  }
  bool end_object() {
    const Where where = top();
    stack_.pop_back();
    if (where == Where::Column) {
      if (!haveFile_)
        return unexpected();
      table_.addColumn(file_, heading_, fileBytes_, headingBytes_);
    } else if (where == Where::Row) {
      return endRow();
    } else if (where == Where::Top) {
      const std::string_view missing = !haveFormat_    ? JsonFormat::kFormatKey
                                       : !haveColumns_ ? JsonFormat::kColumnsKey
                                       : !haveRows_    ? JsonFormat::kRowsKey
                                                       : std::string_view();
      if (!missing.empty()) {
        missing_ = missing;
        return fail(JsonFault::Missing);
      }
    }
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception&) {
    // A fault found already stands; the parser only stopped on it.
    return failed_ ? false : fail(JsonFault::NotJson);
  }

 private:
  /// Where a value stands: the document, its columns or a column, its rows
  /// or a row, a row's results, or a value read past.
  enum class Where {
    Top,
    Columns,
    Column,
    Rows,
    Row,
    Results,
    Outcomes,
    ResultsBytes,
    Skip
  };
  /// The kinds of scalar values that the table tells apart.
  enum class Value { Null, Number, String, Other };

  Where top() const { return stack_.back(); }
  /// True when the key at hand, in the object at hand, names a value that
  /// the table reads (and so must be of its kind).
  bool reads() const {
    switch (top()) {
      case Where::Top:
        return key_ == JsonFormat::kFormatKey ||
               key_ == JsonFormat::kColumnsKey || key_ == JsonFormat::kRowsKey;
      case Where::Column:
        return key_ == JsonFormat::kFileKey ||
               key_ == JsonFormat::kHeadingKey ||
               key_ == JsonFormat::kFileBytesKey ||
               key_ == JsonFormat::kHeadingBytesKey;
      case Where::Row:
        return key_ == JsonFormat::kKindKey || key_ == JsonFormat::kNameKey ||
               key_ == JsonFormat::kResultsKey ||
               key_ == JsonFormat::kOutcomesKey ||
               key_ == JsonFormat::kNameBytesKey ||
               key_ == JsonFormat::kResultsBytesKey;
      case Where::Columns:
      case Where::Rows:
      case Where::Results:
      case Where::Outcomes:
      case Where::ResultsBytes:
        return true;
      case Where::Skip:
        break;
    }
    return false;
  }
  bool fail(JsonFault fault) {
    fault_ = fault;
    at_ = source_.read();
    failed_ = true;
    return false;
  }
  bool unexpected() { return fail(JsonFault::Unexpected); }
  /// A text or null, where the table reads one: kept in \a span.
  bool textOrNull(Value value, const string_t* text, Span* span) {
    if (value == Value::Null) {
      *span = Span{0, kNull};
      return true;
    }
    if (value != Value::String)
      return unexpected();
    *span = table_.keep(*text);
    return true;
  }
  /// Bytes or null, where the table reads them: kept as a key in \a span.
  bool bytesOrNull(Value value, const string_t* text, Span* span) {
    if (value == Value::Null) {
      *span = Span{0, kNull};
      return true;
    }
    if (value != Value::String || !table_.keepBytes(*text, span))
      return unexpected();
    return true;
  }
  bool scalar(Value value, const string_t* text) {
    if (stack_.empty())
      return unexpected();
    switch (top()) {
      case Where::Skip:
        return true;
      case Where::Top:
        return topValue(value);
      case Where::Column:
        return columnValue(value, text);
      case Where::Row:
        return rowValue(value, text);
      case Where::Results:
        return resultValue(value, text);
      case Where::ResultsBytes: {
        Span span;
        if (!bytesOrNull(value, text, &span))
          return false;
        table_.addCellBytes(row_.cells + bytesInRow_++, span);
        return true;
      }
      case Where::Outcomes: {
        Outcome outcome;
        if (value != Value::String || !Outcomes::parse(*text, &outcome))
          return unexpected();
        table_.addOutcome(outcome);
        return true;
      }
      case Where::Columns:
      case Where::Rows:
        break;
    }
    return unexpected();
  }
  /// A value of the document's own keys: the format, refused where it is
  /// later than this reader's.
  bool topValue(Value value) {
    if (key_ != JsonFormat::kFormatKey)
      return !reads() || unexpected();
    if (value != Value::Number || number_ == 0 || haveFormat_)
      return unexpected();
    haveFormat_ = true;
    table_.setFormat(number_);
    if (number_ > static_cast<uint64_t>(JsonFormat::kVersion)) {
      version_ = number_;
      later_ = true;
      return fail(JsonFault::Unexpected);
    }
    return true;
  }
  /// A value of a column's keys.
  bool columnValue(Value value, const string_t* text) {
    if (key_ == JsonFormat::kFileKey) {
      haveFile_ = true;
      return value == Value::String ? (file_ = table_.keep(*text), true)
                                    : unexpected();
    }
    if (key_ == JsonFormat::kFileBytesKey)
      return bytesOrNull(value, text, &fileBytes_);
    if (key_ == JsonFormat::kHeadingBytesKey)
      return bytesOrNull(value, text, &headingBytes_);
    return key_ != JsonFormat::kHeadingKey ||
           textOrNull(value, text, &heading_);
  }
  /// A value of a row's keys, its lists of results and outcomes apart.
  bool rowValue(Value value, const string_t* text) {
    if (key_ == JsonFormat::kKindKey) {
      if (value != Value::String || haveKind_)
        return unexpected();
      haveKind_ = true;
      kind_ = *text;
      return true;
    }
    if (key_ == JsonFormat::kNameKey) {
      haveName_ = true;
      return textOrNull(value, text, &name_);
    }
    if (key_ == JsonFormat::kNameBytesKey)
      return bytesOrNull(value, text, &nameBytes_);
    if (key_ == JsonFormat::kResultsBytesKey) {
      // Null where every result is well formed.
      if (value != Value::Null || haveResultsBytes_)
        return unexpected();
      haveResultsBytes_ = true;
      table_.setKnowsBytes();
      return true;
    }
    if (key_ == JsonFormat::kOutcomesKey)
      return value == Value::Null || unexpected();
    return key_ != JsonFormat::kResultsKey || unexpected();
  }
  /// A result of a row's list: a text or null, refused where the table
  /// is full.
  bool resultValue(Value value, const string_t* text) {
    if (value != Value::Null && value != Value::String)
      return unexpected();
    const std::string_view result =
        value == Value::String ? std::string_view(*text) : std::string_view();
    if (table_.addCell(value == Value::String ? &result : nullptr))
      return true;
    full_ = true;
    return fail(JsonFault::Unexpected);
  }
  /// Ends a row: a test row is kept, any other dropped.
  bool endRow() {
    const size_t results = table_.cellsSince(row_);
    if (!haveKind_ || !haveResults_ || results != table_.columnCount())
      return unexpected();
    const size_t outcomes = table_.outcomesSince(row_);
    const size_t bytes = bytesInRow_;
    if ((outcomes != 0 && outcomes != results) ||
        (bytes != 0 && bytes != results))
      return unexpected();
    if (kind_ != JsonFormat::kTestKind) {
      table_.dropTo(row_);
      return true;
    }
    if (!haveName_ || name_.size == kNull)
      return fail(haveName_ ? JsonFault::Unnamed : JsonFault::Unexpected);
    // A row of no columns gives its outcomes with an empty list.
    table_.addRow(name_, nameBytes_,
                  outcomes != 0 || (haveOutcomes_ && results == 0));
    return true;
  }

  Baseline& table_;
  const ByteSource& source_;
  std::vector<Where> stack_;
  /// The key of the value that comes next.
  string_t key_;
  JsonFault fault_;
  uint64_t at_;
  std::string_view missing_;
  /// The last number read.
  uint64_t number_ = 0;
  uint64_t version_;
  bool failed_;
  bool later_;
  bool full_;
  bool haveFormat_;
  bool haveColumns_;
  bool haveRows_;
  /// The column being read.
  Span file_{0, kNull};
  Span heading_{0, kNull};
  Span fileBytes_{0, kNull};
  Span headingBytes_{0, kNull};
  bool haveFile_ = false;
  /// The row being read, and where its texts began.
  string_t kind_;
  bool haveKind_ = false;
  bool haveName_ = false;
  bool haveResults_ = false;
  bool haveOutcomes_ = false;
  bool haveResultsBytes_ = false;
  /// The results_bytes read in the row.
  size_t bytesInRow_ = 0;
  Span name_{0, kNull};
  Span nameBytes_{0, kNull};
  Baseline::Mark row_{0, 0, 0, 0, 0};
};

bool BaselineReader::read(const std::string& name) {
  table_.clear(name);
  try {
    LineReader in;
    in.keepBytes(true);
    if (!in.open(name)) {
      reportCannotOpen(name, Dots::Input);
      return false;
    }
    return readFrom(in);
  } catch (const std::bad_alloc&) {
  }
  reportOutOfMemoryReading(name);
  return false;
}

bool BaselineReader::readBytes(std::string_view bytes,
                               const std::string& name) {
  table_.clear(name);
  LineReader in;
  in.keepBytes(true);
  in.openBytes(bytes);
  return readFrom(in);
}

bool BaselineReader::readFrom(LineReader& in) {
  const std::string& name = table_.name();
  ByteSource source(in, stop_);
  Parser parser(table_, source);
  const bool parsed =
      nlohmann::json::sax_parse(ByteIterator(&source), ByteIterator(), &parser);
  // A read error cuts the document short, whatever the parser made of it.
  if (in.failed()) {
    reportCannotRead(name, Dots::Input);
    return false;
  }
  if (parsed)
    return true;
  if (parser.full())
    reportOutOfMemoryReading(name);
  else if (parser.later())
    reportLaterJsonFormat(name, parser.version(), JsonFormat::kVersion);
  else
    reportNotJsonTable(name, parser.fault(), parser.at(), parser.missing());
  return false;
}

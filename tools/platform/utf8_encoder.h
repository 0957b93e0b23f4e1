// Converting the narrow code page's texts to UTF-8, for the forms that are
// read as UTF-8 whatever the code page: -md and -json.
#ifndef GRIDWEAVE_UTF8_ENCODER_H_
#define GRIDWEAVE_UTF8_ENCODER_H_

#include <string>
#include <string_view>

/// Converts texts from the narrow code page (the ANSI code page on Windows,
/// the charset of the user's locale elsewhere) to UTF-8.  Under a UTF-8
/// code page, and where the charset is ASCII (the C and POSIX locales), a
/// text is taken as UTF-8.  Each byte that does not convert (not part of a
/// well-formed character) becomes U+FFFD, and the conversion goes on after
/// it.  A text of ASCII alone is given as it is.
class Utf8Encoder {
 public:
  Utf8Encoder();
  ~Utf8Encoder();
  Utf8Encoder(const Utf8Encoder&) = delete;
  Utf8Encoder& operator=(const Utf8Encoder&) = delete;

  /// \a text in UTF-8: \a text itself where it is so already, else a view
  /// of the conversion, valid until the next call.
  std::string_view encode(std::string_view text) {
    replaced_ = false;
    for (const char c : text)
      if (static_cast<unsigned char>(c) >= 0x80)
        return convert(text);
    return text;
  }

  /// True when the last text encoded held a byte that did not convert, and
  /// so is not well formed in the code page: its UTF-8 holds a U+FFFD that
  /// it does not.
  bool replaced() const { return replaced_; }

 private:
  /// encode for a text that holds a byte above ASCII.
  std::string_view convert(std::string_view text);
  /// Appends \a text, taken as UTF-8, to converted_, each byte of it that
  /// is not part of a well-formed character as U+FFFD.
  void appendWellFormed(std::string_view text);
  /// Appends one U+FFFD to converted_.
  void appendReplacement() {
    converted_ += "\xEF\xBF\xBD";
    replaced_ = true;
  }

  /// What the platform's conversion needs, set up on first use; each
  /// platform's file defines it.
  struct State;
  State* state_;
  /// The last text converted.
  std::string converted_;
  /// See replaced.
  bool replaced_ = false;
};

#endif  // GRIDWEAVE_UTF8_ENCODER_H_

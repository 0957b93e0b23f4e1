/*
 * Finds where each character of a text ends and whether it can be seen, in the process's code page
 * or in one set in its place. The learning methods ask a platform probe about the bytes from 0x80
 * up and keep the answers as role bits in roles_; measuring then reads those bits instead of
 * asking again for each pair. Learning may wait until longLength first needs the bits. The free
 * functions at the end cut and search texts by whole characters on top of this.
 */
#include "platform/code_page.h"

#include "platform/utf8_converter.h"

namespace {

/// What setCodePageCharacters set; null for the process's own.
const CodePageCharacters* chosen = nullptr;

}  // namespace

Glyph seeUtf8(const unsigned char* p, size_t n) {
  if (p[0] < 0x80)
    return {1, p[0] < 0x20 || p[0] == 0x7F ? Sight::Control : Sight::Seen,
            p[0]};
  const size_t length = utf8SequenceLength(p, n);
  if (length == 0)
    return {1, Sight::NoCharacter, 0};
  // The shift leaves the lead byte's payload bits: for C3 A9 the length is 2, the mask 0x1F, and 3
  // << 6 | 0x29 gives U+00E9.
  uint32_t c = p[0] & (0x7F >> length);
  for (size_t k = 1; k < length; ++k)
    c = c << 6 | (p[k] & 0x3F);
  Sight sight = Sight::Seen;
  // The mask 0xFFFE finds the last two code points of every plane, such as U+1FFFE and U+1FFFF.
  if (c < 0xA0)
    sight = Sight::Control;
  else if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
    sight = Sight::Noncharacter;
  else if (c == 0xA0 || c == 0xAD || c == 0x61C || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0xFEFF)
    sight = Sight::Invisible;
  return {length, sight, c};
}

Glyph CodePageCharacters::see(const unsigned char* p, size_t n) const {
  if (p[0] < 0x80 || kind_ == Kind::Utf8)
    return seeUtf8(p, n);
  const size_t k = length(p, n);
  // The character is not converted, so its code point stays 0.
  if (k > 1)
    return {k, Sight::Seen, 0};
  if (isC1Control(p[0]))
    return {1, Sight::Control, 0};
  return {1, isNoCharacter(p[0]) ? Sight::NoCharacter : Sight::Seen, 0};
}

size_t CodePageCharacters::longLength(const unsigned char* p, size_t n) const {
  if (kind_ == Kind::Utf8) {
    const size_t k = utf8SequenceLength(p, n);
    // A malformed sequence counts as one byte, so that a caller's loop still moves on.
    return k > 0 ? k : 1;
  }
  if (!learned_)
    learnOwn();
  const uint8_t lead = roles_[p[0]];
  if ((lead & kPairLead) && n >= 2 && (roles_[p[1]] & kPairEnd))
    return 2;
  if ((lead & kLongLead) && n >= 3 && (roles_[p[1]] & kLongSecond))
    return measureLong(p, n);
  return 1;
}

void CodePageCharacters::learn(Probe probe, const void* context) const {
  learned_ = true;
  unsigned char bytes[2];
  for (int lead = 0x80; lead < 256; ++lead) {
    bytes[0] = static_cast<unsigned char>(lead);
    const int alone = probe(bytes, 1, context);
    if (alone == 1)
      roles_[lead] |= kAlone;
    if (alone != -2)
      continue;
    // Every byte that may follow this one.  The second bytes are the union
    // over all first bytes: a pair that the platform leaves unassigned is
    // still two bytes of one character to an editor.
    for (int second = 0; second < 256; ++second) {
      // Skips pairs whose roles are both known: if 0x81 has marked 0x40 and 0x41 as ends, 0x82
      // needs only its pair with 0x40 probed, not the one with 0x41.
      const uint8_t known = roles_[second];
      if (((roles_[lead] & kPairLead) && (known & kPairEnd)) ||
          ((roles_[lead] & kLongLead) && (known & kLongSecond)))
        continue;
      bytes[1] = static_cast<unsigned char>(second);
      const int answer = probe(bytes, 2, context);
      if (answer == 2) {
        roles_[lead] |= kPairLead;
        roles_[second] |= kPairEnd;
      } else if (answer == -2) {
        roles_[lead] |= kLongLead;
        roles_[second] |= kLongSecond;
      }
    }
  }
}

void CodePageCharacters::learnSingle(Probe probe, const void* context) {
  unsigned char byte[1];
  for (int b = 0x80; b < 256; ++b) {
    byte[0] = static_cast<unsigned char>(b);
    if (probe(byte, 1, context) == 1)
      roles_[b] |= kAlone;
  }
}

const CodePageCharacters& codePageCharacters() {
  if (chosen)
    return *chosen;
  static CodePageCharacters own;
  static const bool loaded = own.load(std::string());
  static_cast<void>(loaded);
  return own;
}

// Only the pointer is kept, so the object must outlive its use; null brings back the process's
// own.
void setCodePageCharacters(const CodePageCharacters* characters) {
  chosen = characters;
}

size_t wholeCharactersWithin(std::string_view text, size_t most) {
  if (text.size() <= most)
    return text.size();
  const CodePageCharacters& characters = codePageCharacters();
  if (characters.kind() == CodePageCharacters::Kind::SingleByte)
    return most;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t at = 0;
  for (;;) {
    const size_t next = at + characters.length(p + at, text.size() - at);
    // With a one-byte and then a two-byte character and a limit of 2, next becomes 3 and the cut
    // falls at 1.
    if (next > most)
      return at;
    at = next;
  }
}

size_t findLastCharacter(std::string_view text, std::string_view any) {
  const CodePageCharacters& characters = codePageCharacters();
  if (characters.kind() != CodePageCharacters::Kind::MultiByte)
    return text.find_last_of(any);
  // The later bytes of a character are known only from its start.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t found = std::string_view::npos;
  for (size_t at = 0; at < text.size();) {
    if (p[at] < 0x80) {
      // In 932 the pair 83 5C is stepped over whole below, so its 5C is never taken for a
      // backslash.
      if (any.find(text[at]) != std::string_view::npos)
        found = at;
      ++at;
    } else {
      at += characters.length(p + at, text.size() - at);
    }
  }
  return found;
}

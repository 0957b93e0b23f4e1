/* The read floor of the line formats of result files: what a lean reader
   must do at least.  Each file is read in blocks of 64 KiB and cut into
   lines; of each line the test's name and its result are found (gridweave's
   own lines: the name up to the first comma, the text after it; TAP: "ok"
   or "not ok", the number, the description up to a '#', the directive;
   DejaGnu: the result word before its colon, the name after it) and the
   name is looked up in an open-addressing table of the item list's names,
   where the test's cell takes the text's length and its first bytes.  No
   escapes, no white space squeezed, no messages, no table written.

   bench/line_floor own|tap|sum ITEMS FILE...  prints a sum of the cells
   found, so that no step can be left out. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kBlock = 64 << 10 };

static char** names;
static size_t* lengths;
static int32_t* slots;
static size_t mask;
static uint64_t* cells;
static uint64_t numbers;

static uint64_t hash(const char* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (size_t i = 0; i < n; ++i)
    h = (h ^ (unsigned char)p[i]) * 0x100000001B3ull;
  return h ^ (h >> 29);
}

static int32_t find(const char* p, size_t n) {
  for (size_t i = hash(p, n) & mask;; i = (i + 1) & mask) {
    const int32_t k = slots[i];
    if (k < 0 || (lengths[k] == n && memcmp(names[k], p, n) == 0))
      return k;
  }
}

static void set(const char* name, size_t n, const char* text, size_t size) {
  const int32_t k = find(name, n);
  if (k < 0)
    return;
  uint64_t cell = size;
  memcpy((char*)&cell + 1, text, size < 7 ? size : 7);
  cells[k] = cell;
}

static int isBlank(char c) { return c == ' ' || c == '\t'; }

static void ownLine(const char* p, const char* end) {
  const char* comma = memchr(p, ',', (size_t)(end - p));
  if (comma)
    set(p, (size_t)(comma - p), comma + 1, (size_t)(end - comma - 1));
}

static void tapLine(const char* p, const char* end) {
  const char* q;
  if (end - p >= 2 && p[0] == 'o' && p[1] == 'k')
    q = p + 2;
  else if (end - p >= 6 && memcmp(p, "not ok", 6) == 0)
    q = p + 6;
  else
    return;
  const char* word = p;
  const size_t wordSize = (size_t)(q - p);
  while (q < end && isBlank(*q))
    ++q;
  uint64_t number = 0;
  while (q < end && *q >= '0' && *q <= '9')
    number = number * 10 + (uint64_t)(*q++ - '0');
  while (q < end && isBlank(*q))
    ++q;
  if (q < end && *q == '-')
    ++q;
  while (q < end && isBlank(*q))
    ++q;
  const char* sharp = memchr(q, '#', (size_t)(end - q));
  const char* to = sharp ? sharp : end;
  while (to > q && isBlank(to[-1]))
    --to;
  numbers += number;
  set(q, (size_t)(to - q), sharp ? sharp : word,
      sharp ? (size_t)(end - sharp) : wordSize);
}

static void sumLine(const char* p, const char* end) {
  const char* colon = p;
  while (colon < end && colon - p < 12 && *colon >= 'A' && *colon <= 'Z')
    ++colon;
  if (colon == p || colon == end || *colon != ':')
    return;
  const char* q = colon + 1;
  while (q < end && isBlank(*q))
    ++q;
  const char* to = q;
  while (to < end && !isBlank(*to))
    ++to;
  set(q, (size_t)(to - q), p, (size_t)(colon - p));
}

int main(int argc, char** argv) {
  if (argc < 3)
    return 2;
  void (*line)(const char*, const char*) =
      strcmp(argv[1], "tap") == 0   ? tapLine
      : strcmp(argv[1], "sum") == 0 ? sumLine
                                    : ownLine;
  /* The item list: the name of each line up to its first comma. */
  FILE* f = fopen(argv[2], "rb");
  if (!f)
    return 1;
  size_t count = 0, room = 1024;
  names = malloc(room * sizeof *names);
  lengths = malloc(room * sizeof *lengths);
  char text[4096];
  while (fgets(text, sizeof text, f)) {
    size_t n = strcspn(text, ",\r\n");
    if (count == room) {
      room *= 2;
      names = realloc(names, room * sizeof *names);
      lengths = realloc(lengths, room * sizeof *lengths);
    }
    names[count] = malloc(n + 1);
    memcpy(names[count], text, n);
    lengths[count++] = n;
  }
  fclose(f);
  mask = 1;
  while (mask < 2 * count)
    mask <<= 1;
  slots = malloc(mask * sizeof *slots);
  memset(slots, 0xFF, mask * sizeof *slots);
  --mask;
  for (size_t k = count; k-- > 0;) {
    size_t i = hash(names[k], lengths[k]) & mask;
    while (slots[i] >= 0 && !(lengths[slots[i]] == lengths[k] &&
                              memcmp(names[slots[i]], names[k], lengths[k]) == 0))
      i = (i + 1) & mask;
    slots[i] = (int32_t)k;
  }
  uint64_t total = 0;
  static char buffer[2 * kBlock];
  for (int a = 3; a < argc; ++a) {
    cells = calloc(count, sizeof *cells);
    f = fopen(argv[a], "rb");
    if (!f)
      return 1;
    size_t held = 0, got;
    do {
      got = fread(buffer + held, 1, kBlock, f);
      const char* p = buffer;
      const char* end = buffer + held + got;
      for (;;) {
        const char* lf = memchr(p, '\n', (size_t)(end - p));
        if (!lf) {
          if (got == 0 && p < end)
            line(p, end);
          break;
        }
        line(p, lf > p && lf[-1] == '\r' ? lf - 1 : lf);
        p = lf + 1;
      }
      held = (size_t)(end - p);
      memmove(buffer, p, held);
    } while (got > 0);
    fclose(f);
    for (size_t k = 0; k < count; ++k)
      total += cells[k];
    free(cells);
  }
  printf("%llu\n", (unsigned long long)(total + numbers));
  return 0;
}

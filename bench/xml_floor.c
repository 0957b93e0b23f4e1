/* The parse floor of XML result files: expat, without a handler, given
   each file in blocks of 64 KiB, as gridweave's reader gives them.
   bench/xml_floor FILE... exits 1 when a file is not well formed. */
#include <expat.h>
#include <stdio.h>

int main(int argc, char** argv) {
  static char block[64 << 10];
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    FILE* f = fopen(argv[i], "rb");
    XML_Parser p = XML_ParserCreateNS(NULL, '\n');
    size_t n = 1;
    while (f && p && n > 0) {
      n = fread(block, 1, sizeof block, f);
      if (XML_Parse(p, block, (int)n, n == 0) == XML_STATUS_ERROR)
        status = 1, n = 0;
    }
    if (!f || !p)
      status = 1;
    if (p)
      XML_ParserFree(p);
    if (f)
      fclose(f);
  }
  return status;
}

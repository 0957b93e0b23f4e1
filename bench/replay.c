/* The floor of gridweave's frame: read every input file whole, then write a
 * table that is ready-made to a new file beside the output, in blocks of
 * 256 KiB as gridweave writes a file that nobody watches, and rename it into
 * place.  This is what any program that keeps gridweave's rules (the output
 * replaced only once it is whole) must spend at least, with no merging at
 * all.
 *
 *     replay TABLE OUTPUT INPUT...
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char* slurp(const char* name, size_t* size) {
  int fd = open(name, O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    perror(name);
    exit(1);
  }
  char* bytes = malloc((size_t)st.st_size + 1);
  ssize_t n = read(fd, bytes, (size_t)st.st_size + 1);
  close(fd);
  if (n < 0 || !bytes) {
    perror(name);
    exit(1);
  }
  *size = (size_t)n;
  return bytes;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: replay TABLE OUTPUT INPUT...\n");
    return 2;
  }
  size_t size;
  char* table = slurp(argv[1], &size);
  unsigned long sum = 0;
  for (int i = 3; i < argc; i++) {
    size_t n;
    char* bytes = slurp(argv[i], &n);
    for (size_t k = 0; k < n; k += 64)
      sum += (unsigned char)bytes[k];
    free(bytes);
  }
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.replay-XXXXXX", argv[2]);
  int out = mkstemp(temporary);
  if (out < 0) {
    perror(temporary);
    return 1;
  }
  for (char* p = table; p < table + size;) {
    size_t length = (size_t)(table + size - p);
    if (length > 256 * 1024)
      length = 256 * 1024;
    if (write(out, p, length) != (ssize_t)length) {
      perror(temporary);
      return 1;
    }
    p += length;
  }
  fchmod(out, 0644);
  if (close(out) != 0 || rename(temporary, argv[2]) != 0) {
    perror(argv[2]);
    return 1;
  }
  return (int)(sum & 0);
}

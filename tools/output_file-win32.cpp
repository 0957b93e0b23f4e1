#include "output_file.h"

#include <windows.h>

#include "code_page.h"
#include "file_util.h"

namespace {

HANDLE asHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// New files that exist only until commit, removed when Ctrl+C, Ctrl+Break
// or the closing of the console ends the program: their names lie in fixed
// storage, so that the handler, which runs on a thread of its own, needs
// nothing but DeleteFile.

/// The longest name of a new file, with its zero byte.
const size_t kPendingName = MAX_PATH + 64;
/// New files that may exist at once.
const int kPendingFiles = 4;
char pendingNames[kPendingFiles][kPendingName];
volatile LONG pendingArmed[kPendingFiles];
bool handlerInstalled = false;

BOOL WINAPI removePending(DWORD) {
  // The new file is open for deleting: it goes once the process has ended.
  for (int i = 0; i < kPendingFiles; ++i)
    if (pendingArmed[i])
      DeleteFileA(pendingNames[i]);
  // The next handler, the system's, ends the process.
  return FALSE;
}

/// Enters \a name among the pending names; false when there is no room.
bool addPending(const std::string& name) {
  if (name.size() >= kPendingName)
    return false;
  if (!handlerInstalled)
    handlerInstalled = SetConsoleCtrlHandler(removePending, TRUE) != 0;
  for (int i = 0; i < kPendingFiles; ++i) {
    if (!pendingArmed[i]) {
      CopyMemory(pendingNames[i], name.c_str(), name.size() + 1);
      InterlockedExchange(&pendingArmed[i], 1);
      return true;
    }
  }
  return false;
}

void dropPending(const std::string& name) {
  for (int i = 0; i < kPendingFiles; ++i)
    if (pendingArmed[i] && name == pendingNames[i])
      InterlockedExchange(&pendingArmed[i], 0);
}

bool writeBytes(HANDLE handle, const char* p, size_t left) {
  while (left > 0) {
    DWORD piece = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(handle, p, piece, &written, nullptr) || written == 0)
      return false;
    p += written;
    left -= written;
  }
  return true;
}

/// Makes the file \a name hold the bytes of the file \a source or else
/// \a bytes, written in place; false when that failed.
bool rewrite(const std::string& name, const std::string& source,
             std::string_view bytes) {
  HANDLE from = INVALID_HANDLE_VALUE;
  if (!source.empty()) {
    from = CreateFileA(source.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (from == INVALID_HANDLE_VALUE)
      return false;
  }
  HANDLE to = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = to != INVALID_HANDLE_VALUE && SetEndOfFile(to);
  if (ok && from == INVALID_HANDLE_VALUE) {
    ok = writeBytes(to, bytes.data(), bytes.size());
  } else if (ok) {
    char block[1 << 16];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(from, block, sizeof block, &got, nullptr)) {
        ok = false;
        break;
      }
      if (got == 0)
        break;
      if (!writeBytes(to, block, got)) {
        ok = false;
        break;
      }
    }
  }
  if (to != INVALID_HANDLE_VALUE && !CloseHandle(to))
    ok = false;
  if (from != INVALID_HANDLE_VALUE)
    CloseHandle(from);
  return ok;
}

}  // namespace

std::string_view OutputFile::lineEnd() { return "\r\n"; }

void OutputFile::openStandardOutput() {
  abandon();
  kind_ = Direct;
  handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
}

void OutputFile::openStandardError() {
  abandon();
  kind_ = Direct;
  handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_ERROR_HANDLE));
}

bool OutputFile::open(const std::string& name) {
  abandon();
  if (!isUsableFileName(name))
    return false;
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
      if (createTemporary(name, 0)) {
        kind_ = Replace;
        target_ = name;
        return true;
      }
      HANDLE file =
          CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE)
        return false;
      CloseHandle(file);
      kind_ = Held;
      target_ = name;
      madeTarget_ = true;
      return true;
    }
  } else if (!(attributes &
               (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    // What may not be written may not be replaced either; a device (CON,
    // NUL) is written directly.
    HANDLE probe = CreateFileA(name.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
      return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool disk = GetFileType(probe) == FILE_TYPE_DISK &&
                      GetFileInformationByHandle(probe, &info);
    CloseHandle(probe);
    if (disk) {
      // A file of several names is written in place, so that every name
      // still shows the same file.
      inPlace_ = info.nNumberOfLinks > 1;
      kind_ = createTemporary(name, 0) ? Replace : Held;
      target_ = name;
      return true;
    }
  }
  HANDLE file =
      CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  kind_ = Direct;
  handle_ = reinterpret_cast<intptr_t>(file);
  owned_ = true;
  return true;
}

bool OutputFile::createTemporary(const std::string& target, unsigned) {
  // The second byte of a character of 932 may be a backslash.
  const size_t slash = findLastCharacter(target, "\\/:");
  const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char unique[16];
    wsprintfA(unique, "%06lx",
              (GetCurrentProcessId() * 40503ul + GetTickCount() + attempt) &
                  0xFFFFFFul);
    std::string name = target.substr(0, leaf) + "gridweave-" + unique + ".tmp";
    // Open for deleting too, so that Ctrl+C can remove it.
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS)
        continue;
      return false;
    }
    if (!addPending(name)) {
      CloseHandle(file);
      DeleteFileA(name.c_str());
      return false;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
    owned_ = true;
    temporary_ = std::move(name);
    return true;
  }
  return false;
}

void OutputFile::removeTemporary() {
  if (temporary_.empty())
    return;
  DeleteFileA(temporary_.c_str());
  dropPending(temporary_);
  temporary_.clear();
}

void OutputFile::removeFile(const std::string& name) {
  DeleteFileA(name.c_str());
}

bool OutputFile::commitFile() {
  if (kind_ == Held)
    return rewrite(target_, std::string(), held_);
  if (!close())
    return false;
  if (!inPlace_) {
    // ReplaceFile keeps the old file's attributes, security, streams and
    // creation time; a name that has no file yet takes the new one.
    const bool exists =
        GetFileAttributesA(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool moved =
        exists ? ReplaceFileA(target_.c_str(), temporary_.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                              nullptr) != 0
               : MoveFileExA(temporary_.c_str(), target_.c_str(), 0) != 0;
    if (moved) {
      dropPending(temporary_);
      temporary_.clear();
      return true;
    }
  }
  return rewrite(target_, temporary_, {});
}

bool OutputFile::writeAll(intptr_t handle, const char* p, size_t n) {
  return writeBytes(asHandle(handle), p, n);
}

bool OutputFile::closeHandle(intptr_t handle) {
  return CloseHandle(asHandle(handle)) != 0;
}

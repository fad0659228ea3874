#include "base/paths.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/stringprintf.h"

extern char** environ;

namespace {

// Counts every name that `Util::tempfile` has tried in this process, so that no two of its
// calls give the same name.
unsigned tries = 0;

// Reads as many bytes as the magic has from the current position and compares them.
bool hasmagicf(FILE* file, const std::string& magic) {
  std::string head(magic.size(), '\0');
  return std::fread(head.data(), 1, head.size(), file) == head.size() && head == magic;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A URL scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
bool BeginsWithScheme(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(text[0])) return false;
  for (char c : text.substr(1, colon - 1)) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// The first executable regular file of that name in a directory of PATH, or "" when there is
// none. Empty PATH entries are skipped rather than read as the working directory.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty()) {
      std::string candidate = std::string(dir) + "/" + program;
      struct stat st;
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) return "";
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

namespace Util {

std::string fileof(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pathof(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string cdup(const std::string& dir) {
  const size_t slash = dir.rfind('/');
  return slash == std::string::npos || slash == 0 ? "." : dir.substr(0, slash);
}

std::string dirplus(const std::string& dir, const std::string& file) {
  if (dir.empty() || (!file.empty() && file[0] == '/')) return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

std::string ensureext(const std::string& file, const std::string& ext) {
  return std::string_view(file).ends_with(ext) ? file : file + ext;
}

bool existsdir(const std::string& path) { return isdir(path); }

bool makedir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool changedir(const std::string& path) { return ::chdir(path.c_str()) == 0; }

int getpid() { return static_cast<int>(::getpid()); }

void createpathfor(const std::string& path) {
  std::string prefix;
  for (char c : path) {
    if (c == '/' && !prefix.empty()) makedir(prefix);
    prefix += c;
  }
}

FILE* fopenp(const std::string& path, const std::string& mode) {
  createpathfor(path);
  return std::fopen(path.c_str(), mode.c_str());
}

FILE* open_new(const std::string& path) {
  // "x": create exclusively. It also refuses a dangling symbolic link, which a test for
  // existence would miss.
  return std::fopen(path.c_str(), "wb+x");
}

std::string fgetline(FILE* file) {
  std::string line;
  for (int c = std::getc(file); c != EOF && c != '\n'; c = std::getc(file)) {
    if (c != '\r') line += static_cast<char>(c);
  }
  return line;
}

bool move(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool copy(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  struct stat source, destination;
  if (::fstat(fileno(in), &source) == 0 && ::stat(to.c_str(), &destination) == 0 &&
      source.st_dev == destination.st_dev && source.st_ino == destination.st_ino) {
    std::fclose(in);
    return false;
  }
  FILE* out = std::fopen(to.c_str(), "wb+");
  if (out == nullptr) {
    std::fclose(in);
    return false;
  }
  bool ok = true;
  std::array<char, 256> buffer;
  while (true) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    if (got == 0) break;
    if (std::fwrite(buffer.data(), 1, got, out) < got) {
      ok = false;
      break;
    }
    if (got < buffer.size()) break;
  }
  // A read error ends the loop like the end of the file; a full disk may show only when the
  // last buffer is flushed on close.
  if (std::ferror(in)) ok = false;
  if (std::fclose(out) != 0) ok = false;
  if (std::fclose(in) != 0) ok = false;
  return ok;
}

bool remove(const std::string& path) {
  if (!ExistsFile(path)) return true;
  if (::unlink(path.c_str()) == 0) return true;
  return std::rename(path.c_str(), tempfile(".deleteme").c_str()) == 0;
}

std::string tempfile(const std::string& suffix) {
  while (true) {
    const int r = Util::random();
    std::string name = StringPrintf("%u_%d_%d", tries, getpid(), r) + suffix;
    tries++;
    if (!ExistsFile(name)) return name;
  }
}

bool hasmagic(const std::string& name, const std::string& magic) {
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  const bool matches = hasmagicf(file, magic);
  std::fclose(file);
  return matches;
}

std::string readfilemagic(const std::string& name, const std::string& magic) {
  if (isdir(name) || name.empty()) return "";
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return "";
  std::string contents;
  if (hasmagicf(file, magic)) {
    std::rewind(file);
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
      contents.append(buffer.data(), got);
    }
    // A file cut short by a read error is not the whole file.
    if (std::ferror(file)) contents.clear();
  }
  std::fclose(file);
  return contents;
}

bool launchurl(const std::string& url) {
  // The URL is one argument of the opener, so nothing in it is ever read as a command; the
  // scheme test also keeps it from being taken as an option.
  if (!BeginsWithScheme(url) || url.find('\0') != std::string::npos) return false;
  const std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return false;
  std::string name = "xdg-open";
  std::string argument = url;
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t pid;
  if (::posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Util

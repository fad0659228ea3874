#include "base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace Util {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Room for the first read of a file whose size is not known (a pipe, a device).
constexpr size_t kFirstRead = 64 * 1024;

bool WriteWhole(const std::string& filename, const void* data, size_t size) {
  std::FILE* file = std::fopen(filename.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  // The close flushes the buffer, so it can be the call that fails (a full disk).
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

// Seeds the runtime's generator before main runs.
struct SeedAtStartUp {
  SeedAtStartUp() {
    const auto now = static_cast<uint32_t>(std::time(nullptr));
    std::srand(static_cast<unsigned>(getpid()) ^ now);
    for (int i = 0; i < 256; ++i) random();
  }
};
[[maybe_unused]] const SeedAtStartUp seed_at_start_up;

}  // namespace

std::string ReadFile(const std::string& filename) {
  if (isdir(filename) || filename.empty()) return {};
  UniqueFile file(std::fopen(filename.c_str(), "rb"));
  if (file == nullptr) return {};

  // A regular file is read in one call: its size plus one byte, so that the read ends at the end
  // of the file. Anything else is read until it ends, however long.
  std::string contents;
  struct stat status {};
  if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode)) {
    contents.resize(static_cast<size_t>(status.st_size) + 1);
  } else {
    contents.resize(kFirstRead);
  }
  size_t size = 0;
  for (;;) {
    const size_t wanted = contents.size() - size;
    const size_t got = std::fread(contents.data() + size, 1, wanted, file.get());
    size += got;
    if (got < wanted) break;
    contents.resize(std::max(contents.size() * 2, kFirstRead));
  }
  if (std::ferror(file.get()) != 0) return {};
  contents.resize(size);
  return contents;
}

std::vector<uint8_t> ReadFileBytes(const std::string& filename) {
  const std::string contents = ReadFile(filename);
  return std::vector<uint8_t>(contents.begin(), contents.end());
}

bool WriteFile(const std::string& filename, const std::string& contents) {
  return WriteWhole(filename, contents.data(), contents.size());
}

bool WriteFileBytes(const std::string& filename, const std::vector<uint8_t>& contents) {
  return WriteWhole(filename, contents.data(), contents.size());
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the public signature takes it by value.
bool ExistsFile(std::string filename) {
  struct stat status {};
  return stat(filename.c_str(), &status) == 0;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the public signature takes it by value.
bool isdir(std::string filename) {
  struct stat status {};
  return stat(filename.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> ReadFileToLines(const std::string& filename) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : ReadFile(filename)) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  // What follows the last "\n" is dropped on purpose: files are expected to end their lines.
  return lines;
}

std::map<std::string, std::string> ReadFileToMap(const std::string& filename) {
  std::map<std::string, std::string> config;
  for (std::string& line : ReadFileToLines(filename)) {
    std::string key = chop(line);
    config.emplace(std::move(key), losewhitel(line));  // keeps the first value of a key
  }
  return config;
}

std::string chop(std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) {
    line.clear();
    return {};
  }
  const size_t end = line.find(' ', start);
  std::string token = line.substr(start, end - start);
  if (end == std::string::npos) {
    line.clear();
  } else {
    line.erase(0, end);
  }
  return token;
}

std::string losewhitel(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\n\r");
  return start == std::string::npos ? std::string() : text.substr(start);
}

int random() { return std::rand() % 32768; }

float randfrac() { return static_cast<float>(random()) / 32767.0f; }

}  // namespace Util

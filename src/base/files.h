// Whole files, text lines and key/value configuration files, plus the runtime's random generator.
//
// Files are opened in binary mode: the bytes on disk are the bytes in memory, with no newline
// translation. Texts are byte strings in no particular encoding. Nothing here prints or stops the
// process; a file that cannot be read reads as empty.
#ifndef BASE_FILES_H_
#define BASE_FILES_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Util {

// The whole file, read to its end (pipes and devices too). Empty for an empty file, a directory,
// an empty name, and a file that cannot be opened or whose reading fails: callers that must tell
// these apart ask ExistsFile.
std::string ReadFile(const std::string& filename);
// ReadFile as bytes.
std::vector<uint8_t> ReadFileBytes(const std::string& filename);

// Creates or truncates the file and writes the contents. True only when every byte was written
// and the file closed without error.
bool WriteFile(const std::string& filename, const std::string& contents);
bool WriteFileBytes(const std::string& filename, const std::vector<uint8_t>& contents);

// True when the path can be looked up; a directory exists too.
bool ExistsFile(std::string filename);
// True when the path names a directory.
bool isdir(std::string filename);

// The file split at "\n". Every "\r" is dropped wherever it stands, and a last line without a
// "\n" is dropped as well, even when it holds text.
std::vector<std::string> ReadFileToLines(const std::string& filename);

// The lines of the file (as ReadFileToLines reads them) as key/value pairs: the key is the first
// space-separated token, the value the rest of the line without its leading blanks. The first line
// with a key wins. There are no comments or quotes, and a tab does not end a key. A missing file
// gives an empty map.
std::map<std::string, std::string> ReadFileToMap(const std::string& filename);

// Takes the first token off the front of the line and returns it. Tokens are separated by spaces
// (byte 32) only; the line keeps what follows the token, starting with its space. A line of
// spaces only becomes empty and gives an empty token.
std::string chop(std::string& line);

// The text without its leading spaces, tabs, line feeds and carriage returns.
std::string losewhitel(const std::string& text);

// One draw of the runtime's generator (rand), reduced to 0-32767 whatever the runtime's range.
// The generator is seeded once when the process starts, from the process id and the clock.
int random();
// random() / 32767 in single precision: 0.0 to 1.0, both ends included.
float randfrac();

}  // namespace Util

#endif  // BASE_FILES_H_

#include "emulator/simplefm2.h"

#include <cstdio>
#include <cstdlib>

#include "base/files.h"
#include "base/stringprintf.h"

namespace {

constexpr char kButtonLetters[] = "RLDUTSBA";

// Every movie we write carries the same header; only the cartridge's name and checksum vary.
constexpr char kHeaderFormat[] =
    "version 3\n"
    "emuversion 9815\n"
    "romFilename %s\n"
    "romChecksum %s\n"
    "guid %s\n"
    "palFlag 0\n"
    "NewPPU 0\n"
    "fourscore 0\n"
    "microphone 0\n"
    "port0 1\n"
    "port1 1\n"
    "port2 0\n"
    "FDS 1\n"
    "comment author krelvo-simplefm2\n";
constexpr char kGuid[] = "FDAEE33C-B32D-B38C-765C-FADEFACE0000";

// An input line is "|c|RLDUTSBA|" at the least: the command, the first controller and the bar
// that closes its field.
constexpr size_t kShortestInputLine = 12;
constexpr size_t kCommandColumn = 1;
constexpr size_t kFirstButtonColumn = 3;

[[noreturn]] void Fail(const char* format, const std::string& line) {
  std::fprintf(stderr, format, line.c_str());
  std::abort();
}

// The whole movie as text.
std::string MovieText(const std::string& romfilename, const std::string& romchecksum,
                      const std::vector<uint8>& inputs, const std::vector<std::string>& subtitles) {
  std::string text = StringPrintf(kHeaderFormat, romfilename.c_str(), romchecksum.c_str(), kGuid);
  for (size_t i = 0; i < subtitles.size(); i++) {
    if (i == 0 || subtitles[i] != subtitles[i - 1]) {
      StringAppendF(&text, "subtitle %d %s\n", static_cast<int>(i), subtitles[i].c_str());
    }
  }
  for (size_t i = 0; i < inputs.size(); i++) {
    text += i == 0 ? "|2|" : "|0|";
    text += SimpleFM2::InputToString(inputs[i]);
    text += "|........||\n";
  }
  return text;
}

}  // namespace

std::vector<uint8> SimpleFM2::ReadInputs(const std::string& filename) {
  std::vector<uint8> inputs;
  for (const std::string& line : Util::ReadFileToLines(filename)) {
    if (line.empty() || line[0] != '|') continue;
    if (line.size() < kShortestInputLine) Fail("Illegal line: [%s]\n", line);
    const char command = line[kCommandColumn];
    if (command != '0' && !(command == '2' && inputs.empty())) {
      Fail("Command must be zero except hard reset in first input: [%s]\n", line);
    }
    uint8 input = 0;
    for (int j = 0; j < 8; j++) {
      if (line[kFirstButtonColumn + j] != '.') input |= 1 << (7 - j);
    }
    inputs.push_back(input);
  }
  return inputs;
}

bool SimpleFM2::WriteInputsWithSubtitles(const std::string& outputfile,
                                         const std::string& romfilename,
                                         const std::string& romchecksum,
                                         const std::vector<uint8>& inputs,
                                         const std::vector<std::string>& subtitles) {
  // The player is only ever stopped by a kill, so the movie goes to a file of its own first and
  // replaces the old one in a single rename.
  const std::string temporary = outputfile + ".tmp";
  const std::string text = MovieText(romfilename, romchecksum, inputs, subtitles);
  if (!Util::WriteFile(temporary, text) ||
      std::rename(temporary.c_str(), outputfile.c_str()) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "Couldn't write movie %s\n", outputfile.c_str());
    return false;
  }
  return true;
}

bool SimpleFM2::WriteInputs(const std::string& outputfile, const std::string& romfilename,
                            const std::string& romchecksum, const std::vector<uint8>& inputs) {
  return WriteInputsWithSubtitles(outputfile, romfilename, romchecksum, inputs, {});
}

std::string SimpleFM2::InputToString(uint8 input) {
  std::string text(8, '.');
  for (int j = 0; j < 8; j++) {
    if (input & (1 << (7 - j))) text[j] = kButtonLetters[j];
  }
  return text;
}

std::string SimpleFM2::InputToColorString(uint8 input) {
  std::string html;
  const char* open_colour = nullptr;
  for (int j = 0; j < 8; j++) {
    const bool pressed = input & (1 << (7 - j));
    // Directions, then Start and Select, then B and A.
    const char* colour = !pressed ? "#999" : j < 4 ? "#000" : j < 6 ? "#009" : "#900";
    if (open_colour == nullptr || std::string_view(colour) != open_colour) {
      if (open_colour != nullptr) html += "</span>";
      html += "<span style=\"color:";
      html += colour;
      html += "\">";
      open_colour = colour;
    }
    html += pressed ? kButtonLetters[j] : '.';
  }
  html += "</span>";
  return html;
}

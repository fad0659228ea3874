// A folder that the learner or the player can start in: the demo's cartridge, its config.txt and
// its play-through, copied from the demo's build folder.
#ifndef SUPPORT_DEMO_FOLDER_H_
#define SUPPORT_DEMO_FOLDER_H_

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

// Copies the three files from demo_dir into folder, which must exist; false when one of them
// cannot be copied (a file of the same name already there included).
inline bool CopyDemo(const std::string& demo_dir, const std::string& folder) {
  for (const char* file : {"demo.nes", "config.txt", "scripted.fm2"}) {
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(demo_dir) / file,
                               std::filesystem::path(folder) / file, error);
    if (error) return false;
  }
  return true;
}

}  // namespace test_support

#endif  // SUPPORT_DEMO_FOLDER_H_

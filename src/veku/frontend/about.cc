/*
 * The text is assembled on the first call and later calls return the same pointer.
 */
#include "veku/frontend/about.h"

#include <new>
#include <string>

#include "veku/drivers/driver.h"

namespace {

constexpr const char* kAboutText =
    "Zestrel 0.1: the veku core\n"
    "An NES emulator that learns a game from one play-through.\n"
    "\n"
    "Built " __DATE__ " " __TIME__ " with ";

}  // namespace

const char* VEKUI_GetAboutString() {
  static std::string* about = nullptr;
  if (!about) {
    about = new (std::nothrow) std::string;
    if (!about) return nullptr;
    try {
      *about = std::string(kAboutText) + VEKUD_GetCompilerString();
    } catch (const std::bad_alloc&) {
      // A string left behind here would make the next call return an incomplete text; clearing the
      // pointer lets it try again.
      delete about;
      about = nullptr;
      return nullptr;
    }
  }
  return about->c_str();
}

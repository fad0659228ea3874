// The core's cheat list read back as values, for tests that compare it with what they expect.
#ifndef SUPPORT_CHEAT_LIST_H_
#define SUPPORT_CHEAT_LIST_H_

#include <ostream>
#include <string>
#include <vector>

#include "veku/cheats/cheat.h"

namespace test_support {

struct Cheat {
  std::string name;
  uint32 address;
  int value;
  int compare;  // -1 without a compare value
  int enabled;
  int type;
  bool operator==(const Cheat&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cheat& c) {
  return os << "{\"" << c.name << "\", " << std::hex << c.address << std::dec << ", " << c.value
            << ", " << c.compare << ", " << c.enabled << ", " << c.type << "}";
}

// Every cheat the core holds, in its order.
inline std::vector<Cheat> ListCheats() {
  std::vector<Cheat> list;
  VEKUI_ListCheats(
      [](char* name, uint32 address, uint8 value, int compare, int enabled, int type, void* data) {
        static_cast<std::vector<Cheat>*>(data)->push_back(
            {name, address, value, compare, enabled, type});
        return 1;
      },
      &list);
  return list;
}

}  // namespace test_support

#endif  // SUPPORT_CHEAT_LIST_H_

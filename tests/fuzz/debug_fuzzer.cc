// The debugger's text: a breakpoint condition parsed and evaluated, or a line of assembly
// assembled and the result disassembled. The first byte chooses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "veku/debug/asm.h"
#include "veku/debug/conditions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartCore();
  static const bool loaded = fuzz::LoadGame(ZESTREL_DEMO_NES);
  if (!loaded) std::abort();
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    if (Condition* condition = generateCondition(text.c_str())) {
      evaluate(condition);
      freeTree(condition);
    }
  } else {
    uint8 code[3];
    const int address = 0x8000 + data[0] * 0x80;
    if (Assemble(code, address, text.c_str()) == 0) Disassemble(address + 3, code);
  }
  return 0;
}

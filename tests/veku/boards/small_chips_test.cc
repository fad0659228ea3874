// Every board of these families on the smallest chips a UNIF image can carry: writes to all its
// registers, its hooks run, and a state load, must stay inside the chips.
#include <gtest/gtest.h>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "veku/boards/board.h"

namespace {

void (*const kInits[])(CartInfo*) = {
    Mapper16_Init,  Mapper18_Init,  Mapper21_Init,  Mapper22_Init,  Mapper23_Init,  Mapper25_Init,
    Mapper32_Init,  Mapper33_Init,  Mapper48_Init,  Mapper68_Init,  Mapper90_Init,  Mapper116_Init,
    Mapper153_Init, Mapper157_Init, Mapper176_Init, Mapper190_Init, Mapper209_Init, Mapper211_Init,
    Mapper252_Init, Mapper253_Init, UNLT230_Init,   UNLVRC7_Init,   UNLOneBus_Init,
};

class SmallChipsTest : public LoadedBoard {};

TEST_F(SmallChipsTest, RegistersHooksAndLoadsStayInsideTheChips) {
  for (auto init : kInits) {
    for (uint32 chr_kib : {0u, 2u}) {
      Load(init, {.prg_kib = 2, .chr_kib = chr_kib});
      uint32 x = 12345;
      Writes writes;
      for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245 + 12345;
        const uint32 A = 0x4100 + (x >> 8) % (0x10000 - 0x4100);
        writes.push_back({A, static_cast<uint8>(x >> 24)});
      }
      machine::Capture([&] {
        for (const auto& [A, V] : writes) {
          Write(A, V);
          if (MapIRQHook) MapIRQHook(7);
          if (GameHBIRQHook) GameHBIRQHook();
          if (GameHBIRQHook2) GameHBIRQHook2();
          if (PPU_hook) PPU_hook(A & 0x3FFF);
        }
        Mapped();
        for (uint32 a = 0; a < 0x2000; a += 0x400) (void)VPage[a >> 10][a & 0x3FF];
        for (int slot = 0; slot < 4; ++slot) (void)vnapage[slot][0x3FF];
        ExpectRestores({{0x8000, 0xFF}, {0xD000, 0xFF}, {0xE000, 0xFF}});
      });
    }
  }
}

}  // namespace

#include "veku/loaders/vsuni.h"

#include "veku/state/state.h"

namespace {

constexpr uint8 kCoinFrames = 6;

}  // namespace

uint8 vsdip = 0;
uint8 coinon = 0;

// The rows come with the game table; nothing registers the table before then.
SFORMAT VEKUVSUNI_STATEINFO[] = {{}};

void VEKU_VSUniCheck(uint64 /*md5partial*/, int32* /*mapper*/, uint8* /*mirroring*/) {}

// The switches keep the preset that the game table gave them at load.
void VEKU_VSUniPower() { coinon = 0; }

void VEKU_VSUniCoin() { coinon = kCoinFrames; }

void VEKU_VSUniToggleDIP(int n) { vsdip ^= static_cast<uint8>(1u << (n & 7)); }

// Without a matched game no table row asks for the swap.
void VEKU_VSUniSwap(uint8* /*j0*/, uint8* /*j1*/) {}

#include "emulator/emulator.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "emulator/compressed_state.h"
#include "emulator/state_cache.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/drivers/driver.h"
#include "veku/input/input.h"
#include "veku/movie/movie.h"
#include "veku/ppu/palette.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/utils/md5.h"

namespace {

constexpr size_t kRamBytes = 2048;
constexpr int kImageSide = 256;

// The frame driver's skip values: 0 mixes the frame's sound, 2 leaves it unmixed.
constexpr int kSkipNone = 0;
constexpr int kSkipSound = 2;

constexpr int kSoundRate = 44100;

// Both gamepads read this word: port 0 its low byte, port 1 the next.
uint32 joydata = 0;
StateCache* cache = nullptr;
bool initialized = false;
// The length of every state of the loaded game.
size_t state_length = 0;

bool CloseGame() {
  VEKUI_CloseGame();
  GameInfo = nullptr;
  return true;
}

bool LoadGame(const char* path) {
  CloseGame();
  if (VEKUI_LoadGame(path, 1) == nullptr) return false;
  VEKUI_Sound(kSoundRate);
  VEKUI_SetInput(0, SI_GAMEPAD, &joydata, 0);
  VEKUI_SetInput(1, SI_GAMEPAD, &joydata, 0);
  VEKUI_SetInputFourscore(false);
  // The loader may have chosen PAL from the file's name; a game that needs PAL still gets it.
  VEKUI_SetVidSystem(0);
  return true;
}

void Emulate(uint8 input, int skip) {
  joydata = input;
  uint8* picture = nullptr;
  int32* sound = nullptr;
  int32 sound_size = 0;
  VEKUI_Emulate(skip == kSkipNone ? &picture : nullptr, &sound, &sound_size, skip);
}

// The cache saves into the same two buffers at every step, so it has them written over in place.
void SaveOver(std::vector<uint8>* out) {
  if (!VEKUSS_SaveRAWOver(out)) {
    std::fputs("Couldn't save state\n", stderr);
    std::abort();
  }
}

// A step of the cache: nobody sees its picture, since a hit draws none either, so it draws
// none. Its state is that of Step.
void StepUnseen(uint8 input) {
  VEKUPPU_SkipPicture(true);
  Emulator::Step(input);
  VEKUPPU_SkipPicture(false);
}

// What the cache needs of the console.
constexpr StateCache::Machine kConsole = {
    .save = SaveOver,
    .load = Emulator::LoadUncompressed,
    .step = StepUnseen,
};

}  // namespace

bool Emulator::Initialize(const std::string& romfile) {
  if (initialized) {
    std::fputs("Already initialized.\n", stderr);
    std::abort();
  }
  delete cache;  // from an earlier call that failed
  cache = new StateCache(0, 10000);
  std::fputs("Starting ZUVEZ 2.1.6...\n", stderr);
  if (!VEKUI_Initialize()) {
    std::fputs("Error initializing.\n", stderr);
    return false;
  }
  VEKUI_SetAviEnableHUDrecording(false);
  VEKUI_SetAviDisableMovieMessages(false);
  VEKUI_SetNTSCTH(0, 56, 72);  // the computed palette off; tint 56, hue 72
  VEKUI_SetVidSystem(0);
  VEKUI_SetGameGenie(false);
  VEKUI_SetLowPass(0);
  VEKUI_DisableSpriteLimitation(1);
  VEKUI_SetRenderedLines(8, 231, 0, 239);
  input_display = 0;
  movieSubtitles = 0;

  if (!LoadGame(romfile.c_str())) {
    std::fprintf(stderr, "Couldn't load [%s]\n", romfile.c_str());
    return false;
  }
  newppu = 0;
  initialized = true;

  std::vector<uint8> state;
  SaveUncompressed(&state);
  state_length = state.size();
  return true;
}

void Emulator::Shutdown() { CloseGame(); }

void Emulator::Step(uint8 input) { Emulate(input, kSkipSound); }

void Emulator::StepFull(uint8 input) { Emulate(input, kSkipNone); }

void Emulator::GetMemory(std::vector<uint8>* mem) {
  mem->resize(kRamBytes);
  std::memcpy(mem->data(), RAM, kRamBytes);
}

uint64 Emulator::RamChecksum() {
  md5_context context;
  md5_starts(&context);
  md5_update(&context, RAM, kRamBytes);
  uint8 digest[16];
  md5_finish(&context, digest);
  uint64 sum = 0;
  for (int i = 0; i < 8; i++) sum = (sum << 8) | digest[i];
  return sum;
}

void Emulator::SaveUncompressed(std::vector<uint8>* out) {
  if (!VEKUSS_SaveRAW(out)) {
    std::fputs("Couldn't save state\n", stderr);
    std::abort();
  }
}

void Emulator::LoadUncompressed(const std::vector<uint8>* in) {
  // The reader never changes or grows its input.
  if (in->empty() || in->size() != state_length ||
      !VEKUSS_LoadRAW(const_cast<std::vector<uint8>*>(in))) {
    std::fputs("Couldn't restore from state\n", stderr);
    std::abort();
  }
}

void Emulator::GetBasis(std::vector<uint8>* out) { SaveUncompressed(out); }

void Emulator::Save(std::vector<uint8>* out) { SaveEx(out, nullptr); }

void Emulator::Load(const std::vector<uint8>* in) { LoadEx(in, nullptr); }

void Emulator::SaveEx(std::vector<uint8>* out, const std::vector<uint8>* basis) {
  std::vector<uint8> state;
  SaveUncompressed(&state);
  compressed_state::Compress(state, basis, out);
}

void Emulator::LoadEx(const std::vector<uint8>* in, const std::vector<uint8>* basis) {
  const std::vector<uint8> state = compressed_state::Decompress(*in, basis);
  LoadUncompressed(&state);
}

void Emulator::GetImage(std::vector<uint8>* rgba) {
  rgba->assign(kImageSide * kImageSide * 4, 0);
  for (int i = 0; i < kImageSide * kImageSide; i++) {
    uint8* pixel = rgba->data() + 4 * i;
    VEKUD_GetPalette(XBuf[i], &pixel[0], &pixel[1], &pixel[2]);
    pixel[3] = 255;
  }
}

void Emulator::GetSound(std::vector<int16>* wav) {
  wav->clear();
  int32* buffer = nullptr;
  const int32 count = GetSoundBuffer(&buffer);
  CHECK_AS(buffer != nullptr, "buffer != NULL");
  wav->resize(count);
  for (int32 i = 0; i < count; i++) (*wav)[i] = static_cast<int16>(buffer[i]);
}

void Emulator::CachingStep(uint8 input) { cache->CachingStep(input, kConsole); }

void Emulator::ResetCache(uint64 limit, uint64 slack) {
  CHECK_AS(cache != nullptr, "cache != NULL");
  cache->Reset(limit, slack);
}

void Emulator::PrintCacheStats() {
  CHECK_AS(cache != nullptr, "cache != NULL");
  cache->PrintStats();
}

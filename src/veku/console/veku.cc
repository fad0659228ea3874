/*
 * Runs the emulated console from start-up to shutdown: it loads a game, powers it on, steps it one
 * video frame at a time and tears it down again. A load closes the previous game, offers the open
 * file to each loader in turn and then goes through PowerNES, which rebuilds the CPU handler
 * tables before the board's GameInterface adds its own. VEKUI_Emulate then drives input, PPU and
 * sound for each frame, with EmulationPaused deciding whether the frame runs at all. GameInfo is
 * the shared sign that a game is present, and most entry points do nothing or little while it is
 * null. Autofire, autosave and a small separate NROM reader sit beside this main path.
 */
#include "veku/console/veku.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "veku/apu/sound.h"
#include "veku/cart/cart.h"
#include "veku/cart/genie.h"
#include "veku/cheats/cheat.h"
#include "veku/console/message.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/input/input.h"
#include "veku/loaders/fds.h"
#include "veku/loaders/file.h"
#include "veku/loaders/game_database.h"
#include "veku/loaders/ines.h"
#include "veku/loaders/nsf.h"
#include "veku/loaders/unif.h"
#include "veku/loaders/vsuni.h"
#include "veku/movie/movie.h"
#include "veku/ppu/palette.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/state/state_file.h"
#include "veku/utils/memory.h"
#include "veku/utils/side_files.h"

namespace {

constexpr uint32 kRamSize = 2048;
constexpr size_t kFrameBufferBytes = 256 * 256;  // XBuf and XBackBuf without their overrun room

// The autofire pattern: which frames of the cycle press the button.
constexpr int kAutoFireMaxPattern = 8;
// Only the first AutoFirePatternLength entries are used, so the initial setting is one frame on,
// one frame off.
std::array<int, kAutoFireMaxPattern> AutoFirePattern = {1, 0, 0, 0, 0, 0, 0, 0};
int AutoFirePatternLength = 2;
int AutoFireOffset = 0;
int AFon = 1;
int AFoff = 1;
constexpr uint32 kAutoFireCycle = 840;  // a multiple of every pattern length 2-8
uint32 autoFireCounter = 0;

// Allocated at the first load and kept for later ones, which only clear the marks.
int32* AutosaveStatus = nullptr;  // one mark per autosave slot
int AutosaveCounter = 0;

// Every hook, pointer and flag that a game's loader or board may have left behind. Closing and
// loading both clear them, so nothing of one game reaches the next.
void ClearGameHooks() {
  GameInterface = nullptr;
  GameStateRestore = nullptr;
  MapIRQHook = nullptr;
  PPU_hook = nullptr;
  GameHBIRQHook = nullptr;
  GameHBIRQHook2 = nullptr;
  FVEKUX_PPURead = nullptr;
  FVEKUX_PPUWrite = nullptr;
  MMC5Hack = 0;
  MMC5HackVROMMask = 0;
  MMC5HackExNTARAMPtr = nullptr;
  MMC5HackVROMPTR = nullptr;
  MMC5HackCHRMode = 0;
  MMC5HackSPMode = 0;
  MMC50x5130 = 0;
  MMC5HackSPScroll = 0;
  MMC5HackSPPage = 0;
  MapperReset = nullptr;
  MapClose = nullptr;
  MapStateRestore = nullptr;
  std::fill(std::begin(PRGIsRAM), std::end(PRGIsRAM), 0);
}

// Clears what the last game left before a new one is loaded.
void ResetGameLoaded() {
  if (GameInfo != nullptr) VEKU_CloseGame();
  EmulationPaused = 0;
  // The expansion sound must shut down before its record is wiped, since the wipe also forgets the
  // shutdown pointer.
  if (GameExpSound.shutdown) GameExpSound.shutdown();
  GameExpSound = {};
  ClearGameHooks();
  PAL &= 1;
  pale = 0;
}

char* CopyText(const std::string& text) { return strdup(text.c_str()); }

// Sets the button phase for the coming frame. While a movie records or plays, the movie's own
// frame number picks the pattern entry, so the phase depends on the position in the movie;
// otherwise a private counter does, and it stands still after a lag frame. With pattern 1,0,
// offset 0 and frame 5, the index is 5 % 2 = 1 and the button is up.
void AutoFire() {
  if (!justLagged) autoFireCounter = (autoFireCounter + 1) % kAutoFireCycle;
  const uint32 frame = VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_PLAYING)
                           ? static_cast<uint32>(VEKUMOV_GetFrame())
                           : autoFireCounter;
  rapidAlternator =
      AutoFirePattern[(frame + static_cast<uint32>(AutoFireOffset)) % AutoFirePatternLength];
}

// ---- The alternative reader: NROM only, for checking the main loader against.

class ZUVEZCart {
 public:
  virtual ~ZUVEZCart() = default;
  virtual void Power() {}
};

class NROM : public ZUVEZCart {
 public:
  // Runs from GI_POWER, after PowerNES has filled the tables with defaults. No write handler is
  // set here, so writes to $8000-$FFFF still reach BNull.
  void Power() override {
    SetReadHandler(0x8000, 0xFFFF, CartBR);
    setprg16(0x8000, 0);
    setprg16(0xC000, ~0u);  // the last bank
    setchr8(0);
    setmirror(MI_V);
  }
};

// Owns the image bytes. The cartridge mapping points straight into these vectors, so they must not
// be resized once ZUVEZLoad has mapped them.
struct ZuvezGame {
  NROM cart;
  std::vector<uint8> prg;
  std::vector<uint8> chr;
};
ZuvezGame* zuvezGame = nullptr;

// The pointer is nulled on close, so a repeated command finds no game and returns.
void ZUVEZGameInterface(int h) {
  if (zuvezGame == nullptr) return;
  if (h == GI_POWER) {
    zuvezGame->cart.Power();
  } else if (h == GI_CLOSE) {
    delete zuvezGame;
    zuvezGame = nullptr;
  }
}

}  // namespace

VEKUGI* GameInfo = nullptr;
void (*GameInterface)(int h) = nullptr;
void (*GameStateRestore)(int version) = nullptr;
uint8* GameMemBlock = nullptr;
uint64 timestampbase = 0;
int PAL = 0;
VEKUS FSettings = {};
int32 movieSubtitles = 1;

int EmulationPaused = 0;
bool frameAdvanceRequested = false;
int32 frameAdvanceDelay = 0;
bool frameAdvanceLagSkip = false;
bool JustFrameAdvanced = false;
bool justLagged = false;

int rapidAlternator = 0;

bool AutoSS = false;
bool EnableAutosave = false;
int AutosaveQty = 4;
int AutosaveFrequency = 256;
int AutosaveIndex = 0;

// Zeroing the whole object works only while every member is plain data; a member with its own
// constructor would be overwritten.
VEKUGI::VEKUGI() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

// Releases the two file names, either of which may be null. The title is freed by VEKU_CloseGame
// before it deletes the record.
VEKUGI::~VEKUGI() {
  std::free(filename);
  std::free(archiveFilename);
}

// ---- Life cycle

bool VEKUI_Initialize() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // Video comes first, so a failure returns before any memory has been allocated here.
  if (!VEKU_InitVirtualVideo()) return false;
  GameMemBlock = static_cast<uint8*>(VEKU_gmalloc(kGameMemBlockSize));
  RAM = static_cast<uint8*>(VEKU_gmalloc(kRamSize));
  FSettings = {};
  FSettings.soundVolume = 150;
  FSettings.triangleVolume = 256;
  FSettings.square1Volume = 256;
  FSettings.square2Volume = 256;
  FSettings.noiseVolume = 256;
  FSettings.pcmVolume = 256;
  FSettings.userFirstLine[0] = FSettings.userFirstLine[1] = 0;
  FSettings.userLastLine[0] = FSettings.userLastLine[1] = 239;
  VEKUPPU_Init();
  X6502_Init();
  return true;
}

// Frees what VEKUI_Initialize allocated. It does not close a loaded game.
void VEKUI_Kill() {
  VEKU_KillVirtualVideo();
  VEKU_KillGenie();
  VEKU_gfree(GameMemBlock);
  GameMemBlock = nullptr;
  VEKU_gfree(RAM);
  RAM = nullptr;
}

VEKUGI* VEKUI_LoadGame(const char* name, int overwriteVidMode) {
  return VEKUI_LoadGameVirtual(name, overwriteVidMode);
}

VEKUGI* VEKUI_LoadGameVirtual(const char* name, int overwriteVidMode) {
  VEKU_printf("Loading %s...\n\n", name);
  const char* extensions[] = {"nes", "fds", nullptr};
  VEKUFILE* fp = VEKU_fopen(name, nullptr, "rb", nullptr, -1, extensions);
  if (fp == nullptr) {
    VEKU_PrintError("Error opening \"%s\"!", name);
    return nullptr;
  }
  // The old game's close writes its battery RAM, disk sides and cheats under the side-file base
  // name, so the new one is taken only once that game is gone.
  ResetGameLoaded();
  GetFileBase(fp->filename.c_str());
  MasterRomInfoParams.clear();

  if (AutosaveStatus == nullptr) {
    AutosaveStatus = static_cast<int32*>(VEKU_gmalloc(sizeof(int32) * AutosaveQty));
  }
  std::fill(AutosaveStatus, AutosaveStatus + AutosaveQty, 0);
  // One past the last slot means nothing has been saved yet, and VEKUI_Autosave refuses such an
  // index. With 4 slots the first save goes to (4 + 1) % 4 = 1, then 2, 3 and 0.
  AutosaveIndex = AutosaveQty;

  VEKU_CloseGame();
  GameInfo = new VEKUGI();
  GameInfo->filename = CopyText(fp->filename);
  if (!fp->archiveFilename.empty()) GameInfo->archiveFilename = CopyText(fp->archiveFilename);
  GameInfo->archiveCount = fp->archiveCount;
  // Defaults that stand unless the loader replaces them: a cartridge, the user's video system and
  // no proposed input devices.
  GameInfo->type = GIT_CART;
  GameInfo->videoSystem = GIV_USER;
  GameInfo->input[0] = GameInfo->input[1] = SI_UNSET;
  GameInfo->expansionInput = SIFC_UNSET;
  GameInfo->specialChip = 0;
  GameInfo->name = nullptr;

  // The first loader to accept the file ends the chain, so the order matters.
  const bool loaded = iNESLoad(name, fp, overwriteVidMode) || NSFLoad(name, fp) ||
                      UNIFLoad(name, fp) || FDSLoad(name, fp);
  VEKU_fclose(fp);
  // The previous game is already closed at this point, so a refused file leaves no game loaded.
  if (!loaded) {
    VEKU_PrintError("An error occurred while loading the file.");
    delete GameInfo;
    GameInfo = nullptr;
    return nullptr;
  }

  const bool music = GameInfo->type == GIT_NSF;
  // The order counts from here on. The video system depends on what the loader stored in GameInfo,
  // the Game Genie must be open before PowerNES calls GeniePower, and cheats are read last so that
  // they install over the handlers set at power-on. NSF music skips the Game Genie, the game
  // palette and the cheats.
  VEKU_ResetVidSys();
  if (!music && FSettings.gameGenie) OpenGenie();
  PowerNES();
  if (!music) VEKU_LoadGamePalette();
  VEKU_ResetPalette();
  VEKU_ResetMessages();
  if (!music) VEKU_LoadGameCheats(nullptr);
  return GameInfo;
}

void VEKUI_CloseGame() {
  if (VEKU_IsValidUI(EVEKUI_CLOSE_GAME)) VEKU_CloseGame();
}

// Does nothing without a game, so it may be called twice. Cheats are flushed while the game's
// record and board still exist; the board then gets GI_CLOSE, and the hooks are cleared only after
// that last call.
void VEKU_CloseGame() {
  if (GameInfo == nullptr) return;
  std::free(GameInfo->name);
  GameInfo->name = nullptr;
  if (GameInfo->type != GIT_NSF) VEKU_FlushGameCheats(nullptr, 0);
  if (GameInterface) GameInterface(GI_CLOSE);
  VEKU_CheatResetRAM();  // the board has freed the work RAM behind some of the pages
  VEKUI_StopMovie();
  ResetExState(nullptr, nullptr);
  if (XBuf != nullptr) std::memset(XBuf, 0, kFrameBufferBytes);
  CloseGenie();
  delete GameInfo;
  GameInfo = nullptr;
  currFrameCounter = 0;
  ClearSaveStateHistory();
  AutoSS = false;
  ClearGameHooks();
}

// Rebuilds the machine from nothing. The movie command is issued even when no game is loaded.
void PowerNES() {
  VEKUMOV_AddCommand(2);
  if (GameInfo == nullptr) return;
  VEKU_CheatResetRAM();
  // Two 1 KiB pages cover the 2 KiB of console RAM; a board may add its own pages during GI_POWER.
  VEKU_CheatAddRAM(2, 0, RAM);
  GeniePower();
  VEKU_MemoryRand(RAM, kRamSize);
  // The whole address space becomes open bus first, so whatever neither the RAM nor a device
  // claims later has a valid handler. The narrower ranges must follow, as the last install wins.
  SetReadHandler(0, 0xFFFF, ANull);
  SetWriteHandler(0, 0xFFFF, BNull);
  SetReadHandler(0, 0x7FF, ARAML);
  SetWriteHandler(0, 0x7FF, BRAML);
  // The mirrors need the masking handlers: $0801 & $7FF gives RAM byte 1, while ARAML would index
  // past the 2 KiB.
  SetReadHandler(0x800, 0x1FFF, ARAMH);
  SetWriteHandler(0x800, 0x1FFF, BRAMH);
  InitializeInput();
  VEKUSND_Power();
  VEKUPPU_Power();
  // The board installs its handlers over the defaults, so this must come after them.
  if (GameInterface) GameInterface(GI_POWER);
  if (GameInfo->type == GIT_VSUNI) VEKU_VSUniPower();
  if (disableBatteryLoading && GameInterface) GameInterface(GI_RESETSAVE);
  timestampbase = 0;
  X6502_Power();
  VEKU_PowerCheats();
  LagCounterReset();
  if (XBackBuf != nullptr) std::memset(XBackBuf, 0, kFrameBufferBytes);
  VEKU_DispMessage("Power on", 0);
}

// Unlike PowerNES, this neither refills console RAM nor rebuilds the handler tables; the board is
// told before sound, PPU and CPU are reset.
void ResetNES() {
  VEKUMOV_AddCommand(1);
  if (GameInfo == nullptr) return;
  if (GameInterface) GameInterface(GI_RESETM2);
  VEKUSND_Reset();
  VEKUPPU_Reset();
  X6502_Reset();
  if (XBackBuf != nullptr) std::memset(XBackBuf, 0, kFrameBufferBytes);
  VEKU_DispMessage("Reset", 0);
}

void VEKU_MemoryRand(uint8* ptr, uint32 size) {
  // Gives runs of four: bytes 0-3 are 0x00, 4-7 are 0xFF, 8-11 are 0x00 again.
  for (uint32 i = 0; i < size; ++i) ptr[i] = (i & 4) ? 0xFF : 0x00;
}

// ---- The frame

void VEKUI_Emulate(uint8** frameOut, int32** soundOut, int32* soundCount, int skip) {
  if (GameInfo == nullptr) {
    if (frameOut != nullptr) *frameOut = nullptr;
    *soundOut = nullptr;
    *soundCount = 0;
    return;
  }
  JustFrameAdvanced = false;
  // Key repeat for a held frame advance. The first call finds a delay of 0 and steps, the next
  // nine only count from 1 up to 10, and from the eleventh on each call steps. The value 3 means
  // paused with a step pending.
  if (frameAdvanceRequested) {
    if (frameAdvanceDelay == 0 || frameAdvanceDelay > 9) EmulationPaused = 3;
    if (frameAdvanceDelay <= 9) ++frameAdvanceDelay;
  }
  // A pending step lifts the pause for this frame; bit 1 stays set so that the end of the frame
  // knows to pause again.
  if (EmulationPaused & 2) {
    EmulationPaused &= ~1;
  } else if (EmulationPaused & 1) {
    // A paused call runs nothing: it hands out the picture kept in XBackBuf and no sound samples,
    // and the counters stay as they are.
    if (frameOut != nullptr) {
      std::memcpy(XBuf, XBackBuf, kFrameBufferBytes);
      *frameOut = XBuf;
    }
    *soundOut = WaveFinal;
    *soundCount = 0;
    return;
  }

  AutoFire();
  VEKU_UpdateInput();
  // Assumes a lag frame until something clears the flag while the frame runs; if it is still set
  // at the end, the frame counts as lag.
  lagFlag = 1;
  VEKUSND_BeginFrame(skip);
  NoteCpuMemoryChanged();  // whatever was done to memory since the last frame
  VEKUPPU_Loop(skip);
  int32 samples = 0;
  if (skip != 2) samples = FlushEmulateSound();
  // Moves the finished frame's cycles into the base, so timestampbase + timestamp remains the
  // running total since power-on.
  timestampbase += timestamp;
  timestamp = 0;

  if (frameOut != nullptr) *frameOut = skip == 0 ? XBuf : nullptr;
  if (skip == 2) {
    *soundOut = nullptr;
    *soundCount = 0;
  } else {
    *soundOut = WaveFinal;
    *soundCount = samples;
  }

  if (EmulationPaused & 2) {
    // With lag skipping on, a lag frame leaves bit 1 set, so the next call runs another frame
    // until one is not lag.
    if (!(frameAdvanceLagSkip && lagFlag)) {
      EmulationPaused = 1;
      JustFrameAdvanced = true;
    }
  }
  if (lagFlag) {
    ++lagCounter;
    justLagged = true;
  } else {
    justLagged = false;
  }
}

// ---- Settings and queries

void VEKUI_SetVidSystem(int a) {
  // The choice is stored even without a game and takes effect at the next load. A game that asks
  // for NTSC or PAL itself overrides it in VEKU_ResetVidSys.
  FSettings.pal = a ? 1 : 0;
  if (GameInfo == nullptr) return;
  VEKU_ResetVidSys();
  VEKU_ResetPalette();
  VEKUD_VideoChanged();
}

void VEKU_ResetVidSys() {
  int w;
  if (GameInfo != nullptr && GameInfo->videoSystem == GIV_NTSC) {
    w = 0;
  } else if (GameInfo != nullptr && GameInfo->videoSystem == GIV_PAL) {
    w = 1;
  } else {
    w = FSettings.pal ? 1 : 0;
  }
  PAL = w;
  VEKUPPU_SetVideoSystem(w);
  SetSoundVariables();
}

void VEKUI_SetRenderedLines(int ntscf, int ntscl, int palf, int pall) {
  FSettings.userFirstLine[0] = ntscf;
  FSettings.userLastLine[0] = ntscl;
  FSettings.userFirstLine[1] = palf;
  FSettings.userLastLine[1] = pall;
  // Both pairs are kept, but only the one for the running video system becomes the active range.
  FSettings.firstLine = PAL ? palf : ntscf;
  FSettings.lastLine = PAL ? pall : ntscl;
}

int VEKUI_GetCurrentVidSystem(int* slstart, int* slend) {
  if (slstart != nullptr) *slstart = FSettings.firstLine;
  if (slend != nullptr) *slend = FSettings.lastLine;
  return PAL;
}

void VEKUI_SetGameGenie(bool a) { FSettings.gameGenie = a ? 1 : 0; }

// An offset into a picture 256 bytes wide: with lastLine 239 and y 9 it is 230 * 256 = 58880.
int VEKU_TextScanlineOffsetFromBottom(int y) { return (FSettings.lastLine - y) * 256; }

int VEKU_TextScanlineOffset(int /*y*/) { return FSettings.firstLine * 256; }

bool VEKU_IsValidUI(int action) {
  const bool loaded = GameInfo != nullptr;
  const bool editor = VEKUMOV_Mode(MOVIE_EDITOR);
  switch (action) {
    case 0:
      return VEKUI_AviIsRecording();
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
      return loaded && !editor;
    case 8:
      return VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_PLAYING | MOVIE_FINISHED);
    case 11:
    case 12:
      return !editor;
    case 13:
      return loaded;
    case 14:
    case 15:
    case 17:
    case 18:
      // Refused during movie playback and after a movie has finished, not just in the editor.
      return loaded && VEKUMOV_Mode(MOVIE_INACTIVE | MOVIE_RECORDING);
    case 16:
      return VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_PLAYING | MOVIE_EDITOR | MOVIE_FINISHED);
    default:
      return true;
  }
}

FILE* VEKUI_UTF8fopen_C(const char* name, const char* mode) { return VEKUD_UTF8fopen(name, mode); }

// ---- Pause and frame advance

int VEKUI_EmulationPaused() { return EmulationPaused & 1; }
int VEKUI_EmulationFrameStepped() { return EmulationPaused & 2; }
void VEKUI_ClearEmulationFrameStepped() { EmulationPaused &= ~2; }
void VEKUI_SetEmulationPaused(int val) { EmulationPaused = val; }
// Looks only at bit 0 and drops a pending step: 0 and 2 become 1, while 1 and 3 become 0.
void VEKUI_ToggleEmulationPause() { EmulationPaused = (EmulationPaused & 1) ^ 1; }

void VEKUI_FrameAdvance() {
  frameAdvanceRequested = true;
  // A delay of 0 makes the next VEKUI_Emulate call step at once instead of waiting for the repeat.
  frameAdvanceDelay = 0;
}

void VEKUI_FrameAdvanceEnd() { frameAdvanceRequested = false; }

// Divided by 2^24 these are about 50.007 frames per second for PAL and 60.0998 for NTSC.
int32 VEKUI_GetDesiredFPS() { return PAL ? 838977920 : 1008307711; }

void VEKU_TogglePPU() {
  newppu ^= 1;
  const char* text = newppu ? "New PPU loaded" : "Old PPU loaded";
  VEKU_DispMessage("%s", 0, text);
  VEKU_printf("%s", text);
}

// ---- Autofire

void SetAutoFirePattern(int onframes, int offframes) {
  for (int i = 0; i < kAutoFireMaxPattern; ++i) AutoFirePattern[i] = i < onframes ? 1 : 0;
  // For 2 on and 3 off the pattern starts 1,1,0,0,0 with length 5. The lower bound keeps the
  // modulo in AutoFire away from zero, the upper one keeps the index inside the array: 6 on and 6
  // off is cut to six on, two off.
  AutoFirePatternLength = std::clamp(onframes + offframes, 2, kAutoFireMaxPattern);
  AFon = onframes;
  AFoff = offframes;
}

void SetAutoFireOffset(int offset) {
  // The unsigned cast turns a negative offset into a huge number, so one comparison rejects both
  // ends. The value 8 is accepted because AutoFire reduces the sum by the pattern length.
  if (static_cast<unsigned>(offset) <= static_cast<unsigned>(kAutoFireMaxPattern)) {
    AutoFireOffset = offset;
  }
}

// ---- Autosave

void UpdateAutosave() {
  if (!EnableAutosave || turbo) return;
  // With the default frequency, every 256th counted call saves; calls made during turbo or with
  // autosave off do not count.
  if (++AutosaveCounter < AutosaveFrequency) return;
  AutosaveCounter = 0;
  AutosaveIndex = (AutosaveIndex + 1) % AutosaveQty;
  const std::string name = VEKU_MakeFName(kSideAutoState, AutosaveIndex, nullptr);
  VEKUSS_Save(name.c_str());
  AutoSS = true;
  if (AutosaveStatus != nullptr) AutosaveStatus[AutosaveIndex] = 1;
}

// Loads the slot at AutosaveIndex, then steps back to the one before it if that was saved, so
// repeated calls go further into the past. From slot 0 the step wraps to the last slot. Resetting
// the counter gives a full interval before the next save.
void VEKUI_Autosave() {
  if (!EnableAutosave || !AutoSS || AutosaveStatus == nullptr) return;
  if (AutosaveIndex < 0 || AutosaveIndex >= AutosaveQty) return;
  if (AutosaveStatus[AutosaveIndex] == 1) {
    const std::string name = VEKU_MakeFName(kSideAutoState, AutosaveIndex, nullptr);
    VEKUSS_Load(name.c_str());
    const int previous = (AutosaveIndex + AutosaveQty - 1) % AutosaveQty;
    if (AutosaveStatus[previous] == 1) AutosaveIndex = previous;
  }
  AutosaveCounter = 0;
}

// ---- Queries

bool CheckFileExists(const char* filename) {
  FILE* f = VEKUD_UTF8fopen(filename, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

int ZUVEZLoad(const char* /*name*/, VEKUFILE* fp) {
  constexpr uint32 kPrgPage = 16384;
  constexpr uint32 kChrPage = 8192;
  constexpr uint32 kTrainerSize = 512;
  uint8 header[16];
  if (VEKU_fread(header, 1, sizeof header, fp) != sizeof header) return 0;
  if (std::memcmp(header, "NES\x1a", 4) != 0) return 0;
  uint32 prgPages = header[4];
  if (prgPages == 0) {
    VEKU_printf("ZUVEZ: received zero prgpages\n");
    // A page count of zero is taken as 256 pages, which is 4 MiB of PRG.
    prgPages = 256;
  }
  const uint32 chrPages = header[5];
  if ((header[6] & 4) && VEKU_fseek(fp, kTrainerSize, SEEK_CUR) != 0) return 0;

  auto* game = new ZuvezGame;
  game->prg.resize(prgPages * kPrgPage);
  game->chr.resize(chrPages * kChrPage);
  // Both parts must be read in full before the old image is replaced, so a short file leaves the
  // previous one in place.
  if (VEKU_fread(game->prg.data(), 1, game->prg.size(), fp) != game->prg.size() ||
      (!game->chr.empty() &&
       VEKU_fread(game->chr.data(), 1, game->chr.size(), fp) != game->chr.size())) {
    delete game;
    return 0;
  }
  delete zuvezGame;
  zuvezGame = game;
  GameInterface = ZUVEZGameInterface;
  ResetCartMapping();
  SetupCartPRGMapping(0, game->prg.data(), static_cast<uint32>(game->prg.size()), 0);
  // An image without CHR pages gets no CHR mapping here, as there are no bytes to point at.
  if (!game->chr.empty()) {
    SetupCartCHRMapping(0, game->chr.data(), static_cast<uint32>(game->chr.size()), 0);
  }
  return 1;
}

/*
 * Loads an NSF music file and plays it as if it were a cartridge. NSFLoad checks the header, lays
 * the music out in 4 KiB banks and installs NSFGI, whose power and reset events run NSF_init to
 * map memory and start the sound chip. From then on a small 6502 program at $3800 calls the tune's
 * init and play routines, driven by the NMIs of DoNSFFrame and talking to this code through
 * registers at $3FF0-$3FF5. Both sides meet in `player`, which save states include: a song change
 * only sets a request there, and the program picks it up at the next NMI. DrawNSF draws the player
 * screen and turns pad presses into such requests.
 */
#include "veku/loaders/nsf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "veku/apu/chips/fds_sound.h"
#include "veku/apu/chips/fme7_sound.h"
#include "veku/apu/chips/mmc5_sound.h"
#include "veku/apu/chips/namco106_sound.h"
#include "veku/apu/chips/vrc6_sound.h"
#include "veku/apu/chips/vrc7_sound.h"
#include "veku/apu/sound.h"
#include "veku/boards/mmc5.h"
#include "veku/cart/cart.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/frontend/drawing.h"
#include "veku/frontend/font.h"
#include "veku/frontend/pixel_writer.h"
#include "veku/input/input.h"
#include "veku/loaders/file.h"
#include "veku/loaders/ines.h"
#include "veku/state/state.h"
#include "veku/utils/memory.h"

namespace {

constexpr uint32 kNsfHeaderSize = 128;
constexpr uint32 kBankSize = 4096;
constexpr uint32 kSlots = 8;  // 4 KiB slots at $8000-$F000
constexpr uint32 kWorkRamSize = 8 * 1024;
constexpr uint32 kDiskRamSize = 40 * 1024;  // $6000-$FFFF with the disk system's sound
constexpr uint32 kDiskRamLow = 32 * 1024;   // the part at $6000-$DFFF, writable
constexpr uint16 kLowestLoadAddress = 0x6000;
constexpr int kNsfSpecialSystem = 4;

// Header offsets.
constexpr int kSongCount = 6;
constexpr int kStartingSong = 7;
constexpr int kLoadAddress = 8;
constexpr int kInitAddress = 10;
constexpr int kPlayAddress = 12;
constexpr int kSongName = 14;
constexpr int kArtist = 46;
constexpr int kCopyright = 78;
constexpr int kTextSize = 32;
constexpr int kInitialBanks = 112;
constexpr int kVideo = 122;
constexpr int kChips = 123;

enum Chip : uint8 {
  kVrc6 = 0x01,
  kVrc7 = 0x02,
  kDisk = 0x04,
  kMmc5 = 0x08,
  kNamco106 = 0x10,
  kFme7 = 0x20,
};
constexpr uint8 kKnownChips = 0x3F;
// Indexed by the bit number of a Chip value, so the order must follow that enum: 0x08 is bit 3 and
// takes the fourth name.
constexpr const char* kChipNames[] = {"Konami VRCVI",  "Konami VRCVII", "Nintendo FDS",
                                      "Nintendo MMC5", "Namco 106",     "Sunsoft FME-07"};

// NSFNMIFlags.
constexpr uint8 kStartOnNmi = 0x01;
constexpr uint8 kPlayOnNmi = 0x02;

// The player program at $3800: the NMI enters at $3800, the reset at $3820.
constexpr uint16 kPlayerStart = 0x3800;
// Lies past the program's last byte at $3825; NSFROMRead answers 0 for the rest.
constexpr uint16 kPlayerEnd = 0x3835;
// The NMI code never returns: it ends in a loop at $381E and the next NMI enters at $3800 again,
// so TXS has to reset the stack each time or it would fill up. If play returns with carry set, BCC
// falls through to $3820, where CLC makes the second loop unconditional. When $3FF0 reads 0, BEQ
// skips init and goes on to play. PatchPlayer fills in both JSR operands.
constexpr std::array<uint8, 38> kPlayerProgram = {
    0x8D, 0xF4, 0x3F,        // STA $3FF4: no play calls while the song starts
    0xA2, 0xFF, 0x9A,        // LDX #$FF; TXS
    0xAD, 0xF0, 0x3F,        // LDA $3FF0: the restart request, read and cleared
    0xF0, 0x09,              // BEQ $3814
    0xAD, 0xF1, 0x3F,        // LDA $3FF1: sound and memory cleared, A = song - 1
    0xAE, 0xF3, 0x3F,        // LDX $3FF3: X = the PAL flag
    0x20, 0x00, 0x00,        // JSR init
    0xA9, 0x00, 0xAA, 0xA8,  // LDA #0; TAX; TAY
    0x20, 0x00, 0x00,        // JSR play
    0x8D, 0xF5, 0x3F,        // STA $3FF5: the next NMIs call play
    0x90, 0xFE,              // BCC $381E
    0x8D, 0xF3, 0x3F,        // STA $3FF3: an NMI may start a song
    0x18, 0x90, 0xFE,        // CLC; BCC $3824
};

// Everything here goes into save states through PlayerStateRegs, which refers to these members in
// place.
struct Player {
  int32 CurrentSong = 1;
  // Non-zero asks for CurrentSong to be started. The program's read of $3FF0 clears it.
  uint8 SongReload = 0;
  uint8 NSFNMIFlags = 0;
  // Set while the reset vector should lead to the player program; cleared once its high byte has
  // been read.
  uint8 doreset = 0;
  std::array<uint8, kSlots> banks{};  // mapped (or copied) at $8000-$F000
} player;

// Not a plain copy of the file's header: loading ends the three texts with a zero, may fill in the
// bank numbers and reduces the chip byte to one bit.
std::array<uint8, kNsfHeaderSize> NSFHeader{};
std::array<uint8, 38> NSFROM{};
std::vector<uint8> NSFDATA;
std::vector<uint8> ExWRAM;
// The bank count less one. The count is a power of two, so this works as a mask that wraps any
// bank number into NSFDATA: with 4 banks it is 3, and bank 6 becomes bank 2.
uint32 NSFMaxBank = 0;
uint32 NSFSize = 0;
uint16 LoadAddr = 0;
uint16 InitAddr = 0;
uint16 PlayAddr = 0;
// The OR of the initial bank numbers, or 0xFF from MakeUpBanks. Non-zero makes StartSong map the
// initial banks again.
uint8 BSon = 0;
int BankCounter = 0;
int visualisation = 1;

// The player screen's own settings, which no save state holds: the sound trace it draws, the pad
// buttons held at its last frame, and the turn of the rotating trace.
struct Screen {
  int trace = 0;
  uint8 held = 0;
  double turn = 0.0;
} screen;

uint8 SongCount() { return NSFHeader[kSongCount]; }
uint8 ChipBits() { return NSFHeader[kChips]; }
bool HasDiskSound() { return ChipBits() & kDisk; }
// Low byte first: the bytes $00 $80 give $8000.
uint16 Word(int offset) {
  return static_cast<uint16>(NSFHeader[offset] | NSFHeader[offset + 1] << 8);
}
const char* Text(int offset) { return reinterpret_cast<const char*>(&NSFHeader[offset]); }

// Copies 4 KiB bank `bank` into the disk-sound RAM at CPU address A ($6000-$FFFF).
void CopyBank(uint32 A, uint32 bank) {
  const uint8* from = &NSFDATA[(bank & NSFMaxBank) * kBankSize];
  // Needs the 40 KiB buffer of the disk-sound case. A = $F000 writes from offset $9000 up to its
  // very end at $A000; the 8 KiB buffer used otherwise is too small.
  std::copy(from, from + kBankSize, ExWRAM.begin() + (A - 0x6000));
}

// Keeps the bank number as written and masks it only on use. With disk sound the bank is copied,
// so mapping a slot again also discards what the tune had written there.
void MapSlot(uint32 slot, uint8 bank) {
  player.banks[slot] = bank;
  const uint32 A = 0x8000 + slot * kBankSize;
  if (HasDiskSound()) {
    CopyBank(A, bank);
  } else {
    setprg4(A, bank & NSFMaxBank);
  }
}

void MapInitialBanks() {
  for (uint32 slot = 0; slot < kSlots; ++slot) MapSlot(slot, NSFHeader[kInitialBanks + slot]);
}

// Before the reset code has written $3FF3 no flag is set, so a pending song waits. Afterwards
// either a new request or an enabled play call is enough. A song request gets through even while
// init or play is still running, so a song that hangs can be left.
bool StartRequested() {
  return ((player.NSFNMIFlags & kStartOnNmi) && player.SongReload) ||
         (player.NSFNMIFlags & kPlayOnNmi);
}

// Sends the NMI to $3800 and the reset to $3820, but only while one of them is due; at other times
// the tune sees its own bytes at these addresses.
uint8 NSFVectorRead(uint32 A) {
  if (StartRequested() || player.doreset) {
    switch (A) {
      case 0xFFFA:
        return 0x00;
      case 0xFFFB:
        return 0x38;
      case 0xFFFC:
        return 0x20;
      case 0xFFFD:
        // The CPU fetches the low byte first, so clearing the flag at $FFFC would spoil the second
        // half of the fetch. Reads made with vekuindbg set leave the flag alone.
        if (!vekuindbg) player.doreset = 0;
        return 0x38;
      default:
        break;
    }
  }
  return CartBR(A);
}

uint8 NSFROMRead(uint32 A) {
  const uint32 at = A - kPlayerStart;
  return at < NSFROM.size() ? NSFROM[at] : 0;
}

uint8 PalFlag() { return PAL ? 1 : 0; }

// The start of a song: silence, cleared memory and the initial banks.
uint8 StartSong() {
  std::fill(RAM, RAM + 0x800, 0);
  BWrite[0x4015](0x4015, 0);
  for (uint32 A = 0x4000; A <= 0x4013; ++A) BWrite[A](A, 0);
  BWrite[0x4015](0x4015, 0x0F);
  // With disk sound ExWRAM also holds the copied music, so only the other branch may clear it.
  if (HasDiskSound()) {
    BWrite[0x4017](0x4017, 0xC0);
    BWrite[0x4089](0x4089, 0x80);
    BWrite[0x408A](0x408A, 0xE8);
  } else {
    std::fill(ExWRAM.begin(), ExWRAM.begin() + kWorkRamSize, 0);
    BWrite[0x4017](0x4017, 0xC0);
    BWrite[0x4017](0x4017, 0xC0);
    BWrite[0x4017](0x4017, 0x40);
  }
  // The previous song may have switched banks, and init has to find the layout it was written for.
  if (BSon) MapInitialBanks();
  return static_cast<uint8>(player.CurrentSong - 1);
}

uint8 NSF_read(uint32 A) {
  switch (A) {
    case 0x3FF0: {
      const uint8 request = player.SongReload;
      if (!vekuindbg) player.SongReload = 0;
      return request;
    }
    case 0x3FF1:
      return vekuindbg ? PalFlag() : StartSong();
    case 0x3FF3:
      return PalFlag();
    default:
      return 0;
  }
}

// For $3FF3-$3FF5 only the address counts and the value is ignored. $5FF8-$5FFF choose the slot by
// their low three bits: $5FF8 sets $8000 and $5FFF sets $F000.
void NSF_write(uint32 A, uint8 V) {
  switch (A) {
    case 0x3FF3:
      player.NSFNMIFlags |= kStartOnNmi;
      break;
    case 0x3FF4:
      player.NSFNMIFlags &= ~kPlayOnNmi;
      break;
    case 0x3FF5:
      player.NSFNMIFlags |= kPlayOnNmi;
      break;
    case 0x5FF6:
    case 0x5FF7:
      if (HasDiskSound()) CopyBank((A & 1) ? 0x7000 : 0x6000, V);
      break;
    default:
      if (A >= 0x5FF8 && A <= 0x5FFF) MapSlot(A & 7, V);
      break;
  }
}

// A state brings back the bank numbers in player.banks, so the mapping has to be rebuilt from
// them.
void NSFStateRestore(int /*version*/) {
  if (HasDiskSound()) return;  // the banks are copies, saved with the RAM
  for (uint32 slot = 0; slot < kSlots; ++slot) {
    setprg4(0x8000 + slot * kBankSize, player.banks[slot] & NSFMaxBank);
  }
}

void StartChip() {
  // Only the lowest chip bit is kept at load.
  switch (ChipBits()) {
    case kVrc6:
      NSFVRC6_Init();
      break;
    case kVrc7:
      NSFVRC7_Init();
      break;
    case kDisk:
      FDSSoundReset();
      break;
    case kMmc5:
      NSFMMC5_Init();
      break;
    case kNamco106:
      NSFN106_Init();
      break;
    case kFme7:
      NSFAY_Init();
      break;
    default:
      break;
  }
}

void NSF_init() {
  player.doreset = 1;
  ResetCartMapping();
  if (HasDiskSound()) {
    // The low 32 KiB and the top 8 KiB as two chips, so that each has a power-of-two size.
    std::fill(ExWRAM.begin(), ExWRAM.end(), 0);
    SetupCartPRGMapping(0, ExWRAM.data(), kDiskRamLow, 1);
    SetupCartPRGMapping(1, ExWRAM.data() + kDiskRamLow, kDiskRamSize - kDiskRamLow, 1);
    setprg32r(0, 0x6000, 0);
    // Reads cover $6000-$FFFF but writes stop at $DFFF, so the CPU cannot overwrite $E000-$FFFF;
    // bank switches still can, through CopyBank.
    setprg8r(1, 0xE000, 0);
    SetWriteHandler(0x6000, 0xDFFF, CartBW);
    SetReadHandler(0x6000, 0xFFFF, CartBR);
  } else {
    std::fill(ExWRAM.begin(), ExWRAM.end(), 0);
    SetupCartPRGMapping(1, ExWRAM.data(), kWorkRamSize, 1);
    setprg8r(1, 0x6000, 0);
    SetReadHandler(0x6000, 0x7FFF, CartBR);
    SetWriteHandler(0x6000, 0x7FFF, CartBW);
    SetupCartPRGMapping(0, NSFDATA.data(), static_cast<uint32>(NSFDATA.size()), 0);
    SetReadHandler(0x8000, 0xFFFF, CartBR);
  }
  MapInitialBanks();
  if (HasDiskSound()) {
    // Header bank bytes 6 and 7 serve twice here: they fill $E000 and $F000 above and $6000 and
    // $7000 now.
    CopyBank(0x6000, NSFHeader[kInitialBanks + 6]);
    CopyBank(0x7000, NSFHeader[kInitialBanks + 7]);
  }

  // This and the narrower ranges below must come after the wide ones they overlap, such as
  // $8000-$FFFF above and the null writes to $2000-$3FFF, or those would replace them.
  SetReadHandler(0xFFFA, 0xFFFD, NSFVectorRead);
  SetWriteHandler(0x2000, 0x3FFF, nullptr);
  SetReadHandler(0x2000, 0x37FF, nullptr);
  SetReadHandler(0x3836, 0x3FFF, nullptr);
  SetReadHandler(kPlayerStart, kPlayerEnd, NSFROMRead);
  SetWriteHandler(0x5FF6, 0x5FFF, NSF_write);
  SetWriteHandler(0x3FF0, 0x3FFF, NSF_write);
  SetReadHandler(0x3FF0, 0x3FFF, NSF_read);

  // The chips keep their registers in the board area; a song starts with them clear.
  std::fill(GameMemBlock + kOldExtraRam, GameMemBlock + kOldExtraRam + 16, 0);
  std::fill(GameMemBlock + kOldMapperBytes, GameMemBlock + kOldMapperBytes + 32, 0);
  StartChip();
  GameStateRestore = NSFStateRestore;

  player.CurrentSong = std::max<int32>(NSFHeader[kStartingSong], 1);
  // With the flags cleared on the next line, this request waits until the reset code at $3820
  // writes $3FF3.
  player.SongReload = 0xFF;
  player.NSFNMIFlags = 0;
}

SFORMAT PlayerStateRegs[] = {
    StateRow("SONG", player.CurrentSong),
    StateRow("SREL", player.SongReload),
    StateRow("NMIF", player.NSFNMIFlags),
    StateRow("DRST", player.doreset),
    StateBytes("BANK", player.banks.data(), kSlots),
    {},
};

// The chip's registers, where the chip does not save them itself.
void RegisterChipState() {
  switch (ChipBits()) {
    case kVrc6:
      AddExState(GameMemBlock + kOldMapperBytes, 32, 0, "VRCR");
      break;
    case kVrc7:
      AddExState(&indox, 1, 0, "VC7I");  // the chip's own registers are not part of a state
      break;
    case kDisk:
      AddExState(FDSSoundStateRegs, STATE_SIZE_LINK, 0, nullptr);
      break;
    case kMmc5:
      AddExState(MMC5Sound_StateRegs, STATE_SIZE_LINK, 0, nullptr);
      break;
    case kNamco106:
      AddExState(IRAM, kNamcoRamSize, 0, "NIRA");
      AddExState(&dopol, 1, 0, "NDOP");
      break;
    case kFme7:
      AddExState(GameMemBlock + kOldExtraRam, 16, 0, "AYRG");
      AddExState(&sunindex, 1, 0, "AYIX");
      break;
    default:
      break;
  }
}

// The first 0x20 is the JSR to init at index 17, so its operand is at 18 and 19. The JSR to play
// follows 7 bytes later, at 24, with its operand at 25 and 26. An edit to the program must keep
// that distance and put no 0x20 byte before the first JSR.
void PatchPlayer() {
  NSFROM = kPlayerProgram;
  const auto jsr = std::find(NSFROM.begin(), NSFROM.end(), 0x20);
  const size_t p = static_cast<size_t>(jsr - NSFROM.begin());
  NSFROM[p + 1] = static_cast<uint8>(InitAddr);
  NSFROM[p + 2] = static_cast<uint8>(InitAddr >> 8);
  NSFROM[p + 8] = static_cast<uint8>(PlayAddr);
  NSFROM[p + 9] = static_cast<uint8>(PlayAddr >> 8);
}

// Files that give no bank numbers are laid out from the load address on.
void MakeUpBanks() {
  const bool none =
      std::all_of(NSFHeader.begin() + kInitialBanks, NSFHeader.begin() + kInitialBanks + kSlots,
                  [](uint8 b) { return b == 0; });
  if (none) {
    // Bits 12-14 of the address give the first slot. Load address $A000 gives 0x20 and slot 2, so
    // $A000-$F000 get banks 0-5 while $8000 and $9000 keep bank 0. For $F000 the result is 0x70:
    // bank 0 is already right for the last slot, and BSon is set by hand because all the numbers
    // stay 0.
    const uint8 high = (LoadAddr >> 8) & 0x70;
    if (high == 0x70) {
      BSon = 0xFF;
    } else {
      const int first = high / 16;
      BankCounter = static_cast<int>(kSlots) - first;
      for (int slot = first, bank = 0; slot < static_cast<int>(kSlots); ++slot, ++bank) {
        NSFHeader[kInitialBanks + slot] = static_cast<uint8>(bank);
      }
    }
  }
  for (uint32 slot = 0; slot < kSlots; ++slot) BSon |= NSFHeader[kInitialBanks + slot];
}

// Does more than print: it reduces the chip byte to its lowest known bit, so 0x05 becomes 0x01.
// The code that tests or switches on ChipBits depends on this.
void PrintInformation() {
  VEKU_printf("\nNSF Loaded.\nFile information:\n");
  VEKU_printf(" Name:       %s\n Artist:     %s\n Copyright:  %s\n\n", Text(kSongName),
              Text(kArtist), Text(kCopyright));
  // The mask leaves out bits 6 and 7, so the loop below is sure to end at a bit from 0 to 5,
  // inside kChipNames.
  if (ChipBits() & kKnownChips) {
    int lowest = 0;
    while (!(ChipBits() & (1 << lowest))) ++lowest;
    VEKU_printf(" Expansion hardware:  %s\n", kChipNames[lowest]);
    NSFHeader[kChips] = static_cast<uint8>(1 << lowest);
  } else {
    NSFHeader[kChips] = 0;
  }
  if (BSon) VEKU_printf(" Bank-switched.\n");
  VEKU_printf(" Load address:  $%04x\n Init address:  $%04x\n Play address:  $%04x\n", LoadAddr,
              InitAddr, PlayAddr);
  VEKU_printf(" %s\n", (NSFHeader[kVideo] & 1) ? "PAL" : "NTSC");
  VEKU_printf(" Starting song:  %d / %d\n\n", NSFHeader[kStartingSong], SongCount());
}

void FreeMusic() {
  NSFDATA = {};
  ExWRAM = {};
}

}  // namespace

// Returns 1 when loaded and 0 when not. A wrong signature is refused without a message, while a
// damaged file with the right one prints an error.
int NSFLoad(const char* name, VEKUFILE* fp) {
  VEKU_fseek(fp, 0, SEEK_SET);
  std::array<uint8, kNsfHeaderSize> header{};
  const uint64 got = VEKU_fread(header.data(), 1, kNsfHeaderSize, fp);
  if (got < 5 || std::memcmp(header.data(), "NESM\x1a", 5) != 0) return 0;
  const int64 size = VEKU_fgetsize(fp);
  if (got < kNsfHeaderSize || size <= static_cast<int64>(kNsfHeaderSize)) {
    VEKU_PrintError("NSF file holds no music after its header.");
    return 0;
  }
  header[kSongName + kTextSize - 1] = 0;
  header[kArtist + kTextSize - 1] = 0;
  header[kCopyright + kTextSize - 1] = 0;
  const uint16 load = static_cast<uint16>(header[kLoadAddress] | header[kLoadAddress + 1] << 8);
  if (load < kLowestLoadAddress) {
    VEKU_PrintError("Invalid load address.");
    return 0;
  }

  // Nothing global has changed up to here, so a refused file leaves the music already loaded
  // intact.
  FreeMusic();
  NSFHeader = header;
  LoadAddr = load;
  InitAddr = Word(kInitAddress);
  PlayAddr = Word(kPlayAddress);
  NSFSize = static_cast<uint32>(size - kNsfHeaderSize);
  // The load address need not start a bank, so the music keeps its offset within bank 0. With load
  // address $8123 and 8000 bytes the offset is 291, which needs 3 banks, rounded up to 4; the
  // unused bytes stay 0.
  const uint32 offset = LoadAddr & 0xFFF;
  const uint32 banks = uppow2((NSFSize + offset + kBankSize - 1) / kBankSize);
  NSFDATA.assign(static_cast<size_t>(banks) * kBankSize, 0);
  VEKU_fseek(fp, kNsfHeaderSize, SEEK_SET);
  VEKU_fread(NSFDATA.data() + offset, 1, NSFSize, fp);
  NSFMaxBank = banks - 1;
  BSon = 0;
  BankCounter = 0;
  MakeUpBanks();

  GameInfo->type = GIT_NSF;
  GameInfo->input[0] = GameInfo->input[1] = SI_GAMEPAD;
  GameInfo->specialChip = kNsfSpecialSystem;
  PatchPlayer();
  if (NSFHeader[kVideo] == 0) GameInfo->videoSystem = GIV_NTSC;
  if (NSFHeader[kVideo] == 1) GameInfo->videoSystem = GIV_PAL;
  GameInterface = NSFGI;
  LoadedRomFName = name;

  // Has to come before the RAM is sized and the chip state is registered, since both rely on the
  // reduced chip byte.
  PrintInformation();
  ExWRAM.assign(HasDiskSound() ? kDiskRamSize : kWorkRamSize, 0);
  player = {};
  visualisation = 1;
  screen = {};

  ResetExState(nullptr, nullptr);
  // The state list gets the address of the buffer, so ExWRAM must have its final size by now and
  // must not be resized while the music is loaded.
  AddExState(ExWRAM.data(), static_cast<uint32>(ExWRAM.size()), 0, "NSFW");
  AddExState(PlayerStateRegs, STATE_SIZE_LINK, 0, nullptr);
  RegisterChipState();
  GameStateRestore = NSFStateRestore;
  VEKU_AddMappingState();

  // Any non-zero byte is PAL here; only 0 and 1 set the game's own video system above.
  VEKUI_SetVidSystem(NSFHeader[kVideo]);
  return 1;
}

void NSFGI(int h) {
  switch (h) {
    case GI_RESETM2:
    case GI_POWER:
      NSF_init();
      break;
    case GI_CLOSE:
      if (ChipBits() == kMmc5) NSFMMC5_Close();
      if (ChipBits() == kVrc7) M85SKill();
      FreeMusic();
      break;
    default:
      break;
  }
}

void DoNSFFrame() {
  if (StartRequested()) TriggerNMI();
}

// Moves by `amount` and stops at either end: with 12 songs, song 5 plus 10 gives 12 and song 5
// minus 10 gives 1. A header count of 0 is taken as 1. The song restarts even when its number
// stays the same.
int VEKUI_NSFChange(int amount) {
  player.CurrentSong =
      std::clamp<int32>(player.CurrentSong + amount, 1, std::max<int>(SongCount(), 1));
  player.SongReload = 0xFF;
  return player.CurrentSong;
}

// Each text has at most 31 characters, so buffers of 32 bytes or more end up terminated. With a
// smaller maxlen strncpy may cut a text without adding a zero.
int VEKUI_NSFGetInfo(uint8* name, uint8* artist, uint8* copyright, int maxlen) {
  const size_t n = static_cast<size_t>(std::max(maxlen, 0));
  std::strncpy(reinterpret_cast<char*>(name), Text(kSongName), n);
  std::strncpy(reinterpret_cast<char*>(artist), Text(kArtist), n);
  std::strncpy(reinterpret_cast<char*>(copyright), Text(kCopyright), n);
  return SongCount();
}

// Mode 0 also stops the pad controls, because DrawNSF returns before it reads the pad.
void VEKUI_NSFSetVis(int mode) { visualisation = mode; }

void NSFGetAddresses(uint16* load, uint16* init, uint16* play) {
  *load = Word(kLoadAddress);
  *init = Word(kInitAddress);
  *play = Word(kPlayAddress);
}

namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenRows = 240;
constexpr uint8 kTraceColour = 3;
constexpr uint8 kTextColour = 6;
constexpr int kTraceCentreRow = 142;
constexpr int kTraceCentreColumn = 128;
constexpr int kTraces = 3;
// One full turn every 512 frames.
constexpr double kTurnPerFrame = 0.01227184630308513;
constexpr double kFullTurn = 6.283185307179586;
// Rows of the three header texts and of the song line.
constexpr int kTextRows[] = {16, 28, 40};
constexpr int kSongRow = 190;
constexpr int kSongsSkipped = 10;

// Pad bits of the core's pad bytes.
constexpr uint8 kPadA = 0x01;
constexpr uint8 kPadStart = 0x08;
constexpr uint8 kPadUp = 0x10;
constexpr uint8 kPadDown = 0x20;
constexpr uint8 kPadLeft = 0x40;
constexpr uint8 kPadRight = 0x80;

void Plot(PixelWriter& out, int x, int y) {
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenRows) out.Put(x, y, kTraceColour);
}

// A sample of -32768..32767 scaled to -range..range.
int Scaled(int32 sample, int range) {
  // Half of full scale, 16384 with range 48, gives 24. The clamp comes first, so the product stays
  // far inside 32 bits.
  return static_cast<int>(std::clamp<int32>(sample, -32768, 32767) * range / 32768);
}

void DrawTrace(PixelWriter& out) {
  int32* samples = nullptr;
  const int count = GetSoundBuffer(&samples);
  if (samples == nullptr || count <= 0) return;
  switch (screen.trace) {
    case 0:  // an oscilloscope line across the screen
      for (int x = 0; x < kScreenWidth; ++x) {
        // Spreads the buffer over the width whatever its length: with 800 samples column 255 takes
        // sample 796, and the index stays below count.
        Plot(out, x, kTraceCentreRow + Scaled(samples[x * count / kScreenWidth], 48));
      }
      break;
    case 1:  // the samples around a circle, the radius moved by the sample
      for (int i = 0; i < count; ++i) {
        const double angle = kFullTurn * i / count;
        // The radius runs from 24 to 71, so the circle never shrinks to a point and stays on the
        // screen.
        const double radius = 48 + Scaled(samples[i], 24);
        Plot(out, kTraceCentreColumn + static_cast<int>(radius * std::cos(angle)),
             kTraceCentreRow + static_cast<int>(radius * std::sin(angle)));
      }
      break;
    default:  // the samples as distances from the centre, turning a little every frame
      for (int i = 0; i < count; ++i) {
        const double angle = screen.turn + kFullTurn * i / count;
        // A negative sample gives a negative radius, which lands on the opposite side of the
        // centre.
        const double radius = Scaled(samples[i], 64);
        Plot(out, kTraceCentreColumn + static_cast<int>(radius * std::cos(angle)),
             kTraceCentreRow + static_cast<int>(radius * std::sin(angle)));
      }
      screen.turn = std::fmod(screen.turn + kTurnPerFrame, kFullTurn);
      break;
  }
}

void DrawCentred(uint8* frame, int row, const std::string& text) {
  int width = 0;
  for (unsigned char c : text) width += FontGlyph(c)[0];
  // Text wider than the screen starts at column 0 instead of at a negative column.
  const int column = std::max(0, (kScreenWidth - width) / 2);
  std::vector<uint8> line(text.begin(), text.end());
  line.push_back(0);
  DrawTextTrans(frame + row * kScreenWidth + column, kScreenWidth, line.data(), kTextColour);
}

// Acts on the first button of the pad that was pressed since the last frame.
void FollowPad(uint8 pad) {
  const uint8 pressed = pad & ~screen.held;
  screen.held = pad;
  if (pressed & kPadRight) {
    VEKUI_NSFChange(1);
  } else if (pressed & kPadLeft) {
    VEKUI_NSFChange(-1);
  } else if (pressed & kPadUp) {
    VEKUI_NSFChange(kSongsSkipped);
  } else if (pressed & kPadDown) {
    VEKUI_NSFChange(-kSongsSkipped);
  } else if (pressed & kPadStart) {
    player.SongReload = 0xFF;
  } else if (pressed & kPadA) {
    screen.trace = (screen.trace + 1) % kTraces;
  }
}

}  // namespace

void DrawNSF(uint8* frame) {
  if (visualisation == 0 || frame == nullptr) return;
  std::fill(frame, frame + kScreenWidth * kScreenRows, 0);
  PixelWriter out(frame);
  DrawTrace(out);
  DrawCentred(frame, kTextRows[0], Text(kSongName));
  DrawCentred(frame, kTextRows[1], Text(kArtist));
  DrawCentred(frame, kTextRows[2], Text(kCopyright));
  DrawCentred(frame, kSongRow, "Song:");
  char song[32];
  std::snprintf(song, sizeof song, "<%d/%d>", player.CurrentSong, SongCount());
  DrawCentred(frame, kSongRow + 12, song);
  // Comes after the drawing, so a new song number or trace shows from the next frame on.
  FollowPad(joy[0]);
}

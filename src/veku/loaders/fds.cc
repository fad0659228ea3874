/*
 * Loads disk images and emulates the drive that plays them. FDSLoad reads image and BIOS, lays any
 * saved sides over the image's and registers the state; the power command then installs the
 * handlers, and the close command saves the sides if they are marked written. Register writes set
 * the position and delays in drive, FDSFix counts the delays down and raises interrupts, and each
 * $4031 read hands over a byte and starts the next delay. Live sides, loaded sides and their XOR
 * must stay in step, since states carry the XOR.
 */
#include "veku/loaders/fds.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "veku/apu/chips/fds_sound.h"
#include "veku/cart/cart.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/loaders/file.h"
#include "veku/loaders/ines.h"
#include "veku/movie/movie.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/utils/md5.h"
#include "veku/utils/side_files.h"

namespace {

using Side = std::vector<uint8>;

constexpr uint32 kImageHeaderSize = 16;
constexpr uint32 kBiosSize = 8192;
constexpr uint32 kRamSize = 32 * 1024;  // $6000-$DFFF, at the start of GameMemBlock
constexpr uint32 kChrRamSize = 8 * 1024;
constexpr uint8 kNoDisk = 255;
constexpr int32 kLastReadPosition = 64999;  // reading stops advancing here
constexpr int32 kLastWritePosition = kDiskSideSize - 1;
// Delays before the transfer interrupt, in CPU cycles: the first follows a control write to $4025,
// the second a byte read from $4031.
constexpr int32 kSeekCycles = 200;
constexpr int32 kByteCycles = 150;
constexpr int kReachableSides = 4;  // the select command cycles through sides 0-3 only

// $4025, the drive control.
constexpr uint8 kMotorOff = 0x01;
constexpr uint8 kRewind = 0x02;
constexpr uint8 kReadMode = 0x04;  // clear: write mode
constexpr uint8 kHorizontal = 0x08;
constexpr uint8 kCrc = 0x10;
constexpr uint8 kTransfer = 0x40;
constexpr uint8 kTransferIrq = 0x80;
// $4022, the timer control.
constexpr uint8 kTimerRepeat = 0x01;
constexpr uint8 kTimerOn = 0x02;
// $4023.
constexpr uint8 kDiskWritesOn = 0x01;

// The state table below holds the addresses of these members, so the drive is reset by assigning
// to it in place.
struct Drive {
  std::array<uint8, 6> regs{};  // last values written to $4020-$4025
  int32 irqCount = 0;
  int32 irqLatch = 0;
  uint8 irqa = 0;  // kTimerOn, kTimerRepeat
  int32 diskPtr = 0;
  int32 diskSeekIrq = 0;  // CPU cycles until the transfer interrupt
  uint8 writeskip = 0;    // bytes dropped before writing starts
  uint8 selectDisk = 0;
  uint8 inDisk = kNoDisk;
  uint8 diskWritten = 0;
  uint8 lastRead = 0;  // what $4031 gives with no disk in
} drive;

std::array<Side, kMaxDiskSides> diskdata;   // the live sides
std::array<Side, kMaxDiskSides> diskdatao;  // the sides as loaded: states hold the difference
std::array<Side, kMaxDiskSides> diskdiff;   // live XOR as loaded, what states hold
// Zero means no disk game is loaded, which is how the insert and select commands tell.
int TotalSides = 0;
// The sides in the state: set just before saving, so that a load sees it only when the stream
// carried the drive's entries through to the end. 0 at all other times.
int32 sidesInState = 0;
std::array<uint8, kBiosSize> FDSBIOS{};

// The tag's index is the side's number, so the order ties each state entry to its side.
constexpr std::array<const char*, kMaxDiskSides> kSideTags = {"DDT0", "DDT1", "DDT2", "DDT3",
                                                              "DDT4", "DDT5", "DDT6", "DDT7"};

uint8* chrRam = nullptr;  // the CHR RAM as the state sees it

uint8* Ram() { return GameMemBlock; }
uint8* ChrRam() { return GameMemBlock + kRamSize; }

// Clears all eight slots, whatever the count, so that no side of a larger earlier image remains.
void FreeSides() {
  for (int i = 0; i < kMaxDiskSides; ++i) {
    diskdata[i] = {};
    diskdatao[i] = {};
    diskdiff[i] = {};
  }
  TotalSides = 0;
}

// Takes the sides in order and without the file header, so an image gives the same digest with or
// without one.
void HashSides(const std::vector<Side>& sides, uint8 digest[16]) {
  md5_context md5;
  md5_starts(&md5);
  for (const Side& side : sides) md5_update(&md5, side.data(), kDiskSideSize);
  md5_finish(&md5, digest);
}

// Reads an image in either form; false when it is neither.
bool SubLoad(VEKUFILE* fp, std::vector<Side>* sides) {
  uint8 header[kImageHeaderSize] = {};
  if (VEKU_fread(header, 1, kImageHeaderSize, fp) != kImageHeaderSize) return false;
  int count;
  if (std::memcmp(header, "FDS\x1a", 4) == 0) {
    count = header[4];
  } else if (std::memcmp(header + 1, "*NINTENDO-HVC*", 14) == 0) {
    // Without a header the size gives the count, rounded down: 131000 bytes are two sides, and so
    // are 140000. The first 16 bytes already read belong to side 0 here, hence the seek back.
    const int64 size = std::max<int64>(VEKU_fgetsize(fp), kDiskSideSize);
    count = static_cast<int>(std::min<int64>(size / kDiskSideSize, kMaxDiskSides));
    VEKU_fseek(fp, 0, SEEK_SET);
  } else {
    return false;
  }
  // A header count of 0 becomes 1, and 12 becomes 8, so there is at least one side and the arrays
  // are not overrun.
  count = std::clamp(count, 1, kMaxDiskSides);
  sides->assign(count, Side(kDiskSideSize, 0));
  for (Side& side : *sides) VEKU_fread(side.data(), 1, kDiskSideSize, fp);  // short: zeros
  return true;
}

// The saved sides: exactly the image's number of sides, back to back.
bool LoadSavedSides(VEKUFILE* fp) {
  // Two sides must be exactly 131000 bytes. A read that fails later may leave some sides already
  // replaced, so the caller has to discard them all on false.
  if (VEKU_fgetsize(fp) != int64{TotalSides} * kDiskSideSize) return false;
  VEKU_fseek(fp, 0, SEEK_SET);
  for (int i = 0; i < TotalSides; ++i) {
    Side side(kDiskSideSize);
    if (VEKU_fread(side.data(), 1, kDiskSideSize, fp) != static_cast<uint64>(kDiskSideSize)) {
      return false;
    }
    diskdata[i] = std::move(side);
  }
  return true;
}

bool DiskIn() { return drive.inDisk != kNoDisk; }

// ---- Drive registers

void FDSWrite(uint32 A, uint8 V) {
  switch (A) {
    case 0x4020:
      X6502_IRQEnd(IRQ_CART);
      // Changes half of the latch and leaves the running count alone. Writing 0x34 here and 0x12
      // to $4021 makes 0x1234, or 4660 cycles, which counts once $4022 is written.
      drive.irqLatch = (drive.irqLatch & 0xFF00) | V;
      break;
    case 0x4021:
      X6502_IRQEnd(IRQ_CART);
      drive.irqLatch = (drive.irqLatch & 0x00FF) | (V << 8);
      break;
    case 0x4022:
      X6502_IRQEnd(IRQ_CART);
      drive.irqCount = drive.irqLatch;
      drive.irqa = V & (kTimerOn | kTimerRepeat);
      break;
    case 0x4024:
      // A byte lands only with a disk in, write mode set in $4025, writes enabled in $4023 and the
      // position inside the side.
      if (DiskIn() && !(drive.regs[5] & kReadMode) && (drive.regs[3] & kDiskWritesOn) &&
          drive.diskPtr <= kLastWritePosition) {
        if (drive.writeskip) {
          --drive.writeskip;
        } else if (drive.diskPtr >= 2) {
          drive.diskWritten = 1;
          // The position runs two bytes ahead of the byte being written, matching the two dropped
          // by writeskip. It is moved on by reads of $4031, not here.
          const int32 at = drive.diskPtr - 2;
          diskdata[drive.inDisk][at] = V;
          // Updated with the live byte, so that a state saved at any moment holds the right
          // difference.
          diskdiff[drive.inDisk][at] = V ^ diskdatao[drive.inDisk][at];
        }
      }
      break;
    case 0x4025:
      X6502_IRQEnd(IRQ_CART2);
      if (DiskIn()) {
        if (!(V & kTransfer)) {
          // regs[5] still holds the previous value here, so this catches the transfer bit going
          // from set to clear. The position then steps back two bytes, and from 1 it would reach
          // -1, hence the clamp below.
          if ((drive.regs[5] & kTransfer) && !(V & kCrc)) {
            drive.diskSeekIrq = kSeekCycles;
            drive.diskPtr -= 2;
          }
          if (drive.diskPtr < 0) drive.diskPtr = 0;
        }
        // Each control write in write mode arms the skip again, even if writing was already under
        // way.
        if (!(V & kReadMode)) drive.writeskip = 2;
        if (V & kRewind) {
          drive.diskPtr = 0;
          drive.diskSeekIrq = kSeekCycles;
        }
        if (V & kTransfer) drive.diskSeekIrq = kSeekCycles;
      }
      // Mirroring shares this register with the drive and changes even with no disk in.
      setmirror((V & kHorizontal) ? MI_H : MI_V);
      break;
    default:
      break;
  }
  // Stored last because the $4025 case compares the new value with the old one. The handler covers
  // $4020-$4025, so the index stays within 0-5.
  drive.regs[A & 7] = V;
}

// Bit 0 reports the timer and bit 1 the transfer. The status is gathered before both interrupts
// are acknowledged, and a debugger read acknowledges neither.
uint8 FDSRead4030(uint32 /*A*/) {
  uint8 status = 0;
  if (X.pendingIrq & IRQ_CART) status |= 1;
  if (X.pendingIrq & IRQ_CART2) status |= 2;
  if (!vekuindbg) {
    X6502_IRQEnd(IRQ_CART);
    X6502_IRQEnd(IRQ_CART2);
  }
  return status;
}

// Reading is what drives the transfer: it moves the position on, schedules the next interrupt and
// ends the current one. At the last read position the same byte repeats. A debugger read does none
// of this.
uint8 FDSRead4031(uint32 /*A*/) {
  if (!DiskIn()) return drive.lastRead;
  const uint8 value = diskdata[drive.inDisk][drive.diskPtr];
  if (!vekuindbg) {
    drive.lastRead = value;
    if (drive.diskPtr < kLastReadPosition) ++drive.diskPtr;
    drive.diskSeekIrq = kByteCycles;
    X6502_IRQEnd(IRQ_CART2);
  }
  return value;
}

uint8 FDSRead4032(uint32 /*A*/) {
  // The upper five bits come from the data bus. With no disk all three low bits are set; with one
  // in, bit 1 clears only while $4025 has bit 0 set and bit 1 clear.
  uint8 status = X.dataBus & 0xF8;
  if (!DiskIn()) {
    status |= 7;
  } else if (!((drive.regs[5] & kMotorOff) && !(drive.regs[5] & kRewind))) {
    status |= 2;
  }
  return status;
}

uint8 FDSRead4033(uint32 /*A*/) { return 0x80; }  // the battery is good

uint8 FDSRAMRead(uint32 A) { return Ram()[A - 0x6000]; }
void FDSRAMWrite(uint32 A, uint8 V) { Ram()[A - 0x6000] = V; }
uint8 FDSBIOSRead(uint32 A) { return FDSBIOS[A & (kBiosSize - 1)]; }

// Receives the CPU cycles that have passed. A count of 0 does not run, even with the timer on.
void FDSFix(int a) {
  if ((drive.irqa & kTimerOn) && drive.irqCount) {
    drive.irqCount -= a;
    if (drive.irqCount <= 0) {
      if (drive.irqa & kTimerRepeat) {
        // The overshoot is not carried over: with a latch of 100, a count of 3 and 5 cycles
        // passed, the count restarts at 100, not 98.
        drive.irqCount = drive.irqLatch;
      } else {
        drive.irqa &= ~kTimerOn;
        drive.irqCount = drive.irqLatch = 0;
      }
      X6502_IRQBegin(IRQ_CART);
    }
  }
  // The delay fires once: after falling to 0 or below it stays idle until a register access sets
  // it again. If $4025 has its interrupt bit clear at that moment, the interrupt is lost, not
  // postponed.
  if (drive.diskSeekIrq > 0) {
    drive.diskSeekIrq -= a;
    if (drive.diskSeekIrq <= 0 && (drive.regs[5] & kTransferIrq)) X6502_IRQBegin(IRQ_CART2);
  }
}

// ---- State

// The difference of each side from the image is kept up to date as the game writes, so that a
// state carries it as it stands and a load that lacks a side's entry leaves that side alone.
void Xor(const Side& a, const Side& b, Side* out) {
  // Works in both directions, since XOR undoes itself: live 0x5A and loaded 0x0F give 0x55, and
  // 0x55 with 0x0F gives 0x5A back. The output must already have the size of a side.
  std::transform(a.begin(), a.end(), b.begin(), out->begin(),
                 [](uint8 x, uint8 y) { return x ^ y; });
}

void PreSave() { sidesInState = TotalSides; }

void PostSave() { sidesInState = 0; }

void FDSStateRestore(int version) {
  // The sides change only when the state carried all of them; otherwise they stay as they are.
  const bool carried = version > 9809 && sidesInState == TotalSides;
  for (int i = 0; i < TotalSides; ++i) {
    if (carried) {
      Xor(diskdiff[i], diskdatao[i], &diskdata[i]);
    } else {
      Xor(diskdata[i], diskdatao[i], &diskdiff[i]);  // drops what a broken load left there
    }
  }
  sidesInState = 0;
  // A restored side number may exceed this image's count, and the position may lie outside a side;
  // both index the side arrays directly, so they are brought into range.
  if (drive.inDisk != kNoDisk && drive.inDisk >= TotalSides) drive.inDisk = kNoDisk;
  if (drive.selectDisk >= TotalSides) drive.selectDisk = 0;
  drive.diskPtr = std::clamp(drive.diskPtr, 0, kLastWritePosition);
  // The mirroring is worked out again from the restored $4025 value.
  setmirror((drive.regs[5] & kHorizontal) ? MI_H : MI_V);
}

SFORMAT DriveStateRegs[] = {
    StateBytes("FREG", drive.regs.data(), 6),
    StateIndirect("CHRR", &chrRam, kChrRamSize),
    StateRow("IRQC", drive.irqCount),
    StateRow("IQL1", drive.irqLatch),
    StateRow("IRQA", drive.irqa),
    StateRow("WSKI", drive.writeskip),
    StateRow("DPTR", drive.diskPtr),
    StateRow("DSIR", drive.diskSeekIrq),
    StateRow("SELD", drive.selectDisk),
    StateRow("INDI", drive.inDisk),
    StateRow("DSKW", drive.diskWritten),
    StateRow("LRD", drive.lastRead),
    // Last, so that it is read only when everything before it was.
    StateRow("NSID", sidesInState),
    {},
};

// Needs both copies of the sides in place, saved ones included, or the differences would start out
// wrong. The entries keep pointers into diskdiff, whose vectors must not be resized afterwards.
void RegisterState() {
  ResetExState(PreSave, PostSave);
  AddExState(FDSSoundStateRegs, STATE_SIZE_LINK, 0, nullptr);
  for (int i = 0; i < TotalSides; ++i) {
    diskdiff[i].assign(kDiskSideSize, 0);
    Xor(diskdata[i], diskdatao[i], &diskdiff[i]);
    AddExState(diskdiff[i].data(), kDiskSideSize, 0, kSideTags[i]);
  }
  AddExState(Ram(), kRamSize, 0, "FDSR");
  chrRam = ChrRam();
  AddExState(DriveStateRegs, STATE_SIZE_LINK, 0, nullptr);
}

// ---- Life cycle

void FDSPower() {
  // The members are reset one by one because diskWritten has to survive: a power cycle keeps what
  // the game wrote, and closing must still save it.
  drive.regs = {};
  drive.diskSeekIrq = 0;
  drive.diskPtr = 0;
  drive.writeskip = 0;
  drive.irqa = 0;
  drive.irqLatch = 0;
  drive.irqCount = 0;
  setmirror(MI_V);
  setchr8(0);
  SetReadHandler(0x4030, 0x4030, FDSRead4030);
  SetReadHandler(0x4031, 0x4031, FDSRead4031);
  SetReadHandler(0x4032, 0x4032, FDSRead4032);
  SetReadHandler(0x4033, 0x4033, FDSRead4033);
  SetWriteHandler(0x4020, 0x4025, FDSWrite);
  SetReadHandler(0x6000, 0xDFFF, FDSRAMRead);
  SetWriteHandler(0x6000, 0xDFFF, FDSRAMWrite);
  SetReadHandler(0xE000, 0xFFFF, FDSBIOSRead);
  // From here on FDSFix is handed the elapsed cycles that run the timer and the transfer delay.
  MapIRQHook = FDSFix;
  GameStateRestore = FDSStateRestore;
  FDSSoundReset();
  // Power-on starts with side A of the first disk in the drive.
  drive.inDisk = 0;
  drive.selectDisk = 0;
}

// Writes the live sides back to back with no header, the layout whose size LoadSavedSides checks.
void SaveSides() {
  const std::string path = VEKU_MakeFName(kSideSavedDisks, 0, nullptr);
  FILE* out = VEKUD_UTF8fopen(path.c_str(), "wb");
  if (out == nullptr) {
    VEKU_PrintError("Error saving FDS image: cannot open %s for writing.", path.c_str());
    return;
  }
  for (int i = 0; i < TotalSides; ++i) {
    if (std::fwrite(diskdata[i].data(), 1, kDiskSideSize, out) !=
        static_cast<size_t>(kDiskSideSize)) {
      VEKU_PrintError("Error saving FDS image!");
      break;
    }
  }
  // Buffered data may reach the disk only at the close, so a failure can first show here.
  if (std::fclose(out) != 0) VEKU_PrintError("Error saving FDS image!");
}

void FDSClose() {
  isFDS = false;
  // Saving has to precede FreeSides, which empties the sides and sets their count to 0.
  if (drive.diskWritten) SaveSides();
  FreeSides();
  drive = {};
}

bool LoadBios() {
  const std::string path = VEKU_MakeFName(kSideDiskBios, 0, nullptr);
  FILE* in = VEKUD_UTF8fopen(path.c_str(), "rb");
  if (in == nullptr) {
    VEKU_PrintError("FDS BIOS ROM image missing: %s", path.c_str());
    return false;
  }
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  bool ok = false;
  // Only a file of exactly 8192 bytes is accepted, since the read handler masks addresses to that
  // size.
  if (size != static_cast<long>(kBiosSize)) {
    VEKU_PrintError("FDS BIOS ROM image incompatible: %s", path.c_str());
  } else if (std::fread(FDSBIOS.data(), 1, kBiosSize, in) != kBiosSize) {
    VEKU_PrintError("Error reading FDS BIOS ROM image.");
  } else {
    ok = true;
  }
  std::fclose(in);
  return ok;
}

}  // namespace

bool isFDS = false;

int FDSLoad(const char* name, VEKUFILE* fp) {
  VEKU_fseek(fp, 0, SEEK_SET);
  std::vector<Side> sides;
  // Image and BIOS are both checked before anything global changes, so a refusal here leaves the
  // sides and drive as they were.
  if (!SubLoad(fp, &sides)) return 0;
  if (!LoadBios()) return 0;

  FreeSides();
  TotalSides = static_cast<int>(sides.size());
  uint8 md5[16];
  // Hashed before the sides are moved away and before saved ones replace them, so the game keeps
  // its MD5 however much it has written.
  HashSides(sides, md5);
  for (int i = 0; i < TotalSides; ++i) {
    // The copy must come before the move, which leaves the source side empty.
    diskdatao[i] = sides[i];
    diskdata[i] = std::move(sides[i]);
  }
  drive = {};
  if (!disableBatteryLoading) {
    const std::string path = VEKU_MakeFName(kSideSavedDisks, 0, nullptr);
    if (VEKUFILE* saved = VEKU_fopen(path.c_str(), nullptr, "rb", nullptr)) {
      const bool ok = LoadSavedSides(saved);
      VEKU_fclose(saved);
      if (!ok) {
        VEKU_PrintError("Error reading auxillary FDS file.");
        FreeSides();
        return 0;
      }
      // Marks the sides as written so that closing saves them again, even if the game writes
      // nothing this time.
      drive.diskWritten = 1;
    }
  }

  LoadedRomFName = name;
  GameInfo->type = GIT_FDS;
  std::memcpy(GameInfo->md5, md5, sizeof md5);
  GameInterface = FDSGI;
  isFDS = true;

  // Comes after the saved sides are in, so that the differences registered include them.
  RegisterState();
  ResetCartMapping();
  SetupCartCHRMapping(0, ChrRam(), kChrRamSize, 1);
  SetupCartMirroring(MI_H, 0, nullptr);
  std::memset(ChrRam(), 0, kChrRamSize);
  std::memset(Ram(), 0, kRamSize);
  VEKU_AddMappingState();

  VEKU_printf(" Sides: %d\n\n", TotalSides);
  VEKUI_SetVidSystem(0);
  return 1;
}

void FDSGI(int h) {
  switch (h) {
    case GI_POWER:
      FDSPower();
      break;
    case GI_CLOSE:
      FDSClose();
      break;
    default:
      break;
  }
}

void VEKU_FDSInsert() {
  if (EmulationPaused & 1) EmulationPaused |= 2;
  // Recorded before the checks below, so a command that is refused enters the movie too.
  if (VEKUMOV_Mode(MOVIE_RECORDING)) VEKUMOV_AddCommand(24);
  if (TotalSides == 0) {
    VEKU_DispMessage("Not FDS; can't eject disk.", 0);
    return;
  }
  if (drive.inDisk == kNoDisk) {
    // Bit 0 of the selection is the side and the rest is the disk, counted from 0: selection 3
    // shows as disk 1, side B.
    VEKU_DispMessage("Disk %d Side %s Inserted", 0, drive.selectDisk >> 1,
                     (drive.selectDisk & 1) ? "B" : "A");
    drive.inDisk = drive.selectDisk;
  } else {
    VEKU_DispMessage("Disk %d Side %s Ejected", 0, drive.selectDisk >> 1,
                     (drive.selectDisk & 1) ? "B" : "A");
    // The selection is kept, so inserting again without selecting brings back the same side.
    drive.inDisk = kNoDisk;
  }
}

void VEKU_FDSSelect() {
  if (EmulationPaused & 1) EmulationPaused |= 2;
  if (VEKUMOV_Mode(MOVIE_RECORDING)) VEKUMOV_AddCommand(26);
  if (TotalSides == 0) {
    VEKU_DispMessage("Not FDS; can't select disk.", 0);
    return;
  }
  if (drive.inDisk != kNoDisk) {
    VEKU_DispMessage("Eject disk before selecting.", 0);
    return;
  }
  // With two sides the selection goes 0, 1, 0. With six, 3 leads to 4, which the mask turns into
  // 0.
  drive.selectDisk =
      static_cast<uint8>(((drive.selectDisk + 1) % TotalSides) & (kReachableSides - 1));
  VEKU_DispMessage("Disk %d Side %c Selected", 0, drive.selectDisk >> 1,
                   'A' + (drive.selectDisk & 1));
}

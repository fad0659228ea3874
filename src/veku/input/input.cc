/*
 * Turns CPU accesses to $4016/$4017 into calls on whichever device tables are plugged into
 * joyports and portFC. Once per frame VEKU_UpdateInput lets the devices take in front-end data,
 * which the gamepad stores in joy; the game then strobes through B4016 and shifts the buttons out
 * through JPRead or, in VS games, VSUNIRead0 and VSUNIRead1. joy_readbit is the serial position
 * shared by the gamepad's read and strobe callbacks. InitializeInput needs GameInfo to be set
 * first, because the game type decides both the read handlers and the gamepad table.
 */
#include "veku/input/input.h"

#include <cstring>

#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/frontend/netplay.h"
#include "veku/input/devices.h"
#include "veku/loaders/fds.h"
#include "veku/loaders/vsuni.h"
#include "veku/movie/movie.h"
#include "veku/movie/movie_record.h"
#include "veku/state/state.h"

namespace {

// Bits of a pad byte.
constexpr uint8 kButtonStart = 0x08;

// The top two bits of a $4016/$4017 read are whatever was last on the data bus.
constexpr uint8 kOpenBusBits = 0xC0;

// Reads from the last strobe at which the NES four-player adapter answers 1 instead of a button:
// the 20th read of $4016 and the 19th of $4017 (counting from 0: 19 minus the port).
constexpr int kFourScoreSignatureRead = 19;

// Simple commands of the command layer and network play.
enum SimpleCommand : int {
  kCommandReset = 1,
  kCommandPower = 2,
  kCommandVsCoin = 7,
  kCommandVsFirstDip = 8,
  kCommandVsLastDip = 15,
  kCommandDiskInsert = 24,
  kCommandDiskSelect = 26,
};

// Indexed by port. Each counter stops at 8, from where ReadFami4 answers a constant 1 in bit 1
// until the next strobe.
uint8 F4ReadBit[2];  // read counters of the Famicom four-player adapter
uint8 microphone;    // the microphone's toggling bit

bool IsVsGame() { return GameInfo != nullptr && GameInfo->type == GIT_VSUNI; }

// ---- The gamepad

uint8 ReadGP(int w) {
  const uint8 b = joy_readbit[w];
  // Reads 0-7 take the port's own pad and 8-15 the pad two places on, so port 0 walks joy[0] and
  // then joy[2]. Read 10, for example, is bit 2 of the second pad.
  uint8 bit = b < 8 ? (joy[w] >> b) & 1 : (joy[w + 2] >> (b & 7)) & 1;
  if (b >= 16) bit = 0;
  uint8 ret;
  if (!FSAttached) {
    // Without the adapter the second pad's bit is dropped: positions from 8 up answer 1.
    ret = b >= 8 ? 1 : bit;
  } else {
    // With the adapter, positions from 16 up give 0 except the signature, which is 19 on port 0
    // and 18 on port 1.
    ret = b == kFourScoreSignatureRead - w ? 1 : bit;
  }
  // While vekuindbg is set the position stays put, so such a read does not use up a button the
  // game has yet to fetch.
  if (!vekuindbg) ++joy_readbit[w];
  return ret;
}

// The VS pad has no second pad behind it and ignores FSAttached. Its position stops at 8 instead
// of wrapping, so reads past the eighth keep answering 1 until a strobe.
uint8 ReadGPVS(int w) {
  const uint8 b = joy_readbit[w];
  if (b >= 8) return 1;
  if (!vekuindbg) ++joy_readbit[w];
  return (joy[w] >> b) & 1;
}

void StrobeGP(int w) { joy_readbit[w] = 0; }

// The front end's word: byte 0 pad 1, byte 1 pad 2, bytes 2-3 pads 3-4.
void UpdateGP(int w, void* data, int /*arg*/) {
  uint32 word;
  std::memcpy(&word, data, sizeof word);
  // Each port takes only its own two bytes: from 0x04030201, port 0 stores 1 and 3 in joy[0] and
  // joy[2], port 1 stores 2 and 4 in joy[1] and joy[3].
  if (w == 0) {
    joy[0] = static_cast<uint8>(word);
    joy[2] = static_cast<uint8>(word >> 16);
  } else {
    joy[1] = static_cast<uint8>(word >> 8);
    joy[3] = static_cast<uint8>(word >> 24);
  }
}

void LogGP(int w, MovieRecord* mr) {
  mr->pads[w] = joy[w];
  mr->pads[w + 2] = joy[w + 2];
}

void LoadGP(int w, MovieRecord* mr) {
  joy[w] = mr->pads[w];
  // LogGP records pads 3 and 4 regardless, but they are taken back only with the adapter attached;
  // otherwise joy[w + 2] keeps its value.
  if (FSAttached) joy[w + 2] = mr->pads[w + 2];
}

INPUTC GPC = {ReadGP, nullptr, StrobeGP, UpdateGP, nullptr, nullptr, LogGP, LoadGP};
INPUTC GPCVS = {ReadGPVS, nullptr, StrobeGP, UpdateGP, nullptr, nullptr, LogGP, LoadGP};

// ---- The Famicom four-player adapter: pads 3 and 4 in bit 1 of the expansion reads

uint8 ReadFami4(int w, uint8 ret) {
  const uint8 b = F4ReadBit[w];
  // Only bit 0 of the port device's byte survives; bit 1 is the adapter's own serial line.
  if (b > 7) return (ret & 1) | 2;
  ++F4ReadBit[w];
  return static_cast<uint8>((ret & 1) | (((joy[w + 2] >> b) & 1) << 1));
}

void StrobeFami4() { F4ReadBit[0] = F4ReadBit[1] = 0; }

INPUTCFC FAMI4C = {ReadFami4, nullptr, StrobeFami4, nullptr, nullptr, nullptr, nullptr, nullptr};

// ---- Empty ports

INPUTC DummyJPort = {};
// With every slot null, an empty port needs no special case: the callers test each slot before
// calling it.
INPUTCFC DummyPortFC = {};

// ---- CPU handlers

uint8 JPRead(uint32 A) {
  lagFlag = 0;
  const int w = A & 1;
  uint8 ret = 0;
  if (joyports[w].driver->Read) ret = joyports[w].driver->Read(w);
  // The read that has just delivered pad 2's Start: that button is the microphone now.
  if (replaceP2StartWithMicrophone && w == 1 && joy_readbit[1] == 4) ret &= ~1;
  // The expansion device runs after the port device and receives its byte, so it can add bits or
  // replace the result.
  if (portFC.driver && portFC.driver->Read) ret = portFC.driver->Read(w, ret);
  if (replaceP2StartWithMicrophone) {
    // While Start is held the bit flips on every read of either port, giving 4, 0, 4 and so on;
    // releasing it clears the bit, so the next press begins with 4 again.
    if (joy[1] & kButtonStart) {
      microphone = !microphone;
      if (microphone) ret |= 4;
    } else {
      microphone = 0;
    }
  }
  return ret | (X.dataBus & kOpenBusBits);
}

void B4016(uint32 /*A*/, uint8 V) {
  if (portFC.driver && portFC.driver->Write) portFC.driver->Write(V & 7);
  for (const ControllerPort& port : joyports) {
    if (port.driver->Write) port.driver->Write(V & 1);
  }
  // Devices are strobed only on the 1-to-0 edge: writing 1 and then 0 strobes once, and a further
  // 0 does nothing. The Write callbacks above have already run by then, so a device with both sees
  // the value before the strobe.
  if ((LastStrobe & 1) && !(V & 1)) {
    for (const ControllerPort& port : joyports) {
      if (port.driver->Strobe) port.driver->Strobe(port.index);
    }
    if (portFC.driver && portFC.driver->Strobe) portFC.driver->Strobe();
  }
  LastStrobe = V & 1;
}

// VS UniSystem: bit 0 the pad, then the coin slot and the DIP switches; no open-bus bits.
uint8 VSUNIRead0(uint32 /*A*/) {
  lagFlag = 0;
  uint8 ret = 0;
  if (joyports[0].driver->Read) ret = joyports[0].driver->Read(0) & 1;
  // Switches 0 and 1 land in bits 3 and 4 here, while VSUNIRead1 returns the other six in place.
  // With vsdip at 0x81, this read contributes 0x08 and the other 0x80.
  ret |= (vsdip & 3) << 3;
  if (coinon) ret |= 4;
  return ret;
}

uint8 VSUNIRead1(uint32 /*A*/) {
  lagFlag = 0;
  uint8 ret = 0;
  if (joyports[1].driver->Read) ret = joyports[1].driver->Read(1) & 1;
  return ret | (vsdip & 0xFC);
}

// ---- Device selection

void SetInputStuff(int w) {
  INPUTC*& driver = joyports[w].driver;
  switch (joyports[w].type) {
    case SI_NONE:
      driver = &DummyJPort;
      break;
    case SI_GAMEPAD:
      driver = IsVsGame() ? &GPCVS : &GPC;
      break;
    case SI_ZAPPER:
      driver = VEKU_InitZapper(w);
      break;
    case SI_POWERPADA:
      driver = VEKU_InitPowerpadA(w);
      break;
    case SI_POWERPADB:
      driver = VEKU_InitPowerpadB(w);
      break;
    case SI_ARKANOID:
      driver = VEKU_InitArkanoid(w);
      break;
    default:
      break;  // an unknown type keeps the device in place
  }
}

void SetInputStuffFC() {
  INPUTCFC*& driver = portFC.driver;
  switch (portFC.type) {
    case SIFC_NONE:
      driver = &DummyPortFC;
      break;
    case SIFC_ARKANOID:
      driver = VEKU_InitArkanoidFC();
      break;
    case SIFC_SHADOW:
      driver = VEKU_InitSpaceShadow();
      break;
    case SIFC_4PLAYER:
      driver = &FAMI4C;
      // Selection can happen between strobes, so the adapter starts from the first button rather
      // than from an old position.
      F4ReadBit[0] = F4ReadBit[1] = 0;
      break;
    case SIFC_FKB:
      driver = VEKU_InitFKB();
      break;
    case SIFC_SUBORKB:
      driver = VEKU_InitSuborKB();
      break;
    case SIFC_HYPERSHOT:
      driver = VEKU_InitHS();
      break;
    case SIFC_MAHJONG:
      driver = VEKU_InitMahjong();
      break;
    case SIFC_QUIZKING:
      driver = VEKU_InitQuizKing();
      break;
    case SIFC_FTRAINERA:
      driver = VEKU_InitFamilyTrainerA();
      break;
    case SIFC_FTRAINERB:
      driver = VEKU_InitFamilyTrainerB();
      break;
    case SIFC_OEKAKIDS:
      driver = VEKU_InitOekaKids();
      break;
    case SIFC_BWORLD:
      driver = VEKU_InitBarcodeWorld();
      break;
    case SIFC_TOPRIDER:
      driver = VEKU_InitTopRider();
      break;
    default:
      break;
  }
}

}  // namespace

// The ports start on the empty table, so their driver can be used without a null test. portFC
// starts with a null driver, which is why its users test it first.
ControllerPort joyports[2] = {{0, 0, SI_NONE, nullptr, &DummyJPort},
                              {1, 0, SI_NONE, nullptr, &DummyJPort}};
ExpansionPort portFC = {0, SIFC_NONE, nullptr, nullptr};

uint8 joy[4];
uint8 joy_readbit[2];
uint8 LastStrobe;
bool FSAttached = false;
uint8 replaceP2StartWithMicrophone = 0;
uint8 lagFlag;
int32 lagCounter;

// The zapper rows hold each port's trigger countdown. All rows are byte copies.
SFORMAT VEKUCTRL_STATEINFO[] = {
    StateBytes("JYRB", joy_readbit, sizeof joy_readbit),
    StateBytes("JOYS", joy, sizeof joy),
    StateBytes("LSTS", &LastStrobe, 1),
    StateBytes("ZBG0", &ZD[0].triggerCountdown, 1),
    StateBytes("ZBG1", &ZD[1].triggerCountdown, 1),
    StateBytes("LAGF", &lagFlag, 1),
    StateBytes("LAGC", &lagCounter, 4),
    StateBytes("FRAM", &currFrameCounter, 4),
    {},
};

void InitializeInput() {
  std::memset(joy_readbit, 0, sizeof joy_readbit);
  std::memset(joy, 0, sizeof joy);
  LastStrobe = 0;
  if (IsVsGame()) {
    SetReadHandler(0x4016, 0x4016, VSUNIRead0);
    SetReadHandler(0x4017, 0x4017, VSUNIRead1);
  } else {
    SetReadHandler(0x4016, 0x4017, JPRead);
  }
  SetWriteHandler(0x4016, 0x4016, B4016);
  // The port types outlive a power-on, so this plugs the chosen devices in afresh, with the
  // gamepad table that fits the game now loaded.
  SetInputStuff(0);
  SetInputStuff(1);
  SetInputStuffFC();
}

void VEKU_UpdateInput() {
  // During playback the devices must not overwrite joy with live input; the movie hook below still
  // runs.
  if (!VEKUMOV_Mode(MOVIE_PLAYING)) {
    for (const ControllerPort& port : joyports) {
      if (port.driver->Update) port.driver->Update(port.index, port.ptr, port.attrib);
    }
    if (portFC.driver && portFC.driver->Update) portFC.driver->Update(portFC.ptr, portFC.attrib);
  }
  if (IsVsGame() && coinon) --coinon;
  if (VEKUnetplay) NetplayUpdate(joy);
  VEKUMOV_AddInputState();
  // The swap comes last, so network play and the movie hook both work on the pads in their
  // unswapped order.
  if (IsVsGame()) VEKU_VSUniSwap(&joy[0], &joy[1]);
}

void InputScanlineHook(uint8* bg, uint8* spr, uint32 linets, int final) {
  for (const ControllerPort& port : joyports) {
    if (port.driver->SLHook) port.driver->SLHook(port.index, bg, spr, linets, final);
  }
  if (portFC.driver && portFC.driver->SLHook) portFC.driver->SLHook(bg, spr, linets, final);
}

bool InputScanlineHookWanted() {
  for (const ControllerPort& port : joyports) {
    if (port.driver->SLHook) return true;
  }
  return portFC.driver && portFC.driver->SLHook;
}

void VEKU_DrawInput(uint8* buf) {
  for (const ControllerPort& port : joyports) {
    if (port.driver->Draw) port.driver->Draw(port.index, buf, port.attrib);
  }
  if (portFC.driver && portFC.driver->Draw) portFC.driver->Draw(buf, portFC.attrib);
}

uint8 VEKU_GetJoyJoy() { return joy[0] | joy[1] | joy[2] | joy[3]; }

void LagCounterReset() { lagCounter = 0; }

void VEKUI_SetInput(int port, ESI type, void* ptr, int attrib) {
  // A port outside 0-1 is ignored. The type has to be stored before SetInputStuff, which reads it
  // from joyports.
  if (port < 0 || port > 1) return;
  joyports[port].attrib = attrib;
  joyports[port].type = type;
  joyports[port].ptr = ptr;
  SetInputStuff(port);
}

void VEKUI_SetInputFC(ESIFC type, void* ptr, int attrib) {
  portFC.attrib = attrib;
  portFC.type = type;
  portFC.ptr = ptr;
  SetInputStuffFC();
}

void VEKUI_SetInputFourscore(bool attachFourscore) { FSAttached = attachFourscore; }
bool VEKUI_GetInputFourscore() { return FSAttached; }
bool VEKUI_GetInputMicrophone() { return replaceP2StartWithMicrophone != 0; }

void VEKU_DoSimpleCommand(int cmd) {
  switch (cmd) {
    case kCommandReset:
      ResetNES();
      break;
    case kCommandPower:
      PowerNES();
      break;
    case kCommandVsCoin:
      VEKU_VSUniCoin();
      break;
    case kCommandDiskInsert:
      VEKU_FDSInsert();
      break;
    case kCommandDiskSelect:
      VEKU_FDSSelect();
      break;
    default:
      // Commands 8-15 map to switches 0-7, so command 10 toggles switch 2. Any other unlisted
      // number does nothing.
      if (cmd >= kCommandVsFirstDip && cmd <= kCommandVsLastDip) {
        VEKU_VSUniToggleDIP(cmd - kCommandVsFirstDip);
      }
      break;
  }
}

/*
 * Turns key states into calls. The dispatch walks the table, compares each key with the state it
 * kept from the previous pass and calls the row's function on a change. Rows that share a function
 * are told apart by execcmd, which is set before the call, so the ids in the table and the
 * constants here must agree. Machine commands go on through VEKU_QSimpleCommand, which sends, runs
 * or records a code. The power, reset and disk wrappers first ask whether the action is allowed
 * and show a message; coin and DIP switches pass their code straight on.
 */
#include "veku/frontend/commands.h"

#include "veku/console/veku.h"
#include "veku/drivers/driver.h"
#include "veku/frontend/netplay.h"
#include "veku/frontend/snapshot.h"
#include "veku/input/input.h"
#include "veku/movie/movie.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"
#include "veku/state/state_file.h"

bool lagCounterDisplay = false;

namespace {

// Written before each row is tested and not cleared afterwards: when a pass is over it holds the
// last row's id, 117. A handler that reads it gives the right result only when called from that
// loop.
int execcmd = 0;  // the id of the row whose functions run now

// Machine command codes.
constexpr int kCmdReset = 1;
constexpr int kCmdPower = 2;
constexpr int kCmdCoin = 7;
// Switch n is code 8 + n, so n has to stay below 16: 8 + 16 would be 24, the code for inserting a
// disk. The ten DIP rows of the table reach code 17.
constexpr int kCmdFirstDip = 8;
constexpr int kCmdDiskInsert = 24;
constexpr int kCmdDiskSide = 26;

// User actions of VEKU_IsValidUI.
constexpr int kActionPower = 14;
constexpr int kActionReset = 15;
constexpr int kActionDiskInsert = 17;
constexpr int kActionDiskSide = 18;

// Command ids the shared handlers tell apart.
constexpr int kIdSlowest = 7;
// Handlers get a slot, switch or preset number by subtracting the first id of its block. Each
// block must therefore keep consecutive ids in that order; renumbering a single row would make it
// act on another number.
constexpr int kIdFirstSelectSlot = 14;
constexpr int kIdNextSlot = 24;
constexpr int kIdPreviousSlot = 25;
constexpr int kIdFirstSaveSlot = 28;
constexpr int kIdFirstLoadSlot = 40;
constexpr int kIdVolumeUp = 60;
constexpr int kIdVolumeDown = 61;
constexpr int kIdFirstDip = 68;
constexpr int kIdFirstPreset = 80;
constexpr int kSlots = 10;

bool InEditor() { return VEKUMOV_Mode(MOVIE_EDITOR); }

// Ids 7 to 11 become 0 to 4, from slowest to fastest; Normal Speed, id 9, is passed as 2.
void CommandEmulationSpeed() { VEKUD_SetEmulationSpeed(execcmd - kIdSlowest); }

// Ids 14 to 23 name a slot directly, so id 17 selects slot 3; ids 24 and 25 step forwards and
// backwards. The rows carry the editor flag and pass the dispatch, so it is the test here that
// keeps slot selection out of the editor.
void CommandSelectSaveSlot() {
  if (InEditor()) return;
  if (execcmd >= kIdFirstSelectSlot && execcmd < kIdFirstSelectSlot + kSlots) {
    VEKUI_SelectState(execcmd - kIdFirstSelectSlot, 1);
  } else if (execcmd == kIdNextSlot) {
    VEKUI_SelectStateNext(1);
  } else if (execcmd == kIdPreviousSlot) {
    VEKUI_SelectStateNext(-1);
  }
}

// Saves or loads a numbered slot and then selects the slot that was current before again.
template <void (*action)(const char*)>
void WithSlot(int first_id) {
  // With first_id 28, id 31 acts on slot 3. Ids 26 and 38, the rows without a slot number, lie
  // outside their blocks and run the action with the selection left alone.
  if (InEditor()) return;
  if (execcmd >= first_id && execcmd < first_id + kSlots) {
    const int previous = CurrentState;
    // The action is given a null name and no slot number, so the slot has to be selected before it
    // runs. The old slot must be noted before this call, or there would be nothing to go back to.
    VEKUI_SelectState(execcmd - first_id, 0);
    action(nullptr);
    VEKUI_SelectState(previous, 0);
  } else {
    action(nullptr);
  }
}

void CommandStateSave() { WithSlot<VEKUI_SaveState>(kIdFirstSaveSlot); }
void CommandStateLoad() { WithSlot<VEKUI_LoadState>(kIdFirstLoadSlot); }

// Id 60 gives 1, id 61 gives -1, and id 62, the normal volume, gives 0.
void CommandSoundAdjust() {
  VEKUD_SoundVolumeAdjust(execcmd == kIdVolumeUp ? 1 : execcmd == kIdVolumeDown ? -1 : 0);
}

// Id 70 is switch 2 and leaves as machine command 10. GameInfo is tested before its type is read,
// so the key does nothing while the pointer is null or the game is of another type.
void CommandToggleDip() {
  if (GameInfo && GameInfo->type == GIT_VSUNI) VEKUI_VSUniToggleDIP(execcmd - kIdFirstDip);
}

void CommandUsePreset() { VEKUI_UseInputPreset(execcmd - kIdFirstPreset); }

void ViewSlots() { VEKUI_SelectState(CurrentState, 1); }

// The setter takes both planes at once, so the present values are fetched first and only one is
// flipped; the sprite plane goes back as it was.
void BackgroundDisplayToggle() {
  bool sprites = false, background = false;
  VEKUI_GetRenderPlanes(sprites, background);
  VEKUI_SetRenderPlanes(sprites, !background);
}

void ObjectDisplayToggle() {
  bool sprites = false, background = false;
  VEKUI_GetRenderPlanes(sprites, background);
  VEKUI_SetRenderPlanes(!sprites, background);
}

void LagCounterToggle() { lagCounterDisplay = !lagCounterDisplay; }
void FA_SkipLag() { frameAdvanceLagSkip = !frameAdvanceLagSkip; }

// The flag is flipped before the message is chosen, so the text names the new state.
void MovieSubtitleToggle() {
  movieSubtitles = !movieSubtitles;
  VEKU_DispMessage(movieSubtitles ? "Movie subtitles on" : "Movie subtitles off", 0);
}

// With neither flag set the key has no effect.
void UndoRedoSavestate() {
  if (undoSS || redoSS) SwapSaveState();
}

// Tool windows: a driver with windows binds its own.
void ToolWindow() {}

using Fn = void (*)();

// Every row starts with its key up. The array's size is fixed by kCommandRows, 117 for ids 0 to
// 117 without 58, so a new row needs that constant raised too; a constant too large would leave
// zeroed rows with a null name at the end.
constexpr EmuCommand Row(int id, int type, Fn press, const char* name, int flags,
                         Fn release = nullptr) {
  return {id, type, press, release, 0, name, flags};
}

// These are positions in VEKUI_CommandTypeNames, so numbers and names must change together: kVs,
// 7, picks "VS Sys".
constexpr int kMisc = 0, kSpeed = 1, kState = 2, kMovie = 3, kSound = 4, kAvi = 5, kDisk = 6,
              kVs = 7, kTools = 8, kEditor = 9;
// The dispatch passes over rows with 0 here while the editor is active: Fastest Speed, id 11, is
// one of them, while ids 7 to 10 keep working.
constexpr int E = kCommandInEditor;

}  // namespace

const std::array<const char*, 10> VEKUI_CommandTypeNames = {
    "Misc.", "Speed", "State", "Movie", "Sound", "AVI", "FDS", "VS Sys", "Tools", "Movie Editor"};

// Front ends list the commands in this order. Id 58 has no row, and ids 109 and 111 stand out of
// numeric order beside the commands they belong with.
std::array<EmuCommand, kCommandRows> VEKUI_CommandTable = {{
    Row(0, kMisc, VEKUI_PowerNES, "Power", E),
    Row(1, kMisc, VEKUI_ResetNES, "Reset", E),
    Row(2, kMisc, VEKUI_ToggleEmulationPause, "Pause", E),
    Row(3, kMisc, VEKUI_FrameAdvance, "Frame Advance", E, VEKUI_FrameAdvanceEnd),
    Row(4, kMisc, VEKUI_SaveSnapshot, "Screenshot", E),
    Row(5, kMisc, VEKUD_HideMenuToggle, "Hide Menu Toggle", 0),
    Row(6, kMisc, VEKUI_DoExit, "Exit", E),
    Row(7, kSpeed, CommandEmulationSpeed, "Slowest Speed", E),
    Row(8, kSpeed, CommandEmulationSpeed, "Speed Down", E),
    Row(9, kSpeed, CommandEmulationSpeed, "Normal Speed", E),
    Row(10, kSpeed, CommandEmulationSpeed, "Speed Up", E),
    Row(11, kSpeed, CommandEmulationSpeed, "Fastest Speed", 0),
    Row(12, kSpeed, VEKUD_TurboOn, "Turbo", E, VEKUD_TurboOff),
    Row(13, kSpeed, VEKUD_TurboToggle, "Turbo Toggle", E),
    Row(14, kState, CommandSelectSaveSlot, "Savestate Slot 0", E),
    Row(15, kState, CommandSelectSaveSlot, "Savestate Slot 1", E),
    Row(16, kState, CommandSelectSaveSlot, "Savestate Slot 2", E),
    Row(17, kState, CommandSelectSaveSlot, "Savestate Slot 3", E),
    Row(18, kState, CommandSelectSaveSlot, "Savestate Slot 4", E),
    Row(19, kState, CommandSelectSaveSlot, "Savestate Slot 5", E),
    Row(20, kState, CommandSelectSaveSlot, "Savestate Slot 6", E),
    Row(21, kState, CommandSelectSaveSlot, "Savestate Slot 7", E),
    Row(22, kState, CommandSelectSaveSlot, "Savestate Slot 8", E),
    Row(23, kState, CommandSelectSaveSlot, "Savestate Slot 9", E),
    Row(24, kState, CommandSelectSaveSlot, "Next Savestate Slot", E),
    Row(25, kState, CommandSelectSaveSlot, "Previous Savestate Slot", E),
    Row(26, kState, CommandStateSave, "Save State", E),
    Row(27, kState, VEKUD_SaveStateAs, "Save State As...", 0),
    Row(28, kState, CommandStateSave, "Save State to Slot 0", E),
    Row(29, kState, CommandStateSave, "Save State to Slot 1", E),
    Row(30, kState, CommandStateSave, "Save State to Slot 2", E),
    Row(31, kState, CommandStateSave, "Save State to Slot 3", E),
    Row(32, kState, CommandStateSave, "Save State to Slot 4", E),
    Row(33, kState, CommandStateSave, "Save State to Slot 5", E),
    Row(34, kState, CommandStateSave, "Save State to Slot 6", E),
    Row(35, kState, CommandStateSave, "Save State to Slot 7", E),
    Row(36, kState, CommandStateSave, "Save State to Slot 8", E),
    Row(37, kState, CommandStateSave, "Save State to Slot 9", E),
    Row(38, kState, CommandStateLoad, "Load State", E),
    Row(39, kState, VEKUD_LoadStateFrom, "Load State From...", 0),
    Row(40, kState, CommandStateLoad, "Load State from Slot 0", E),
    Row(41, kState, CommandStateLoad, "Load State from Slot 1", E),
    Row(42, kState, CommandStateLoad, "Load State from Slot 2", E),
    Row(43, kState, CommandStateLoad, "Load State from Slot 3", E),
    Row(44, kState, CommandStateLoad, "Load State from Slot 4", E),
    Row(45, kState, CommandStateLoad, "Load State from Slot 5", E),
    Row(46, kState, CommandStateLoad, "Load State from Slot 6", E),
    Row(47, kState, CommandStateLoad, "Load State from Slot 7", E),
    Row(48, kState, CommandStateLoad, "Load State from Slot 8", E),
    Row(49, kState, CommandStateLoad, "Load State from Slot 9", E),
    Row(50, kMovie, VEKUD_MovieRecordTo, "Record Movie To...", 0),
    Row(51, kMovie, VEKUD_MovieReplayFrom, "Play Movie From...", 0),
    Row(52, kMovie, VEKUI_MoviePlayFromBeginning, "Play Movie From Beginning", E),
    Row(53, kMovie, VEKUI_StopMovie, "Stop Movie", 0),
    Row(54, kMovie, VEKUI_MovieToggleReadOnly, "Toggle Read-Only", E),
    Row(55, kMovie, VEKUI_MovieToggleFrameDisplay, "Toggle Frame Display", E),
    Row(56, kMisc, VEKUI_ToggleInputDisplay, "Toggle Input Display", E),
    Row(57, kMisc, VEKUD_ToggleStatusIcon, "Toggle Status Icon", E),
    Row(59, kSound, VEKUD_SoundToggle, "Sound Mute Toggle", E),
    Row(60, kSound, CommandSoundAdjust, "Sound Volume Up", E),
    Row(61, kSound, CommandSoundAdjust, "Sound Volume Down", E),
    Row(62, kSound, CommandSoundAdjust, "Sound Volume Normal", E),
    Row(63, kAvi, VEKUD_AviRecordTo, "Record AVI As...", E),
    Row(64, kAvi, VEKUD_AviStop, "Stop AVI", E),
    Row(65, kDisk, VEKUI_FDSInsert, "Eject or Insert FDS Disk", E),
    Row(66, kDisk, VEKUI_FDSSelect, "Switch FDS Disk Side", E),
    Row(67, kVs, VEKUI_VSUniCoin, "Insert Coin", 0),
    Row(68, kVs, CommandToggleDip, "Toggle Dipswitch 0", 0),
    Row(69, kVs, CommandToggleDip, "Toggle Dipswitch 1", 0),
    Row(70, kVs, CommandToggleDip, "Toggle Dipswitch 2", 0),
    Row(71, kVs, CommandToggleDip, "Toggle Dipswitch 3", 0),
    Row(72, kVs, CommandToggleDip, "Toggle Dipswitch 4", 0),
    Row(73, kVs, CommandToggleDip, "Toggle Dipswitch 5", 0),
    Row(74, kVs, CommandToggleDip, "Toggle Dipswitch 6", 0),
    Row(75, kVs, CommandToggleDip, "Toggle Dipswitch 7", 0),
    Row(76, kVs, CommandToggleDip, "Toggle Dipswitch 8", 0),
    Row(77, kVs, CommandToggleDip, "Toggle Dipswitch 9", 0),
    Row(78, kMisc, VEKUI_Autosave, "Load Last Auto-save", 0),
    Row(79, kMisc, ViewSlots, "View save slots", 0),
    Row(80, kMisc, CommandUsePreset, "Use Input Preset 1", E),
    Row(81, kMisc, CommandUsePreset, "Use Input Preset 2", E),
    Row(82, kMisc, CommandUsePreset, "Use Input Preset 3", E),
    Row(83, kMisc, BackgroundDisplayToggle, "Toggle Background Display", E),
    Row(84, kMisc, ObjectDisplayToggle, "Toggle Object Display", E),
    Row(85, kMisc, LagCounterToggle, "Lag Counter Toggle", E),
    Row(86, kTools, ToolWindow, "Open Movie Editor", E),
    Row(87, kTools, ToolWindow, "Open Memory Watch", E),
    Row(88, kTools, ToolWindow, "Open Cheats", E),
    Row(89, kTools, ToolWindow, "Open Debugger", E),
    Row(90, kTools, ToolWindow, "Open Hex Editor", E),
    Row(91, kTools, ToolWindow, "Open PPU Viewer", E),
    Row(109, kTools, ToolWindow, "Open Name Table Viewer", E),
    Row(92, kTools, ToolWindow, "Open Trace Logger", E),
    Row(93, kTools, ToolWindow, "Open Code/Data Logger", E),
    Row(94, kMisc, FA_SkipLag, "Frame Adv.-Skip Lag", E),
    Row(95, kTools, ToolWindow, "Open ROM", 0),
    Row(96, kTools, ToolWindow, "Close ROM", 0),
    Row(97, kTools, ToolWindow, "Reload ROM or Movie Editor Project", E),
    Row(98, kMisc, MovieSubtitleToggle, "Toggle Movie Subtitles", E),
    Row(99, kMisc, UndoRedoSavestate, "Undo/Redo Savestate", 0),
    Row(100, kMisc, ToolWindow, "Toggle Fullscreen", 0),
    Row(101, kTools, ToolWindow, "Open Ram Watch", E),
    Row(102, kTools, ToolWindow, "Open Ram Search", E),
    Row(103, kTools, ToolWindow, "Ram Search - Less Than", 0),
    Row(104, kTools, ToolWindow, "Ram Search - Greater Than", 0),
    Row(105, kTools, ToolWindow, "Ram Search - Less Than or Equal", 0),
    Row(106, kTools, ToolWindow, "Ram Search - Greater Than or Equal", 0),
    Row(107, kTools, ToolWindow, "Ram Search - Equal", 0),
    Row(108, kTools, ToolWindow, "Ram Search - Not Equal", 0),
    Row(111, kMisc, VEKUI_MovieToggleRerecordDisplay, "Toggle Rerecord Display", E),
    Row(110, kEditor, ToolWindow, "Frame Rewind", E, ToolWindow),
    Row(112, kEditor, ToolWindow, "Restore Playback", E),
    Row(113, kEditor, ToolWindow, "Cancel Seeking", E),
    Row(114, kEditor, ToolWindow, "Switch Auto-restore last position", E),
    Row(115, kEditor, ToolWindow, "Switch current Multitracking mode", E),
    Row(116, kEditor, ToolWindow, "Run Manual Lua function", E),
    Row(117, kMisc, VEKUI_ToggleShowFPS, "Toggle FPS Display", E),
}};

// A press runs when the key is down now and was up before, a release in the opposite case; a key
// that stays down runs nothing more. Rows are taken in table order, so of several keys pressed in
// one frame Power goes first. Without a test function the pass is skipped and the kept key states
// don't change.
void VEKUI_HandleEmuCommands(int (*test)(int cmd)) {
  if (!test) return;
  // Read once for the whole pass, so a command that changes the movie mode affects the filtering
  // of later rows only from the next pass on.
  const bool editor = InEditor();
  for (EmuCommand& row : VEKUI_CommandTable) {
    execcmd = row.cmd;
    const int now = test(row.cmd) ? 1 : 0;
    if (!editor || (row.flags & kCommandInEditor)) {
      if (now && !row.held && row.on_press) {
        row.on_press();
      } else if (!now && row.held && row.on_release) {
        row.on_release();
      }
    }
    // Stored for skipped rows as well. A key that is already down when the editor mode ends counts
    // as held, so it has to go up and down again before its command runs.
    row.held = now;
  }
}

// In network play the command is only sent, and nothing is run or recorded by this call. Otherwise
// the movie mode decides: a recording runs the command and then adds it to the movie, the editor
// adds it without running it, and any other mode just runs it.
void VEKU_QSimpleCommand(int cmd) {
  if (VEKUnetplay) {
    // The code travels as one byte, so command codes must stay within 0 to 255.
    VEKUNET_SendCommand(static_cast<uint8>(cmd), 0);
    return;
  }
  if (!InEditor()) VEKU_DoSimpleCommand(cmd);
  if (VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_EDITOR)) VEKUMOV_AddCommand(cmd);
}

// A refused action ends before the message, so the screen doesn't announce a switch that isn't
// made. The counter is reset in network play too, although the command has only been sent by then.
void VEKUI_PowerNES() {
  if (!VEKU_IsValidUI(kActionPower)) return;
  VEKU_DispMessage("Command: Power switch", 0);
  VEKU_QSimpleCommand(kCmdPower);
  ResetFrameCounter();
}

void VEKUI_ResetNES() {
  if (!VEKU_IsValidUI(kActionReset)) return;
  VEKU_DispMessage("Command: Soft reset", 0);
  VEKU_QSimpleCommand(kCmdReset);
  ResetFrameCounter();
}

void VEKUI_FDSInsert() {
  if (!VEKU_IsValidUI(kActionDiskInsert)) return;
  VEKU_DispMessage("Command: Insert/Eject disk", 0);
  VEKU_QSimpleCommand(kCmdDiskInsert);
}

void VEKUI_FDSSelect() {
  if (!VEKU_IsValidUI(kActionDiskSide)) return;
  VEKU_DispMessage("Command: Switch disk side", 0);
  VEKU_QSimpleCommand(kCmdDiskSide);
}

void VEKUI_VSUniCoin() { VEKU_QSimpleCommand(kCmdCoin); }
void VEKUI_VSUniToggleDIP(int n) { VEKU_QSimpleCommand(kCmdFirstDip + n); }
void VEKUI_DoExit() {}

// While a movie is open, power and reset leave the count as it is and the numbering runs on
// through them.
void ResetFrameCounter() {
  if (VEKUMOV_Mode(MOVIE_INACTIVE)) currFrameCounter = 0;
}

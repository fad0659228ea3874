// The hotkey command layer: one table of every command a front end can bind to a key, a
// per-frame dispatch that runs a command on its key's edges, and the user-interface wrappers of
// the machine commands, which go through one queue so that network play and movies see them.
#ifndef VEKU_FRONTEND_COMMANDS_H_
#define VEKU_FRONTEND_COMMANDS_H_

#include <array>

#include "veku/types.h"

// One row of the command table.
struct EmuCommand {
  int cmd;               // the command's id
  int type;              // index into VEKUI_CommandTypeNames
  void (*on_press)();    // on the frame the key goes down; may be null
  void (*on_release)();  // on the frame it goes up; may be null
  int held;              // the key as seen by the previous dispatch: 0 up, 1 down
  const char* name;
  int flags;  // kCommandInEditor or 0
};

// The command also acts while the movie system is driven by an editor.
inline constexpr int kCommandInEditor = 1;

inline constexpr int kCommandRows = 117;
extern std::array<EmuCommand, kCommandRows> VEKUI_CommandTable;
extern const std::array<const char*, 10> VEKUI_CommandTypeNames;

// The movie display's lag counter is shown.
extern bool lagCounterDisplay;

// Once per frame: test(id) is 1 while the command's key is down.
void VEKUI_HandleEmuCommands(int (*test)(int cmd));

// Machine commands: 1 reset, 2 power, 7 coin, 8 + n toggle DIP switch n, 24 eject or insert
// the disk, 26 next disk side. Sent to the server during network play, otherwise carried out
// at once and recorded into a movie being recorded.
void VEKU_QSimpleCommand(int cmd);

void VEKUI_PowerNES();
void VEKUI_ResetNES();
void VEKUI_FDSInsert();
void VEKUI_FDSSelect();
void VEKUI_VSUniCoin();
void VEKUI_VSUniToggleDIP(int n);
void VEKUI_DoExit();
// Back to frame 0 while no movie is open.
void ResetFrameCounter();

#endif  // VEKU_FRONTEND_COMMANDS_H_

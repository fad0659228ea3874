// A text menu on standard input and output through which a user lists, adds, edits, toggles
// and deletes the loaded game's cheats and searches RAM for new ones, all through the cheat
// engine. The end of standard input leaves every menu.
#ifndef VEKU_DRIVERS_COMMON_CHEAT_MENU_H_
#define VEKU_DRIVERS_COMMON_CHEAT_MENU_H_

#include "veku/types.h"

// Runs the main menu until the user leaves it.
void DoConsoleCheatConfig();

// A numbered list shown 16 entries a page, from which the user may choose one entry's id.
void BeginListShow();
// Shows one entry; 1 to go on with the walk, 0 to stop it (the user stopped or chose).
int AddToList(const char* text, uint32 id);
// Asks at the end of a full page (ended 0: 1 shows a new page, 0 stops) or of the list (ended
// 1: result 0); a number chooses an entry of the page.
int ListChoice(int ended);
// Asks for a choice on the last page if it shows anything; the chosen id or -1.
int EndListShow();

#endif  // VEKU_DRIVERS_COMMON_CHEAT_MENU_H_

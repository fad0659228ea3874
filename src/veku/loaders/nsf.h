// The NSF music loader and player, second in the game loader's chain.
//
// A music file is a 128-byte header and 6502 code with its data, mapped in 4 KiB banks from its
// load address on. A small player program at $3800 calls the file's init routine for the chosen
// song and then its play routine once a frame from the NMI; one expansion sound chip named by the
// header plays beside the console's channels. The picture unit is cut off from the CPU.
#ifndef VEKU_LOADERS_NSF_H_
#define VEKU_LOADERS_NSF_H_

#include "veku/types.h"

struct VEKUFILE;

// 1 when the file is NSF music and was set up as the loaded game, else 0: silently when it is
// no music file, with a message on the error output when it is one that cannot be played.
int NSFLoad(const char* name, VEKUFILE* fp);
// The loaded music's answer to the game-interface commands: reset and power start the song
// again, close frees the data.
void NSFGI(int h);
// The player's step, called by the picture unit in place of the vertical-blank NMI request.
void DoNSFFrame();

// Front-end controls; nothing in the programs calls them. NSFChange moves the song by `amount`
// (clamped to the songs there are), asks for a restart and returns the new song.
int VEKUI_NSFChange(int amount);
// Copies the three texts (at most maxlen bytes each, as strncpy does); returns the song count.
int VEKUI_NSFGetInfo(uint8* name, uint8* artist, uint8* copyright, int maxlen);
void VEKUI_NSFSetVis(int mode);
// The player screen, for a driver that shows one: with the visualisation on (the setting above,
// 1 at load), clears the 256 x 240 frame and draws a trace of the last sound buffer, the three
// header texts and the song number; then the first pad's newly pressed button acts: right and
// left the next and previous song, up and down ten songs on and back, start the song again, A
// the next of three traces. Nothing in the programs calls it.
void DrawNSF(uint8* frame);
// The load, init and play addresses of the loaded file's header (0 without one).
void NSFGetAddresses(uint16* load, uint16* init, uint16* play);

#endif  // VEKU_LOADERS_NSF_H_

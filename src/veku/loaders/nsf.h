// The NSF music loader and player, second in the game loader's chain. Not built yet: no image is
// taken as NSF music, so the player's frame step is never reached.
#ifndef VEKU_LOADERS_NSF_H_
#define VEKU_LOADERS_NSF_H_

struct VEKUFILE;

// 1 when the file is NSF music and was set up as the loaded game, else 0 (nothing changed).
int NSFLoad(const char* name, VEKUFILE* fp);
// The player's step, called by the picture unit in place of the vertical-blank NMI request.
void DoNSFFrame();

#endif  // VEKU_LOADERS_NSF_H_

// The UNIF loader, third in the game loader's chain. Not built yet: no image is taken as UNIF.
#ifndef VEKU_LOADERS_UNIF_H_
#define VEKU_LOADERS_UNIF_H_

struct VEKUFILE;

// 1 when the file is a UNIF image whose board was initialised, else 0 (nothing changed).
int UNIFLoad(const char* name, VEKUFILE* fp);

#endif  // VEKU_LOADERS_UNIF_H_

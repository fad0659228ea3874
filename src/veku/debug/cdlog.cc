#include "veku/debug/cdlog.h"

int debug_loggingCD = 0;
uint8* cdloggerdata = nullptr;
int32 datacount = 0;
int32 undefinedcount = 0;
uint8* cdloggervdata = nullptr;
int32 rendercount = 0;
int32 vromreadcount = 0;
int32 undefinedvromcount = 0;

// Only the logger asks, and it cannot be started yet; the answer comes with it.
int GetPRGAddress(int /*A*/) { return -1; }

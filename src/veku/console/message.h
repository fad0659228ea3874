// The core's two message outlets. Both format into 2048 bytes and hand the text to the driver:
// VEKU_printf to standard output as it stands, VEKU_PrintError to standard error with a line end.
#ifndef VEKU_CONSOLE_MESSAGE_H_
#define VEKU_CONSOLE_MESSAGE_H_

#include "veku/types.h"

void VEKU_printf(const char* format, ...) VEKU_PRINTF_FORMAT(1, 2);
void VEKU_PrintError(const char* format, ...) VEKU_PRINTF_FORMAT(1, 2);

#endif  // VEKU_CONSOLE_MESSAGE_H_

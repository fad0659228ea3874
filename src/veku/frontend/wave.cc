#include "veku/frontend/wave.h"

void VEKU_WriteWaveData(int32* /*samples*/, int /*count*/) {}

// The devices that are not built yet. Each hands back a table without callbacks, so a port set
// to one of them reads 0 apart from the open-bus bits. A device that is built replaces its entry
// here with a file of its own.
#include "veku/input/devices.h"

namespace {

INPUTC absentPortDevice = {};
INPUTCFC absentExpansionDevice = {};

}  // namespace

ZAPPER ZD[2] = {};

INPUTC* VEKU_InitZapper(int /*w*/) { return &absentPortDevice; }
INPUTC* VEKU_InitPowerpadA(int /*w*/) { return &absentPortDevice; }
INPUTC* VEKU_InitPowerpadB(int /*w*/) { return &absentPortDevice; }
INPUTC* VEKU_InitArkanoid(int /*w*/) { return &absentPortDevice; }

INPUTCFC* VEKU_InitArkanoidFC() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitSpaceShadow() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitFKB() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitSuborKB() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitHS() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitMahjong() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitQuizKing() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitFamilyTrainerA() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitFamilyTrainerB() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitOekaKids() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitBarcodeWorld() { return &absentExpansionDevice; }
INPUTCFC* VEKU_InitTopRider() { return &absentExpansionDevice; }

// The board contract: what a cartridge board may use, and the init function of every board that
// the loaders' tables name. A board is its registers and one function that maps them; it includes
// this header (and its family's base) and nothing else of the core.
#ifndef VEKU_BOARDS_BOARD_H_
#define VEKU_BOARDS_BOARD_H_

#include <type_traits>

#include "veku/cart/cart.h"
#include "veku/cheats/cheat.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/loaders/game_database.h"
#include "veku/ppu/ppu.h"
#include "veku/state/state.h"
#include "veku/types.h"
#include "veku/utils/memory.h"

// What a simple board hands to InstallBoard. Every function may be null.
struct BoardSetup {
  void (*power)() = nullptr;  // installs the handlers and maps the power-on banks
  void (*reset)() = nullptr;  // a console reset; null keeps what the loader set
  void (*close)() = nullptr;  // frees what the board allocated itself
  void (*sync)() = nullptr;   // maps the banks from the registers; also runs after a state load
  SFORMAT* state = nullptr;   // the board's state table, registered whole after "WRAM"
  uint32 work_ram_kib = 0;    // work RAM as PRG chip 16, for $6000; the battery block if any
};

// Fills the record's functions, allocates and registers the work RAM (zeroed, state "WRAM", the
// battery block when the image has a battery), registers the state table and makes sync the
// state-restore hook. The work RAM is freed at close, after the board's own close.
void InstallBoard(CartInfo* info, const BoardSetup& setup);
// The work RAM that InstallBoard allocated, or null.
uint8* BoardWorkRam();

// The data-latch family: boards whose only register is one latched byte.
void NROM_Init(CartInfo* info);
void UNROM_Init(CartInfo* info);
void CNROM_Init(CartInfo* info);
void ANROM_Init(CartInfo* info);
void Mapper8_Init(CartInfo* info);
void Mapper11_Init(CartInfo* info);
void CPROM_Init(CartInfo* info);
void Mapper36_Init(CartInfo* info);
void Mapper38_Init(CartInfo* info);
void MHROM_Init(CartInfo* info);
void Mapper70_Init(CartInfo* info);
void Mapper78_Init(CartInfo* info);
void Mapper86_Init(CartInfo* info);
void Mapper87_Init(CartInfo* info);
void Mapper89_Init(CartInfo* info);
void SUNSOFT_UNROM_Init(CartInfo* info);
void Mapper94_Init(CartInfo* info);
void Mapper97_Init(CartInfo* info);
void Mapper101_Init(CartInfo* info);
void Mapper107_Init(CartInfo* info);
void Mapper113_Init(CartInfo* info);
void Mapper140_Init(CartInfo* info);
void Mapper144_Init(CartInfo* info);
void Mapper152_Init(CartInfo* info);
void Mapper180_Init(CartInfo* info);
void Mapper184_Init(CartInfo* info);
void Mapper203_Init(CartInfo* info);
void Mapper240_Init(CartInfo* info);
void Mapper241_Init(CartInfo* info);

// Only the UNIF table names these two members of the family.
void BMCA65AS_Init(CartInfo* info);
void BMC11160_Init(CartInfo* info);

// MMC1 boards that only the UNIF table names, and three that no table row selects.
void SAROM_Init(CartInfo* info);
void SBROM_Init(CartInfo* info);
void SCROM_Init(CartInfo* info);
void SEROM_Init(CartInfo* info);
void SGROM_Init(CartInfo* info);
void SKROM_Init(CartInfo* info);
void SLROM_Init(CartInfo* info);
void SL1ROM_Init(CartInfo* info);
void SNROM_Init(CartInfo* info);
void SOROM_Init(CartInfo* info);
void SL2ROM_Init(CartInfo* info);
void SFROM_Init(CartInfo* info);
void SHROM_Init(CartInfo* info);

// Boards that only the UNIF table names.
void UNLT230_Init(CartInfo* info);
void UNLVRC7_Init(CartInfo* info);
void Mapper190_Init(CartInfo* info);
void UNLOneBus_Init(CartInfo* info);

// Boards that no table row selects.
void Mapper116_Init(CartInfo* info);
void Mapper176_Init(CartInfo* info);

// MMC3 boards that only the UNIF table names, and one that no table row selects.
void TBROM_Init(CartInfo* info);
void TEROM_Init(CartInfo* info);
void TFROM_Init(CartInfo* info);
void TGROM_Init(CartInfo* info);
void TKROM_Init(CartInfo* info);
void TLROM_Init(CartInfo* info);
void TSROM_Init(CartInfo* info);
void TLSROM_Init(CartInfo* info);
void TQROM_Init(CartInfo* info);
void HKROM_Init(CartInfo* info);
void BMC411120C_Init(CartInfo* info);
void BMC830118C_Init(CartInfo* info);
void BMCT2271_Init(CartInfo* info);
void UNLSHeroes_Init(CartInfo* info);
void BMCFK23CA_Init(CartInfo* info);
void UNL8237A_Init(CartInfo* info);
void UNLA9711_Init(CartInfo* info);
void Super24_Init(CartInfo* info);
void UNLSL1632_Init(CartInfo* info);
void SA9602B_Init(CartInfo* info);
void UNLKOF97_Init(CartInfo* info);

// Address-latch boards that only the UNIF table names.
void UNLCC21_Init(CartInfo* info);
void UNL43272_Init(CartInfo* info);
void BMC190in1_Init(CartInfo* info);
void BMC810544CA1_Init(CartInfo* info);
void BMCNTD03_Init(CartInfo* info);
void BMCG146_Init(CartInfo* info);

// KS70xx and LH boards that only the UNIF table names.
void UNLKS7012_Init(CartInfo* info);
void UNLKS7013B_Init(CartInfo* info);
void UNLKS7017_Init(CartInfo* info);
void UNLKS7030_Init(CartInfo* info);
void UNLKS7031_Init(CartInfo* info);
void UNLKS7037_Init(CartInfo* info);
void LH10_Init(CartInfo* info);
void LH53_Init(CartInfo* info);

// Boards with CPU-cycle interrupt counters that only the UNIF table names.
void UNL3DBlock_Init(CartInfo* info);
void UNLSMB2J_Init(CartInfo* info);
void UNLCITYFIGHT_Init(CartInfo* info);
void UNLYOKO_Init(CartInfo* info);

// A board with a scanline interrupt counter that only the UNIF table names.
void UNLTF1201_Init(CartInfo* info);

// Boards driven by the picture unit that only the UNIF table names.
void UNLPEC586Init(CartInfo* info);
void UNLD2000_Init(CartInfo* info);

// MMC5 boards by their UNIF names, which fix the work RAM.
void ETROM_Init(CartInfo* info);
void ELROM_Init(CartInfo* info);
void EWROM_Init(CartInfo* info);
void EKROM_Init(CartInfo* info);

// Small and multi-game boards that only the UNIF table names, and three that no table row selects.
void UNL8157_Init(CartInfo* info);
void BMCT262_Init(CartInfo* info);
void BMC70in1_Init(CartInfo* info);
void BMC70in1B_Init(CartInfo* info);
void BMCBS5_Init(CartInfo* info);
void Novel_Init(CartInfo* info);
void BMC12IN1_Init(CartInfo* info);
void BMC64in1nr_Init(CartInfo* info);
void BMCGS2004_Init(CartInfo* info);
void BMCGS2013_Init(CartInfo* info);
void BMC13in1JY110_Init(CartInfo* info);
void BMCGhostbusters63in1_Init(CartInfo* info);
void Supervision16_Init(CartInfo* info);
void AC08_Init(CartInfo* info);
void UNLBB_Init(CartInfo* info);
void LE05_Init(CartInfo* info);
void MALEE_Init(CartInfo* info);
void DreamTech01_Init(CartInfo* info);
void UNLEDU2000_Init(CartInfo* info);
void SSSNROM_Init(CartInfo* info);
void Transformer_Init(CartInfo* info);
void UNLAX5705_Init(CartInfo* info);
void Mapper179_Init(CartInfo* info);
void UNLCN22M_Init(CartInfo* info);
void MapperNNN_Init(CartInfo* info);

// The other boards of the iNES table, built in their own files.
void Mapper1_Init(CartInfo* info);
void Mapper4_Init(CartInfo* info);
void Mapper5_Init(CartInfo* info);
void Mapper12_Init(CartInfo* info);
void Mapper15_Init(CartInfo* info);
void Mapper16_Init(CartInfo* info);
void Mapper17_Init(CartInfo* info);
void Mapper18_Init(CartInfo* info);
void Mapper19_Init(CartInfo* info);
void Mapper21_Init(CartInfo* info);
void Mapper22_Init(CartInfo* info);
void Mapper23_Init(CartInfo* info);
void Mapper25_Init(CartInfo* info);
void Mapper28_Init(CartInfo* info);
void Mapper32_Init(CartInfo* info);
void Mapper33_Init(CartInfo* info);
void Mapper34_Init(CartInfo* info);
void UNLSC127_Init(CartInfo* info);
void Mapper37_Init(CartInfo* info);
void Mapper43_Init(CartInfo* info);
void Mapper44_Init(CartInfo* info);
void Mapper45_Init(CartInfo* info);
void Mapper47_Init(CartInfo* info);
void Mapper48_Init(CartInfo* info);
void Mapper49_Init(CartInfo* info);
void Mapper52_Init(CartInfo* info);
void Mapper57_Init(CartInfo* info);
void BMCGK192_Init(CartInfo* info);
void Mapper59_Init(CartInfo* info);
void BMCD1038_Init(CartInfo* info);
void Mapper68_Init(CartInfo* info);
void Mapper74_Init(CartInfo* info);
void Mapper82_Init(CartInfo* info);
void Mapper83_Init(CartInfo* info);
void Mapper88_Init(CartInfo* info);
void Mapper90_Init(CartInfo* info);
void Mapper91_Init(CartInfo* info);
void Mapper92_Init(CartInfo* info);
void Mapper95_Init(CartInfo* info);
void Mapper96_Init(CartInfo* info);
void Mapper99_Init(CartInfo* info);
void Mapper103_Init(CartInfo* info);
void Mapper105_Init(CartInfo* info);
void Mapper106_Init(CartInfo* info);
void Mapper108_Init(CartInfo* info);
void Mapper112_Init(CartInfo* info);
void Mapper114_Init(CartInfo* info);
void Mapper115_Init(CartInfo* info);
void UNLSL12_Init(CartInfo* info);
void Mapper117_Init(CartInfo* info);
void TKSROM_Init(CartInfo* info);
void Mapper119_Init(CartInfo* info);
void Mapper120_Init(CartInfo* info);
void Mapper121_Init(CartInfo* info);
void UNLH2288_Init(CartInfo* info);
void LH32_Init(CartInfo* info);
void UNL22211_Init(CartInfo* info);
void SA72008_Init(CartInfo* info);
void Mapper134_Init(CartInfo* info);
void TCU02_Init(CartInfo* info);
void S8259D_Init(CartInfo* info);
void S8259B_Init(CartInfo* info);
void S8259C_Init(CartInfo* info);
void S8259A_Init(CartInfo* info);
void UNLKS7032_Init(CartInfo* info);
void TCA01_Init(CartInfo* info);
void SA72007_Init(CartInfo* info);
void SA0161M_Init(CartInfo* info);
void TCU01_Init(CartInfo* info);
void SA0037_Init(CartInfo* info);
void SA0036_Init(CartInfo* info);
void S74LS374N_Init(CartInfo* info);
void Mapper151_Init(CartInfo* info);
void Mapper153_Init(CartInfo* info);
void Mapper154_Init(CartInfo* info);
void Mapper155_Init(CartInfo* info);
void Mapper156_Init(CartInfo* info);
void Mapper157_Init(CartInfo* info);
void SA009_Init(CartInfo* info);
void UNLFS304_Init(CartInfo* info);
void Mapper163_Init(CartInfo* info);
void Mapper164_Init(CartInfo* info);
void Mapper165_Init(CartInfo* info);
void Mapper168_Init(CartInfo* info);
void Mapper170_Init(CartInfo* info);
void Mapper171_Init(CartInfo* info);
void Mapper172_Init(CartInfo* info);
void Mapper173_Init(CartInfo* info);
void Mapper175_Init(CartInfo* info);
void BMCFK23C_Init(CartInfo* info);
void Mapper177_Init(CartInfo* info);
void Mapper178_Init(CartInfo* info);
void Mapper181_Init(CartInfo* info);
void Mapper183_Init(CartInfo* info);
void Mapper185_Init(CartInfo* info);
void Mapper186_Init(CartInfo* info);
void Mapper187_Init(CartInfo* info);
void Mapper188_Init(CartInfo* info);
void Mapper189_Init(CartInfo* info);
void Mapper191_Init(CartInfo* info);
void Mapper192_Init(CartInfo* info);
void Mapper193_Init(CartInfo* info);
void Mapper194_Init(CartInfo* info);
void Mapper195_Init(CartInfo* info);
void Mapper196_Init(CartInfo* info);
void Mapper197_Init(CartInfo* info);
void Mapper198_Init(CartInfo* info);
void Mapper199_Init(CartInfo* info);
void Mapper200_Init(CartInfo* info);
void Mapper201_Init(CartInfo* info);
void Mapper202_Init(CartInfo* info);
void Mapper204_Init(CartInfo* info);
void Mapper205_Init(CartInfo* info);
void DEIROM_Init(CartInfo* info);
void Mapper208_Init(CartInfo* info);
void Mapper209_Init(CartInfo* info);
void Mapper210_Init(CartInfo* info);
void Mapper211_Init(CartInfo* info);
void Mapper212_Init(CartInfo* info);
void Mapper213_Init(CartInfo* info);
void Mapper214_Init(CartInfo* info);
void UNL8237_Init(CartInfo* info);
void Mapper216_Init(CartInfo* info);
void Mapper217_Init(CartInfo* info);
void UNLA9746_Init(CartInfo* info);
void UNLKS7057_Init(CartInfo* info);
void UNLN625092_Init(CartInfo* info);
void Mapper222_Init(CartInfo* info);
void Mapper225_Init(CartInfo* info);
void Mapper226_Init(CartInfo* info);
void Mapper227_Init(CartInfo* info);
void Mapper228_Init(CartInfo* info);
void Mapper229_Init(CartInfo* info);
void Mapper230_Init(CartInfo* info);
void Mapper231_Init(CartInfo* info);
void Mapper232_Init(CartInfo* info);
void Mapper233_Init(CartInfo* info);
void Mapper234_Init(CartInfo* info);
void Mapper235_Init(CartInfo* info);
void UNL6035052_Init(CartInfo* info);
void Mapper242_Init(CartInfo* info);
void S74LS374NA_Init(CartInfo* info);
void Mapper244_Init(CartInfo* info);
void Mapper245_Init(CartInfo* info);
void Mapper246_Init(CartInfo* info);
void Mapper249_Init(CartInfo* info);
void Mapper250_Init(CartInfo* info);
void Mapper252_Init(CartInfo* info);
void Mapper253_Init(CartInfo* info);
void Mapper254_Init(CartInfo* info);

// Old-style boards: the iNES loader calls these at every power-on, after its default layout.
void Mapper64_init();
void Mapper166_init();
void Mapper167_init();

#endif  // VEKU_BOARDS_BOARD_H_

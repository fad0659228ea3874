// The iNES board tables: which board serves each mapper number. A row whose init is null is a
// board not built yet; the loader refuses images that need one.
#include <array>

#include "veku/boards/board.h"
#include "veku/loaders/ines.h"

const BoardMapping bmap[] = {
    {"NROM", 0, NROM_Init},
    {"MMC1", 1, Mapper1_Init},
    {"UNROM", 2, UNROM_Init},
    {"CNROM", 3, CNROM_Init},
    {"MMC3", 4, Mapper4_Init},
    {"MMC5", 5, Mapper5_Init},
    {"ANROM", 7, ANROM_Init},
    {"", 8, Mapper8_Init},
    {"Color Dreams", 11, Mapper11_Init},
    {"", 12, Mapper12_Init},
    {"CPROM", 13, CPROM_Init},
    {"100-in-1", 15, Mapper15_Init},
    {"Bandai", 16, Mapper16_Init},
    {"", 17, nullptr},  // Mapper17_Init
    {"", 18, Mapper18_Init},
    {"Namcot 106", 19, Mapper19_Init},
    {"Konami VRC2/VRC4", 21, Mapper21_Init},
    {"Konami VRC2/VRC4", 22, Mapper22_Init},
    {"Konami VRC2/VRC4", 23, Mapper23_Init},
    {"Konami VRC2/VRC4", 25, Mapper25_Init},
    {"INL-ROM", 28, Mapper28_Init},
    {"IREM G-101", 32, Mapper32_Init},
    {"TC0190FMC/TC0350FMR", 33, Mapper33_Init},
    {"", 34, Mapper34_Init},
    {"Wario Land 2", 35, nullptr},  // UNLSC127_Init
    {"TXC Policeman", 36, Mapper36_Init},
    {"", 37, Mapper37_Init},
    {"Bit Corp.", 38, Mapper38_Init},
    {"", 43, nullptr},  // Mapper43_Init
    {"", 44, Mapper44_Init},
    {"", 45, Mapper45_Init},
    {"", 47, Mapper47_Init},
    {"TAITO TCxxx", 48, Mapper48_Init},
    {"", 49, Mapper49_Init},
    {"", 52, Mapper52_Init},
    {"", 57, Mapper57_Init},
    {"", 58, nullptr},  // BMCGK192_Init
    {"", 59, nullptr},  // Mapper59_Init
    {"", 60, nullptr},  // BMCD1038_Init
    {"MHOM", 66, MHROM_Init},
    {"Sunsoft Mapper #4", 68, Mapper68_Init},
    {"", 70, Mapper70_Init},
    {"", 74, Mapper74_Init},
    {"Irem 74HC161/32", 78, Mapper78_Init},
    {"", 82, Mapper82_Init},
    {"", 83, nullptr},  // Mapper83_Init
    {"", 86, Mapper86_Init},
    {"", 87, Mapper87_Init},
    {"", 88, Mapper88_Init},
    {"", 89, Mapper89_Init},
    {"", 90, Mapper90_Init},
    {"", 91, nullptr},  // Mapper91_Init
    {"", 92, nullptr},  // Mapper92_Init
    {"Sunsoft UNROM", 93, SUNSOFT_UNROM_Init},
    {"", 94, Mapper94_Init},
    {"", 95, nullptr},  // Mapper95_Init
    {"", 96, nullptr},  // Mapper96_Init
    {"", 97, Mapper97_Init},
    {"", 99, Mapper99_Init},
    {"", 101, Mapper101_Init},
    {"", 103, Mapper103_Init},
    {"", 105, Mapper105_Init},
    {"", 106, nullptr},  // Mapper106_Init
    {"", 107, Mapper107_Init},
    {"", 108, Mapper108_Init},
    {"", 112, Mapper112_Init},
    {"", 113, Mapper113_Init},
    {"", 114, Mapper114_Init},
    {"", 115, Mapper115_Init},
    {"", 116, UNLSL12_Init},
    {"", 117, nullptr},  // Mapper117_Init
    {"TSKROM", 118, TKSROM_Init},
    {"", 119, Mapper119_Init},
    {"", 120, Mapper120_Init},
    {"", 121, Mapper121_Init},
    {"UNLH2288", 123, UNLH2288_Init},
    {"", 125, nullptr},  // LH32_Init
    {"UNL22211", 132, UNL22211_Init},
    {"SA72008", 133, nullptr},  // SA72008_Init
    {"", 134, Mapper134_Init},
    {"TCU02", 136, nullptr},   // TCU02_Init
    {"S8259D", 137, nullptr},  // S8259D_Init
    {"S8259B", 138, nullptr},  // S8259B_Init
    {"S8259C", 139, nullptr},  // S8259C_Init
    {"", 140, Mapper140_Init},
    {"S8259A", 141, nullptr},     // S8259A_Init
    {"UNLKS7032", 142, nullptr},  // UNLKS7032_Init
    {"TCA01", 143, nullptr},      // TCA01_Init
    {"", 144, Mapper144_Init},
    {"SA72007", 145, nullptr},    // SA72007_Init
    {"SA0161M", 146, nullptr},    // SA0161M_Init
    {"TCU01", 147, nullptr},      // TCU01_Init
    {"SA0037", 148, nullptr},     // SA0037_Init
    {"SA0036", 149, nullptr},     // SA0036_Init
    {"S74LS374N", 150, nullptr},  // S74LS374N_Init
    {"", 151, Mapper151_Init},
    {"", 152, Mapper152_Init},
    {"", 153, Mapper153_Init},
    {"", 154, Mapper154_Init},
    {"", 155, Mapper155_Init},
    {"", 156, Mapper156_Init},
    {"", 157, Mapper157_Init},
    {"SA009", 160, nullptr},  // SA009_Init
    {"", 162, nullptr},       // UNLFS304_Init
    {"", 163, nullptr},       // Mapper163_Init
    {"", 164, nullptr},       // Mapper164_Init
    {"", 165, Mapper165_Init},
    {"", 168, Mapper168_Init},
    {"", 170, Mapper170_Init},
    {"", 171, Mapper171_Init},
    {"", 172, Mapper172_Init},
    {"", 173, Mapper173_Init},
    {"", 175, Mapper175_Init},
    {"BMCFK23C", 176, BMCFK23C_Init},
    {"", 177, Mapper177_Init},
    {"", 178, Mapper178_Init},
    {"", 180, Mapper180_Init},
    {"", 181, Mapper181_Init},
    {"", 183, nullptr},  // Mapper183_Init
    {"", 184, Mapper184_Init},
    {"", 185, Mapper185_Init},
    {"", 186, Mapper186_Init},
    {"", 187, Mapper187_Init},
    {"", 188, Mapper188_Init},
    {"", 189, Mapper189_Init},
    {"", 191, Mapper191_Init},
    {"", 192, Mapper192_Init},
    {"", 193, Mapper193_Init},
    {"", 194, Mapper194_Init},
    {"", 195, Mapper195_Init},
    {"", 196, Mapper196_Init},
    {"", 197, Mapper197_Init},
    {"", 198, Mapper198_Init},
    {"", 199, Mapper199_Init},
    {"", 200, nullptr},  // Mapper200_Init
    {"", 201, nullptr},  // Mapper201_Init
    {"", 202, nullptr},  // Mapper202_Init
    {"", 203, Mapper203_Init},
    {"", 204, nullptr},  // Mapper204_Init
    {"", 205, Mapper205_Init},
    {"DEIROM", 206, DEIROM_Init},
    {"", 208, Mapper208_Init},
    {"", 209, Mapper209_Init},
    {"", 210, Mapper210_Init},
    {"", 211, Mapper211_Init},
    {"", 212, nullptr},  // Mapper212_Init
    {"", 213, nullptr},  // Mapper213_Init
    {"", 214, nullptr},  // Mapper214_Init
    {"", 215, UNL8237_Init},
    {"", 216, Mapper216_Init},
    {"", 217, nullptr},  // Mapper217_Init
    {"UNLA9746", 219, UNLA9746_Init},
    {"Debug Mapper", 220, nullptr},  // UNLKS7057_Init
    {"UNLN625092", 221, UNLN625092_Init},
    {"", 222, nullptr},  // Mapper222_Init
    {"", 225, Mapper225_Init},
    {"BMC 22+20-in-1", 226, Mapper226_Init},
    {"", 227, nullptr},  // Mapper227_Init
    {"", 228, Mapper228_Init},
    {"", 229, nullptr},  // Mapper229_Init
    {"BMC 22-in-1+Contra", 230, Mapper230_Init},
    {"", 231, nullptr},  // Mapper231_Init
    {"BMC QUATTRO", 232, Mapper232_Init},
    {"BMC 22+20-in-1 RST", 233, Mapper233_Init},
    {"BMC MAXI", 234, Mapper234_Init},
    {"", 235, Mapper235_Init},
    {"UNL6035052", 238, UNL6035052_Init},
    {"", 240, Mapper240_Init},
    {"", 241, Mapper241_Init},
    {"", 242, nullptr},            // Mapper242_Init
    {"S74LS374NA", 243, nullptr},  // S74LS374NA_Init
    {"DECATHLON", 244, Mapper244_Init},
    {"", 245, Mapper245_Init},
    {"FONG SHEN BANG", 246, Mapper246_Init},
    {"", 249, Mapper249_Init},
    {"", 250, Mapper250_Init},
    {"SAN GUO ZHI PIRATE", 252, Mapper252_Init},
    {"DRAGON BALL PIRATE", 253, Mapper253_Init},
    {"", 254, Mapper254_Init},
    {"", 0, nullptr},
};

namespace {

struct OldStyleBoard {
  int number;
  void (*init)();
};

// The mapper numbers served by old-style boards, each with its init once it is built.
constexpr OldStyleBoard kOldStyleBoards[] = {
    {6, Mapper6_init},     {9, Mapper9_init},   {10, Mapper10_init}, {24, Mapper24_init},
    {26, Mapper26_init},   {40, Mapper40_init}, {41, Mapper41_init}, {42, Mapper42_init},
    {46, Mapper46_init},   {50, Mapper50_init}, {51, Mapper51_init}, {61, Mapper61_init},
    {62, Mapper62_init},   {64, nullptr},  // Mapper64_init
    {65, Mapper65_init},   {67, Mapper67_init}, {69, Mapper69_init}, {71, Mapper71_init},
    {72, Mapper72_init},   {73, Mapper73_init}, {75, Mapper75_init}, {76, Mapper76_init},
    {77, Mapper77_init},   {79, Mapper79_init}, {80, Mapper80_init}, {85, Mapper85_init},
    {166, nullptr},  // Mapper166_init
    {167, nullptr},  // Mapper167_init
    {207, Mapper207_init},
};

constexpr std::array<void (*)(), 256> BuildMapInitTab() {
  std::array<void (*)(), 256> table{};
  for (const OldStyleBoard& row : kOldStyleBoards) table[row.number] = row.init;
  return table;
}

}  // namespace

const std::array<void (*)(), 256> MapInitTab = BuildMapInitTab();

bool iNESIsOldStyleMapper(int number) {
  for (const OldStyleBoard& row : kOldStyleBoards) {
    if (row.number == number) return true;
  }
  return false;
}

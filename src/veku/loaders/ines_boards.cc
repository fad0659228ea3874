// The iNES board tables: which board serves each mapper number. A row whose init is null is a
// board not built yet; the loader refuses images that need one.
#include <array>

#include "veku/boards/board.h"
#include "veku/loaders/ines.h"

// Rows have to be looked up by number, since many of them share the empty name. A walk must stop
// with IsEndRow, which tests all three fields, because each field alone also fits a real row:
// number 0 is NROM, an empty name first appears at number 8 and a null init at number 5. A new row
// goes at its place in the ascending order, before the end row, and must not reuse a number from
// kOldStyleBoards. The two lists share no number, so a number names at most one board.
const BoardMapping bmap[] = {
    {"NROM", 0, NROM_Init},
    {"MMC1", 1, Mapper1_Init},
    {"UNROM", 2, UNROM_Init},
    {"CNROM", 3, CNROM_Init},
    {"MMC3", 4, Mapper4_Init},
    {"MMC5", 5, nullptr},  // Mapper5_Init
    {"ANROM", 7, ANROM_Init},
    {"", 8, Mapper8_Init},
    {"Color Dreams", 11, Mapper11_Init},
    {"", 12, Mapper12_Init},
    {"CPROM", 13, CPROM_Init},
    {"100-in-1", 15, nullptr},  // Mapper15_Init
    {"Bandai", 16, nullptr},    // Mapper16_Init
    {"", 17, Mapper17_Init},
    {"", 18, nullptr},                     // Mapper18_Init
    {"Namcot 106", 19, nullptr},           // Mapper19_Init
    {"Konami VRC2/VRC4", 21, nullptr},     // Mapper21_Init
    {"Konami VRC2/VRC4", 22, nullptr},     // Mapper22_Init
    {"Konami VRC2/VRC4", 23, nullptr},     // Mapper23_Init
    {"Konami VRC2/VRC4", 25, nullptr},     // Mapper25_Init
    {"INL-ROM", 28, nullptr},              // Mapper28_Init
    {"IREM G-101", 32, nullptr},           // Mapper32_Init
    {"TC0190FMC/TC0350FMR", 33, nullptr},  // Mapper33_Init
    {"", 34, nullptr},                     // Mapper34_Init
    {"Wario Land 2", 35, UNLSC127_Init},
    {"TXC Policeman", 36, Mapper36_Init},
    {"", 37, Mapper37_Init},
    {"Bit Corp.", 38, Mapper38_Init},
    {"", 43, Mapper43_Init},
    {"", 44, Mapper44_Init},
    {"", 45, Mapper45_Init},
    {"", 47, Mapper47_Init},
    {"TAITO TCxxx", 48, nullptr},  // Mapper48_Init
    {"", 49, Mapper49_Init},
    {"", 52, Mapper52_Init},
    {"", 57, nullptr},  // Mapper57_Init
    {"", 58, BMCGK192_Init},
    {"", 59, Mapper59_Init},
    {"", 60, BMCD1038_Init},
    {"MHOM", 66, MHROM_Init},
    {"Sunsoft Mapper #4", 68, nullptr},  // Mapper68_Init
    {"", 70, Mapper70_Init},
    {"", 74, Mapper74_Init},
    {"Irem 74HC161/32", 78, Mapper78_Init},
    {"", 82, nullptr},  // Mapper82_Init
    {"", 83, Mapper83_Init},
    {"", 86, Mapper86_Init},
    {"", 87, Mapper87_Init},
    {"", 88, nullptr},  // Mapper88_Init
    {"", 89, Mapper89_Init},
    {"", 90, nullptr},  // Mapper90_Init
    {"", 91, Mapper91_Init},
    {"", 92, Mapper92_Init},
    {"Sunsoft UNROM", 93, SUNSOFT_UNROM_Init},
    {"", 94, Mapper94_Init},
    {"", 95, Mapper95_Init},
    {"", 96, Mapper96_Init},
    {"", 97, Mapper97_Init},
    {"", 99, nullptr},  // Mapper99_Init
    {"", 101, Mapper101_Init},
    {"", 103, nullptr},  // Mapper103_Init
    {"", 105, Mapper105_Init},
    {"", 106, Mapper106_Init},
    {"", 107, Mapper107_Init},
    {"", 108, nullptr},  // Mapper108_Init
    {"", 112, nullptr},  // Mapper112_Init
    {"", 113, Mapper113_Init},
    {"", 114, Mapper114_Init},
    {"", 115, Mapper115_Init},
    {"", 116, nullptr},  // UNLSL12_Init
    {"", 117, Mapper117_Init},
    {"TSKROM", 118, TKSROM_Init},
    {"", 119, Mapper119_Init},
    {"", 120, nullptr},  // Mapper120_Init
    {"", 121, Mapper121_Init},
    {"UNLH2288", 123, UNLH2288_Init},
    {"", 125, LH32_Init},
    {"UNL22211", 132, nullptr},  // UNL22211_Init
    {"SA72008", 133, SA72008_Init},
    {"", 134, Mapper134_Init},
    {"TCU02", 136, TCU02_Init},
    {"S8259D", 137, S8259D_Init},
    {"S8259B", 138, S8259B_Init},
    {"S8259C", 139, S8259C_Init},
    {"", 140, Mapper140_Init},
    {"S8259A", 141, S8259A_Init},
    {"UNLKS7032", 142, UNLKS7032_Init},
    {"TCA01", 143, TCA01_Init},
    {"", 144, Mapper144_Init},
    {"SA72007", 145, SA72007_Init},
    {"SA0161M", 146, SA0161M_Init},
    {"TCU01", 147, TCU01_Init},
    {"SA0037", 148, SA0037_Init},
    {"SA0036", 149, SA0036_Init},
    {"S74LS374N", 150, S74LS374N_Init},
    {"", 151, nullptr},  // Mapper151_Init
    {"", 152, Mapper152_Init},
    {"", 153, nullptr},  // Mapper153_Init
    {"", 154, nullptr},  // Mapper154_Init
    {"", 155, Mapper155_Init},
    {"", 156, nullptr},  // Mapper156_Init
    {"", 157, nullptr},  // Mapper157_Init
    {"SA009", 160, SA009_Init},
    {"", 162, UNLFS304_Init},
    {"", 163, Mapper163_Init},
    {"", 164, Mapper164_Init},
    {"", 165, Mapper165_Init},
    {"", 168, nullptr},  // Mapper168_Init
    {"", 170, nullptr},  // Mapper170_Init
    {"", 171, Mapper171_Init},
    {"", 172, nullptr},  // Mapper172_Init
    {"", 173, nullptr},  // Mapper173_Init
    {"", 175, nullptr},  // Mapper175_Init
    {"BMCFK23C", 176, BMCFK23C_Init},
    {"", 177, nullptr},  // Mapper177_Init
    {"", 178, nullptr},  // Mapper178_Init
    {"", 180, Mapper180_Init},
    {"", 181, nullptr},  // Mapper181_Init
    {"", 183, Mapper183_Init},
    {"", 184, Mapper184_Init},
    {"", 185, nullptr},  // Mapper185_Init
    {"", 186, nullptr},  // Mapper186_Init
    {"", 187, Mapper187_Init},
    {"", 188, nullptr},  // Mapper188_Init
    {"", 189, Mapper189_Init},
    {"", 191, Mapper191_Init},
    {"", 192, Mapper192_Init},
    {"", 193, nullptr},  // Mapper193_Init
    {"", 194, Mapper194_Init},
    {"", 195, Mapper195_Init},
    {"", 196, Mapper196_Init},
    {"", 197, Mapper197_Init},
    {"", 198, Mapper198_Init},
    {"", 199, Mapper199_Init},
    {"", 200, Mapper200_Init},
    {"", 201, Mapper201_Init},
    {"", 202, Mapper202_Init},
    {"", 203, Mapper203_Init},
    {"", 204, Mapper204_Init},
    {"", 205, Mapper205_Init},
    {"DEIROM", 206, nullptr},  // DEIROM_Init
    {"", 208, Mapper208_Init},
    {"", 209, nullptr},  // Mapper209_Init
    {"", 210, nullptr},  // Mapper210_Init
    {"", 211, nullptr},  // Mapper211_Init
    {"", 212, Mapper212_Init},
    {"", 213, Mapper213_Init},
    {"", 214, Mapper214_Init},
    {"", 215, UNL8237_Init},
    {"", 216, nullptr},  // Mapper216_Init
    {"", 217, Mapper217_Init},
    {"UNLA9746", 219, UNLA9746_Init},
    {"Debug Mapper", 220, UNLKS7057_Init},
    {"UNLN625092", 221, nullptr},  // UNLN625092_Init
    {"", 222, Mapper222_Init},
    {"", 225, nullptr},                // Mapper225_Init
    {"BMC 22+20-in-1", 226, nullptr},  // Mapper226_Init
    {"", 227, Mapper227_Init},
    {"", 228, nullptr},  // Mapper228_Init
    {"", 229, Mapper229_Init},
    {"BMC 22-in-1+Contra", 230, nullptr},  // Mapper230_Init
    {"", 231, Mapper231_Init},
    {"BMC QUATTRO", 232, nullptr},         // Mapper232_Init
    {"BMC 22+20-in-1 RST", 233, nullptr},  // Mapper233_Init
    {"BMC MAXI", 234, nullptr},            // Mapper234_Init
    {"", 235, nullptr},                    // Mapper235_Init
    {"UNL6035052", 238, UNL6035052_Init},
    {"", 240, Mapper240_Init},
    {"", 241, Mapper241_Init},
    {"", 242, Mapper242_Init},
    {"S74LS374NA", 243, S74LS374NA_Init},
    {"DECATHLON", 244, nullptr},  // Mapper244_Init
    {"", 245, Mapper245_Init},
    {"FONG SHEN BANG", 246, nullptr},  // Mapper246_Init
    {"", 249, Mapper249_Init},
    {"", 250, Mapper250_Init},
    {"SAN GUO ZHI PIRATE", 252, nullptr},  // Mapper252_Init
    {"DRAGON BALL PIRATE", 253, nullptr},  // Mapper253_Init
    {"", 254, Mapper254_Init},
    {"", 0, nullptr},
};

namespace {

// Pairs a mapper number with its init, so that a number can be listed before its init is built.
// This keeps apart two cases that a bare pointer table would merge: 65 is an old-style board
// without an init, while 66 is no old-style board and belongs to bmap.
struct OldStyleBoard {
  // BuildMapInitTab uses this as an index into 256 entries without checking it, so it has to stay
  // within 0-255. Each number appears once in the list. If one were repeated, the later row would
  // win, and a later null would wipe out an earlier init.
  int number;
  // Takes no argument, unlike the inits in bmap, which receive a CartInfo pointer, so the two
  // kinds cannot share a table. Once a board is built, replacing the null in its row is enough for
  // this file: MapInitTab picks the function up from there.
  void (*init)();
};

// The mapper numbers served by old-style boards, each with its init once it is built.
constexpr OldStyleBoard kOldStyleBoards[] = {
    {6, nullptr},                                                  // Mapper6_init
    {9, nullptr},                                                  // Mapper9_init
    {10, nullptr},                                                 // Mapper10_init
    {24, nullptr},                                                 // Mapper24_init
    {26, nullptr},                                                 // Mapper26_init
    {40, nullptr},                                                 // Mapper40_init
    {41, nullptr},                                                 // Mapper41_init
    {42, nullptr},                                                 // Mapper42_init
    {46, nullptr},                                                 // Mapper46_init
    {50, nullptr},                                                 // Mapper50_init
    {51, nullptr},                                                 // Mapper51_init
    {61, nullptr},                                                 // Mapper61_init
    {62, nullptr},                                                 // Mapper62_init
    {64, Mapper64_init},   {65, nullptr},                          // Mapper65_init
    {67, nullptr},                                                 // Mapper67_init
    {69, nullptr},                                                 // Mapper69_init
    {71, nullptr},                                                 // Mapper71_init
    {72, nullptr},                                                 // Mapper72_init
    {73, nullptr},                                                 // Mapper73_init
    {75, nullptr},                                                 // Mapper75_init
    {76, nullptr},                                                 // Mapper76_init
    {77, nullptr},                                                 // Mapper77_init
    {79, nullptr},                                                 // Mapper79_init
    {80, nullptr},                                                 // Mapper80_init
    {85, nullptr},                                                 // Mapper85_init
    {166, Mapper166_init}, {167, Mapper167_init}, {207, nullptr},  // Mapper207_init
};

// Turns the sparse list into a table that can be indexed directly by mapper number. The function
// is constexpr and its input is constant, so MapInitTab is filled in before any start-up code
// runs, and initialisers in other files can read it whatever their order.
constexpr std::array<void (*)(), 256> BuildMapInitTab() {
  // The empty braces set all 256 entries to null. Numbers without a row, such as 0 or 255, keep
  // that null; the loop below does not touch them.
  std::array<void (*)(), 256> table{};
  // The row for 64 puts Mapper64_init into entry 64. The row for 65 stores a null over the null
  // already there, so the finished table no longer shows that 65 was listed. The order of the rows
  // does not matter as long as their numbers differ.
  for (const OldStyleBoard& row : kOldStyleBoards) table[row.number] = row.init;
  return table;
}

}  // namespace

// Test an entry for null before calling it. Entry 64 holds a function, but entry 6 (old-style, not
// built) and entry 4 (a bmap board) are both null; iNESIsOldStyleMapper tells those two cases
// apart. The index must be within 0-255, because operator[] of std::array does not promise a range
// check.
const std::array<void (*)(), 256> MapInitTab = BuildMapInitTab();

// Searches the list instead of MapInitTab, where a null has two meanings. The answer concerns the
// number only, not whether the board can run: 64 and 6 both give true although 6 has no init, and
// 4 gives false. Any int may be passed; a negative number or one above 255 is just not found.
bool iNESIsOldStyleMapper(int number) {
  for (const OldStyleBoard& row : kOldStyleBoards) {
    // Testing row.init here as well would make an unbuilt board look like a number that is not
    // old-style.
    if (row.number == number) return true;
  }
  // Reached for numbers that bmap serves and also for numbers in neither list, such as 63, so
  // false does not promise a row in bmap.
  return false;
}

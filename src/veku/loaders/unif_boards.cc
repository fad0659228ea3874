// The UNIF board table: which board serves each board name. A row whose init is null is a board
// not built yet; the loader refuses images that need one.
#include "veku/boards/board.h"
#include "veku/loaders/unif.h"

namespace unif {

const UnifBoardMapping bmap[] = {
    {"11160", BMC11160_Init, 0},
    {"12-IN-1", BMC12IN1_Init, 0},
    {"13in1JY110", BMC13in1JY110_Init, 0},
    {"190in1", nullptr, 0},  // BMC190in1_Init
    {"22211", UNL22211_Init, 0},
    {"3D-BLOCK", nullptr, 0},  // UNL3DBlock_Init
    {"411120-C", BMC411120C_Init, 0},
    {"42in1ResetSwitch", Mapper226_Init, 0},
    {"43272", nullptr, 0},  // UNL43272_Init
    {"603-5052", UNL6035052_Init, 0},
    {"64in1NoRepeat", BMC64in1nr_Init, 0},
    {"70in1", BMC70in1_Init, 0},
    {"70in1B", BMC70in1B_Init, 0},
    {"810544-C-A1", nullptr, 0},  // BMC810544CA1_Init
    {"8157", UNL8157_Init, 0},
    {"8237", UNL8237_Init, 0},
    {"8237A", UNL8237A_Init, 0},
    {"830118C", BMC830118C_Init, 0},
    {"A65AS", BMCA65AS_Init, 0},
    {"AC08", AC08_Init, 0},
    {"ANROM", ANROM_Init, 0},
    {"AX5705", UNLAX5705_Init, 0},
    {"BB", UNLBB_Init, 0},
    {"BS-5", BMCBS5_Init, 0},
    {"CC-21", nullptr, 0},      // UNLCC21_Init
    {"CITYFIGHT", nullptr, 0},  // UNLCITYFIGHT_Init
    {"CNROM", CNROM_Init, 0},
    {"CPROM", CPROM_Init, kUnifChrRam16K},
    {"D1038", nullptr, 0},  // BMCD1038_Init
    {"DANCE", UNLOneBus_Init, 0},
    {"DANCE2000", nullptr, 0},  // UNLD2000_Init
    {"DREAMTECH01", DreamTech01_Init, 0},
    {"EDU2000", UNLEDU2000_Init, 0},
    {"EKROM", EKROM_Init, 0},
    {"ELROM", ELROM_Init, 0},
    {"ETROM", ETROM_Init, 0},
    {"EWROM", EWROM_Init, 0},
    {"FK23C", BMCFK23C_Init, kUnifChrRam128K},
    {"FK23CA", BMCFK23CA_Init, kUnifChrRam128K},
    {"FS304", nullptr, 0},   // UNLFS304_Init
    {"G-146", nullptr, 0},   // BMCG146_Init
    {"GK-192", nullptr, 0},  // BMCGK192_Init
    {"GS-2004", BMCGS2004_Init, 0},
    {"GS-2013", BMCGS2013_Init, 0},
    {"Ghostbusters63in1", BMCGhostbusters63in1_Init, 0},
    {"H2288", UNLH2288_Init, 0},
    {"HKROM", HKROM_Init, 0},
    {"KOF97", UNLKOF97_Init, 0},
    {"KONAMI-QTAI", Mapper190_Init, 0},
    {"KS7012", nullptr, 0},   // UNLKS7012_Init
    {"KS7013B", nullptr, 0},  // UNLKS7013B_Init
    {"KS7017", nullptr, 0},   // UNLKS7017_Init
    {"KS7030", nullptr, 0},   // UNLKS7030_Init
    {"KS7031", nullptr, 0},   // UNLKS7031_Init
    {"KS7032", nullptr, 0},   // UNLKS7032_Init
    {"KS7037", nullptr, 0},   // UNLKS7037_Init
    {"KS7057", nullptr, 0},   // UNLKS7057_Init
    {"LE05", LE05_Init, 0},
    {"LH10", nullptr, 0},  // LH10_Init
    {"LH32", nullptr, 0},  // LH32_Init
    {"LH53", nullptr, 0},  // LH53_Init
    {"MARIO1-MALEE2", MALEE_Init, 0},
    {"MHROM", MHROM_Init, 0},
    {"N625092", UNLN625092_Init, 0},
    {"NROM", NROM_Init, 0},
    {"NROM-128", NROM_Init, 0},
    {"NROM-256", NROM_Init, 0},
    {"NTBROM", Mapper68_Init, 0},
    {"NTD-03", nullptr, 0},  // BMCNTD03_Init
    {"NovelDiamond9999999in1", Novel_Init, 0},
    {"OneBus", UNLOneBus_Init, 0},
    {"PEC-586", nullptr, 0},  // UNLPEC586Init
    {"RROM", NROM_Init, 0},
    {"RROM-128", NROM_Init, 0},
    {"SA-002", nullptr, 0},     // TCU02_Init
    {"SA-0036", nullptr, 0},    // SA0036_Init
    {"SA-0037", nullptr, 0},    // SA0037_Init
    {"SA-009", nullptr, 0},     // SA009_Init
    {"SA-016-1M", nullptr, 0},  // SA0161M_Init
    {"SA-72007", nullptr, 0},   // SA72007_Init
    {"SA-72008", nullptr, 0},   // SA72008_Init
    {"SA-9602B", SA9602B_Init, kUnifChrRam32K},
    {"SA-NROM", nullptr, 0},  // TCA01_Init
    {"SAROM", SAROM_Init, 0},
    {"SBROM", SBROM_Init, 0},
    {"SC-127", nullptr, 0},  // UNLSC127_Init
    {"SCROM", SCROM_Init, 0},
    {"SEROM", SEROM_Init, 0},
    {"SGROM", SGROM_Init, 0},
    {"SHERO", UNLSHeroes_Init, 0},
    {"SKROM", SKROM_Init, 0},
    {"SL12", UNLSL12_Init, 0},
    {"SL1632", UNLSL1632_Init, 0},
    {"SL1ROM", SL1ROM_Init, 0},
    {"SLROM", SLROM_Init, 0},
    {"SMB2J", nullptr, 0},  // UNLSMB2J_Init
    {"SNROM", SNROM_Init, 0},
    {"SOROM", SOROM_Init, 0},
    {"SSS-NROM-256", SSSNROM_Init, 0},
    {"SUNSOFT_UNROM", SUNSOFT_UNROM_Init, 0},
    {"Sachen-74LS374N", nullptr, 0},   // S74LS374N_Init
    {"Sachen-74LS374NA", nullptr, 0},  // S74LS374NA_Init
    {"Sachen-8259A", nullptr, 0},      // S8259A_Init
    {"Sachen-8259B", nullptr, 0},      // S8259B_Init
    {"Sachen-8259C", nullptr, 0},      // S8259C_Init
    {"Sachen-8259D", nullptr, 0},      // S8259D_Init
    {"Super24in1SC03", Super24_Init, 0},
    {"SuperHIK8in1", Mapper45_Init, 0},
    {"Supervision16in1", Supervision16_Init, 0},
    {"T-227-1", BMCT2271_Init, 0},
    {"T-230", UNLT230_Init, 0},
    {"T-262", BMCT262_Init, 0},
    {"TBROM", TBROM_Init, 0},
    {"TC-U01-1.5M", nullptr, 0},  // TCU01_Init
    {"TEK90", Mapper90_Init, 0},
    {"TEROM", TEROM_Init, 0},
    {"TF1201", nullptr, 0},  // UNLTF1201_Init
    {"TFROM", TFROM_Init, 0},
    {"TGROM", TGROM_Init, 0},
    {"TKROM", TKROM_Init, 0},
    {"TKSROM", TKSROM_Init, 0},
    {"TLROM", TLROM_Init, 0},
    {"TLSROM", TLSROM_Init, 0},
    {"TQROM", TQROM_Init, 0},
    {"TR1ROM", TFROM_Init, kUnifFourScreen},
    {"TSROM", TSROM_Init, 0},
    {"TVROM", TLROM_Init, kUnifFourScreen},
    {"Transformer", Transformer_Init, 0},
    {"UNROM", UNROM_Init, 0},
    {"UOROM", UNROM_Init, 0},
    {"VRC7", UNLVRC7_Init, 0},
    {"YOKO", nullptr, 0},  // UNLYOKO_Init
    {nullptr, nullptr, 0},
};

}  // namespace unif

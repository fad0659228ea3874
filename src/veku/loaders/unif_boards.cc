// The UNIF board table: which board serves each board name. A row whose init is null is a board
// not built yet; the loader refuses images that need one.
#include "veku/boards/board.h"
#include "veku/loaders/unif.h"

namespace unif {

// Names are stored without the maker prefix, because the loader strips one before comparing:
// "HVC-UNROM" and "UNROM" both reach the UNROM row. The search is a linear scan that stops at the
// null name, so that row must stay last, while the sorted order is only for readers. Several names
// may share one init, as NROM, RROM and SA-NROM's neighbours in the table show with NROM_Init for
// the first two. The CHR RAM flags count only for an image without a CHR0 chunk; the four-screen
// flag applies to any image using the row.
const UnifBoardMapping bmap[] = {
    {"11160", BMC11160_Init, 0},
    {"12-IN-1", nullptr, 0},     // BMC12IN1_Init
    {"13in1JY110", nullptr, 0},  // BMC13in1JY110_Init
    {"190in1", BMC190in1_Init, 0},
    {"22211", nullptr, 0},  // UNL22211_Init
    {"3D-BLOCK", UNL3DBlock_Init, 0},
    {"411120-C", nullptr, 0},          // BMC411120C_Init
    {"42in1ResetSwitch", nullptr, 0},  // Mapper226_Init
    {"43272", UNL43272_Init, 0},
    {"603-5052", nullptr, 0},       // UNL6035052_Init
    {"64in1NoRepeat", nullptr, 0},  // BMC64in1nr_Init
    {"70in1", nullptr, 0},          // BMC70in1_Init
    {"70in1B", nullptr, 0},         // BMC70in1B_Init
    {"810544-C-A1", BMC810544CA1_Init, 0},
    {"8157", nullptr, 0},     // UNL8157_Init
    {"8237", nullptr, 0},     // UNL8237_Init
    {"8237A", nullptr, 0},    // UNL8237A_Init
    {"830118C", nullptr, 0},  // BMC830118C_Init
    {"A65AS", BMCA65AS_Init, 0},
    {"AC08", nullptr, 0},  // AC08_Init
    {"ANROM", ANROM_Init, 0},
    {"AX5705", nullptr, 0},  // UNLAX5705_Init
    {"BB", nullptr, 0},      // UNLBB_Init
    {"BS-5", nullptr, 0},    // BMCBS5_Init
    {"CC-21", UNLCC21_Init, 0},
    {"CITYFIGHT", UNLCITYFIGHT_Init, 0},
    {"CNROM", CNROM_Init, 0},
    {"CPROM", CPROM_Init, kUnifChrRam16K},
    {"D1038", BMCD1038_Init, 0},
    {"DANCE", nullptr, 0},  // UNLOneBus_Init
    {"DANCE2000", UNLD2000_Init, 0},
    {"DREAMTECH01", nullptr, 0},           // DreamTech01_Init
    {"EDU2000", nullptr, 0},               // UNLEDU2000_Init
    {"EKROM", nullptr, 0},                 // EKROM_Init
    {"ELROM", nullptr, 0},                 // ELROM_Init
    {"ETROM", nullptr, 0},                 // ETROM_Init
    {"EWROM", nullptr, 0},                 // EWROM_Init
    {"FK23C", nullptr, kUnifChrRam128K},   // BMCFK23C_Init
    {"FK23CA", nullptr, kUnifChrRam128K},  // BMCFK23CA_Init
    {"FS304", UNLFS304_Init, 0},
    {"G-146", BMCG146_Init, 0},
    {"GK-192", BMCGK192_Init, 0},
    {"GS-2004", nullptr, 0},            // BMCGS2004_Init
    {"GS-2013", nullptr, 0},            // BMCGS2013_Init
    {"Ghostbusters63in1", nullptr, 0},  // BMCGhostbusters63in1_Init
    {"H2288", nullptr, 0},              // UNLH2288_Init
    {"HKROM", nullptr, 0},              // HKROM_Init
    {"KOF97", nullptr, 0},              // UNLKOF97_Init
    {"KONAMI-QTAI", nullptr, 0},        // Mapper190_Init
    {"KS7012", UNLKS7012_Init, 0},
    {"KS7013B", UNLKS7013B_Init, 0},
    {"KS7017", UNLKS7017_Init, 0},
    {"KS7030", UNLKS7030_Init, 0},
    {"KS7031", UNLKS7031_Init, 0},
    {"KS7032", UNLKS7032_Init, 0},
    {"KS7037", UNLKS7037_Init, 0},
    {"KS7057", UNLKS7057_Init, 0},
    {"LE05", nullptr, 0},  // LE05_Init
    {"LH10", LH10_Init, 0},
    {"LH32", LH32_Init, 0},
    {"LH53", LH53_Init, 0},
    {"MARIO1-MALEE2", nullptr, 0},  // MALEE_Init
    {"MHROM", MHROM_Init, 0},
    {"N625092", nullptr, 0},  // UNLN625092_Init
    {"NROM", NROM_Init, 0},
    {"NROM-128", NROM_Init, 0},
    {"NROM-256", NROM_Init, 0},
    {"NTBROM", nullptr, 0},  // Mapper68_Init
    {"NTD-03", BMCNTD03_Init, 0},
    {"NovelDiamond9999999in1", nullptr, 0},  // Novel_Init
    {"OneBus", nullptr, 0},                  // UNLOneBus_Init
    {"PEC-586", UNLPEC586Init, 0},
    {"RROM", NROM_Init, 0},
    {"RROM-128", NROM_Init, 0},
    {"SA-002", TCU02_Init, 0},
    {"SA-0036", SA0036_Init, 0},
    {"SA-0037", SA0037_Init, 0},
    {"SA-009", SA009_Init, 0},
    {"SA-016-1M", SA0161M_Init, 0},
    {"SA-72007", SA72007_Init, 0},
    {"SA-72008", SA72008_Init, 0},
    {"SA-9602B", nullptr, kUnifChrRam32K},  // SA9602B_Init
    {"SA-NROM", TCA01_Init, 0},
    {"SAROM", nullptr, 0},  // SAROM_Init
    {"SBROM", nullptr, 0},  // SBROM_Init
    {"SC-127", UNLSC127_Init, 0},
    {"SCROM", nullptr, 0},   // SCROM_Init
    {"SEROM", nullptr, 0},   // SEROM_Init
    {"SGROM", nullptr, 0},   // SGROM_Init
    {"SHERO", nullptr, 0},   // UNLSHeroes_Init
    {"SKROM", nullptr, 0},   // SKROM_Init
    {"SL12", nullptr, 0},    // UNLSL12_Init
    {"SL1632", nullptr, 0},  // UNLSL1632_Init
    {"SL1ROM", nullptr, 0},  // SL1ROM_Init
    {"SLROM", nullptr, 0},   // SLROM_Init
    {"SMB2J", UNLSMB2J_Init, 0},
    {"SNROM", nullptr, 0},         // SNROM_Init
    {"SOROM", nullptr, 0},         // SOROM_Init
    {"SSS-NROM-256", nullptr, 0},  // SSSNROM_Init
    {"SUNSOFT_UNROM", SUNSOFT_UNROM_Init, 0},
    {"Sachen-74LS374N", S74LS374N_Init, 0},
    {"Sachen-74LS374NA", S74LS374NA_Init, 0},
    {"Sachen-8259A", S8259A_Init, 0},
    {"Sachen-8259B", S8259B_Init, 0},
    {"Sachen-8259C", S8259C_Init, 0},
    {"Sachen-8259D", S8259D_Init, 0},
    {"Super24in1SC03", nullptr, 0},    // Super24_Init
    {"SuperHIK8in1", nullptr, 0},      // Mapper45_Init
    {"Supervision16in1", nullptr, 0},  // Supervision16_Init
    {"T-227-1", nullptr, 0},           // BMCT2271_Init
    {"T-230", nullptr, 0},             // UNLT230_Init
    {"T-262", nullptr, 0},             // BMCT262_Init
    {"TBROM", nullptr, 0},             // TBROM_Init
    {"TC-U01-1.5M", TCU01_Init, 0},
    {"TEK90", nullptr, 0},  // Mapper90_Init
    {"TEROM", nullptr, 0},  // TEROM_Init
    {"TF1201", UNLTF1201_Init, 0},
    {"TFROM", nullptr, 0},                 // TFROM_Init
    {"TGROM", nullptr, 0},                 // TGROM_Init
    {"TKROM", nullptr, 0},                 // TKROM_Init
    {"TKSROM", nullptr, 0},                // TKSROM_Init
    {"TLROM", nullptr, 0},                 // TLROM_Init
    {"TLSROM", nullptr, 0},                // TLSROM_Init
    {"TQROM", nullptr, 0},                 // TQROM_Init
    {"TR1ROM", nullptr, kUnifFourScreen},  // TFROM_Init
    {"TSROM", nullptr, 0},                 // TSROM_Init
    {"TVROM", nullptr, kUnifFourScreen},   // TLROM_Init
    {"Transformer", nullptr, 0},           // Transformer_Init
    {"UNROM", UNROM_Init, 0},
    {"UOROM", UNROM_Init, 0},
    {"VRC7", nullptr, 0},  // UNLVRC7_Init
    {"YOKO", UNLYOKO_Init, 0},
    {nullptr, nullptr, 0},
};

}  // namespace unif

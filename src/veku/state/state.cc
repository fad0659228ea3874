#include "veku/state/state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "veku/apu/sound.h"
#include "veku/cart/cart.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/input/input.h"
#include "veku/movie/movie.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"
#include "veku/utils/emufile.h"
#include "veku/utils/endian.h"

namespace {

// Chunk types of the stream.
enum ChunkType : int {
  kChunkCpu = 1,
  kChunkCpuTiming = 2,
  kChunkPpu = 3,
  kChunkInput = 4,
  kChunkSound = 5,
  kChunkMovieFrame = 6,  // read only while a movie is active
  kChunkMovie = 7,       // read only
  kChunkBackBuffer = 8,  // read only
  kChunkRegistry = 16,
  kChunkNewPpu = 31,
};

constexpr uint32 kChunkHeaderSize = 5;  // type byte and length
constexpr uint32 kEntryHeaderSize = 8;  // tag and length

// The registry: 64 rows, the last in use always followed by the terminator, so 63 registrations.
constexpr int kRegistryRows = 64;
SFORMAT SFMDATA[kRegistryRows];
std::array<std::string, kRegistryRows> tagCopies;  // the registry's own copies of the tags
int SFEXINDEX = 0;
bool overflowReported = false;
void (*SPreSave)() = nullptr;
void (*SPostSave)() = nullptr;

constexpr bool kBigEndianHost = std::endian::native == std::endian::big;

// A tag as it stands in the stream: the text's first four characters, NUL-padded.
using StateTag = std::array<char, 4>;

StateTag TagOf(const char* text) {
  StateTag tag = {};
  for (size_t i = 0; text != nullptr && i < tag.size() && text[i] != '\0'; ++i) tag[i] = text[i];
  return tag;
}

// Where a row's bytes are now; null for an indirect row whose pointer is not set.
uint8* RowData(const SFORMAT& row) {
  if (!(row.sizeWord & STATE_FLAG_INDIRECT)) return static_cast<uint8*>(row.location);
  uint8* data;
  std::memcpy(&data, row.location, sizeof data);
  return data;
}

// Calls fn for each row of the table in stream order, nested tables expanded in place, until fn
// returns true; returns whether it did. This walk is the layout of the stream: anything that
// precomputes the layout must visit the rows in this order.
template <typename Fn>
bool ForEachRow(SFORMAT* sf, Fn&& fn) {
  for (SFORMAT* row = sf; row->location != nullptr; ++row) {
    if (row->sizeWord == STATE_SIZE_LINK) {
      if (ForEachRow(static_cast<SFORMAT*>(row->location), fn)) return true;
    } else if (fn(*row)) {
      return true;
    }
  }
  return false;
}

// Whether two top-level rows of the table bear the same tag.
bool HasRepeatedTag(const SFORMAT* sf) {
  for (const SFORMAT* a = sf; a->location != nullptr; ++a) {
    if (a->sizeWord == STATE_SIZE_LINK || a->tagName == nullptr) continue;
    for (const SFORMAT* b = sf; b != a; ++b) {
      if (b->sizeWord != STATE_SIZE_LINK && b->tagName != nullptr &&
          TagOf(a->tagName) == TagOf(b->tagName)) {
        return true;
      }
    }
  }
  return false;
}

// Writes one entry: tag, length, bytes.
void WriteEntry(EMUFILE* os, const SFORMAT& row) {
  const uint32 size = row.sizeWord & STATE_SIZE_MASK;
  const StateTag tag = TagOf(row.tagName);
  os->fwrite(tag.data(), tag.size());
  os->write32le(size);
  uint8* data = RowData(row);
  if (data == nullptr) {
    // An area that is not allocated now still keeps the stream's layout.
    for (uint32 i = 0; i < size; ++i) os->write8le(uint8{0});
    return;
  }
  const bool flip = kBigEndianHost && (row.sizeWord & STATE_FLAG_MULTIBYTE);
  if (flip) FlipByteOrder(data, size);
  os->fwrite(data, size);
  if (flip) FlipByteOrder(data, size);
}

uint32 SubWrite(EMUFILE* os, SFORMAT* sf) {
  uint32 total = 0;
  ForEachRow(sf, [&](const SFORMAT& row) {
    total += kEntryHeaderSize + (row.sizeWord & STATE_SIZE_MASK);
    if (os != nullptr) WriteEntry(os, row);
    return false;
  });
  return total;
}

// Counts, within one chunk, how many entries of each tag have been read, so that the n-th entry
// of a tag goes to the n-th row bearing it. Kept between loads so that loading allocates nothing
// once it has seen the largest chunk.
class TagCounter {
 public:
  void Clear() { counts_.clear(); }
  int Next(StateTag tag) {
    for (auto& [seen, count] : counts_) {
      if (seen == tag) return count++;
    }
    counts_.emplace_back(tag, 1);
    return 0;
  }

 private:
  std::vector<std::pair<StateTag, int>> counts_;
};

TagCounter tagCounter;

// The n-th row of the table (nested tables expanded) that bears the tag, if its length is the
// entry's; null when there is none or the length differs.
SFORMAT* CheckS(SFORMAT* sf, uint32 size, StateTag tag, int n) {
  SFORMAT* found = nullptr;
  ForEachRow(sf, [&](SFORMAT& row) {
    if (TagOf(row.tagName) != tag || n-- > 0) return false;
    if ((row.sizeWord & STATE_SIZE_MASK) == size) found = &row;
    return true;
  });
  return found;
}

// Reads the entries of one chunk of size bytes into the table's rows. Unknown tags and known tags
// of another length are skipped. False, with the stream left at the chunk's end, when an entry
// does not fit in the chunk.
bool ReadStateChunk(EMUFILE* is, SFORMAT* sf, uint32 size) {
  tagCounter.Clear();
  const int end = is->ftell() + static_cast<int>(size);
  while (is->ftell() < end) {
    const uint32 left = static_cast<uint32>(end - is->ftell());
    StateTag tag;
    uint32 entrySize = 0;
    if (left < kEntryHeaderSize || is->_fread(tag.data(), tag.size()) != tag.size() ||
        !is->read32le(&entrySize) || entrySize > left - kEntryHeaderSize) {
      is->fseek(end, SEEK_SET);
      return false;
    }
    SFORMAT* row = CheckS(sf, entrySize, tag, tagCounter.Next(tag));
    uint8* data = row != nullptr ? RowData(*row) : nullptr;
    if (data == nullptr) {
      is->fseek(static_cast<int>(entrySize), SEEK_CUR);
      continue;
    }
    is->_fread(data, entrySize);
    if (kBigEndianHost && (row->sizeWord & STATE_FLAG_MULTIBYTE)) FlipByteOrder(data, entrySize);
  }
  return true;
}

// ---- The fixed layout
//
// Once a game is loaded and its tables registered, every raw stream has the same chunks, entries,
// tags and lengths; only the entries' bytes differ. The layout is worked out once and kept until
// the registry changes, so that a save copies each row's bytes into place behind its header, and
// a load of a stream with the same headers copies them back: no tag searches, and nothing
// allocated when the buffer is kept from one save to the next. The plain writer and reader stay
// the reference: a test compares the two on every board, and a stream of any other layout (an
// older build's, a foreign or a damaged one) still goes through the plain reader.

// One saved row: where its entry's bytes lie in the stream, and the entry's header, tag then
// little-endian length, as the stream holds it.
struct PlannedRow {
  const SFORMAT* row;
  uint32 offset;
  std::array<uint8, kEntryHeaderSize> header;
};

struct StatePlan {
  bool valid = false;
  // The whole stream with every entry's bytes zero: the chunk and entry headers in place.
  std::vector<uint8> headers;
  // Where each chunk's 5-byte header starts.
  std::vector<uint32> chunkOffsets;
  std::vector<PlannedRow> rows;
  // The registry chunk's first row; the save hooks run around the rows from here on.
  size_t firstRegistryRow = 0;
};

StatePlan plan;
bool usePlainPath = false;

// The chunks of the raw stream, in the order WriteStateChunks writes them.
struct SavedChunk {
  int type;
  SFORMAT* table;
};

void PutLittleEndian32(uint8* at, uint32 value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8>(value >> (8 * i));
}

void BuildPlan() {
  const SavedChunk chunks[] = {
      {kChunkCpu, SFCPU},
      {kChunkCpuTiming, SFCPUC},
      {kChunkPpu, VEKUPPU_STATEINFO},
      {kChunkNewPpu, VEKU_NEWPPU_STATEINFO},
      {kChunkInput, VEKUCTRL_STATEINFO},
      {kChunkSound, VEKUSND_STATEINFO},
      {kChunkRegistry, SFMDATA},
  };
  plan.headers.clear();
  plan.chunkOffsets.clear();
  plan.rows.clear();
  for (const SavedChunk& chunk : chunks) {
    if (chunk.table == SFMDATA) plan.firstRegistryRow = plan.rows.size();
    const uint32 chunkAt = static_cast<uint32>(plan.headers.size());
    plan.chunkOffsets.push_back(chunkAt);
    plan.headers.resize(chunkAt + kChunkHeaderSize);
    plan.headers[chunkAt] = static_cast<uint8>(chunk.type);
    ForEachRow(chunk.table, [&](const SFORMAT& row) {
      const uint32 size = row.sizeWord & STATE_SIZE_MASK;
      PlannedRow planned = {&row, static_cast<uint32>(plan.headers.size()) + kEntryHeaderSize, {}};
      const StateTag tag = TagOf(row.tagName);
      std::copy(tag.begin(), tag.end(), planned.header.begin());
      PutLittleEndian32(planned.header.data() + tag.size(), size);
      plan.headers.insert(plan.headers.end(), planned.header.begin(), planned.header.end());
      plan.headers.resize(plan.headers.size() + size);
      plan.rows.push_back(planned);
      return false;
    });
    const uint32 chunkSize = static_cast<uint32>(plan.headers.size()) - chunkAt - kChunkHeaderSize;
    PutLittleEndian32(plan.headers.data() + chunkAt + 1, chunkSize);
  }
  plan.valid = true;
}

const StatePlan& CurrentPlan() {
  if (!plan.valid) BuildPlan();
  return plan;
}

// Copies the rows [first, last) of the plan into the stream.
void CopyRowsOut(const StatePlan& p, size_t first, size_t last, uint8* stream) {
  for (size_t i = first; i < last; ++i) {
    const PlannedRow& planned = p.rows[i];
    const uint8* data = RowData(*planned.row);
    if (data == nullptr) continue;  // stays zero, as the plain writer leaves it
    const uint32 size = planned.row->sizeWord & STATE_SIZE_MASK;
    uint8* to = stream + planned.offset;
    std::memcpy(to, data, size);
    if (kBigEndianHost && (planned.row->sizeWord & STATE_FLAG_MULTIBYTE)) FlipByteOrder(to, size);
  }
}

// Writes the rows [first, last) of the plan, headers and bytes, over a stream of the plan's
// length whose bytes may be anything.
void WriteRowsOver(const StatePlan& p, size_t first, size_t last, uint8* stream) {
  for (size_t i = first; i < last; ++i) {
    const PlannedRow& planned = p.rows[i];
    const uint32 size = planned.row->sizeWord & STATE_SIZE_MASK;
    uint8* to = stream + planned.offset;
    std::memcpy(to - kEntryHeaderSize, planned.header.data(), kEntryHeaderSize);
    const uint8* data = RowData(*planned.row);
    if (data == nullptr) {
      std::memset(to, 0, size);
      continue;
    }
    std::memcpy(to, data, size);
    if (kBigEndianHost && (planned.row->sizeWord & STATE_FLAG_MULTIBYTE)) FlipByteOrder(to, size);
  }
}

// The plain writer's stream, written from the plan. A buffer that has the stream's length
// already is written over in place: clearing or copying the whole of it first would cost more
// than the rows themselves.
void SaveByPlan(std::vector<uint8>* out) {
  VEKUPPU_SaveState();
  VEKUSND_SaveState();
  const StatePlan& p = CurrentPlan();
  if (out->size() == p.headers.size()) {
    uint8* stream = out->data();
    for (uint32 at : p.chunkOffsets) {
      std::memcpy(stream + at, p.headers.data() + at, kChunkHeaderSize);
    }
    WriteRowsOver(p, 0, p.firstRegistryRow, stream);
    if (SPreSave) SPreSave();
    WriteRowsOver(p, p.firstRegistryRow, p.rows.size(), stream);
  } else {
    out->assign(p.headers.begin(), p.headers.end());
    CopyRowsOut(p, 0, p.firstRegistryRow, out->data());
    if (SPreSave) SPreSave();
    CopyRowsOut(p, p.firstRegistryRow, p.rows.size(), out->data());
  }
  if (SPostSave) SPostSave();
}

// Whether the stream has exactly the plan's chunks and entries. Then the plain reader would put
// the n-th entry into the n-th row and read every chunk without error.
bool HasPlannedLayout(const StatePlan& p, const std::vector<uint8>& in) {
  if (in.size() != p.headers.size()) return false;
  for (uint32 at : p.chunkOffsets) {
    if (std::memcmp(in.data() + at, p.headers.data() + at, kChunkHeaderSize) != 0) return false;
  }
  for (const PlannedRow& planned : p.rows) {
    if (std::memcmp(in.data() + planned.offset - kEntryHeaderSize, planned.header.data(),
                    kEntryHeaderSize) != 0) {
      return false;
    }
  }
  return true;
}

// What the plain reader does with a stream of the plan's layout.
void LoadByPlan(const StatePlan& p, const std::vector<uint8>& in) {
  for (const PlannedRow& planned : p.rows) {
    uint8* data = RowData(*planned.row);
    if (data == nullptr) continue;  // the plain reader skips such an entry
    const uint32 size = planned.row->sizeWord & STATE_SIZE_MASK;
    std::memcpy(data, in.data() + planned.offset, size);
    if (kBigEndianHost && (planned.row->sizeWord & STATE_FLAG_MULTIBYTE)) FlipByteOrder(data, size);
  }
  // The sound chunk was read.
  resetDMCacc = 0;
}

}  // namespace

uint32 WriteStateChunks(EMUFILE* os) {
  VEKUPPU_SaveState();
  VEKUSND_SaveState();
  uint32 total = 0;
  total += WriteStateChunk(os, kChunkCpu, SFCPU);
  total += WriteStateChunk(os, kChunkCpuTiming, SFCPUC);
  total += WriteStateChunk(os, kChunkPpu, VEKUPPU_STATEINFO);
  total += WriteStateChunk(os, kChunkNewPpu, VEKU_NEWPPU_STATEINFO);
  total += WriteStateChunk(os, kChunkInput, VEKUCTRL_STATEINFO);
  total += WriteStateChunk(os, kChunkSound, VEKUSND_STATEINFO);
  if (SPreSave) SPreSave();
  total += WriteStateChunk(os, kChunkRegistry, SFMDATA);
  if (SPostSave) SPostSave();
  return total;
}

bool FinishStateLoad(bool chunksOk) {
  if (GameStateRestore) GameStateRestore(kStateVersion);
  // Mappings that the board's registers do not determine come back from the cartridge's record.
  VEKU_RestoreMapping();
  if (!chunksOk) return false;
  VEKUPPU_LoadState(kStateVersion);
  VEKUSND_LoadState(kStateVersion);
  return VEKUMOV_PostLoad();
}

SFORMAT SFCPU[] = {
    StateRow("PC", X.PC),
    StateRow("A", X.A),
    StateRow("P", X.P),
    StateRow("X", X.X),
    StateRow("Y", X.Y),
    StateRow("S", X.S),
    StateIndirect("RAM", &RAM, 0x800),
    {},
};

// The data bus feeds every open-bus read, so a restored state needs it to continue exactly.
SFORMAT SFCPUC[] = {
    StateRow("JAMM", X.jammed),      StateRow("IQLB", X.pendingIrq),
    StateRow("ICoa", X.extraCycles), StateRow("ICou", X.cycleBudget),
    StateRow("TSBS", timestampbase), StateRow("MooP", X.prevP),
    StateRow("DBUS", X.dataBus),     {},
};

// ---- Registry

void AddExState(void* v, uint32 s, int type, const char* desc) {
  if (s == STATE_SIZE_LINK && HasRepeatedTag(static_cast<SFORMAT*>(v))) {
    std::printf(
        "OH NO!!! YOU HAVE AN INVALID SFORMAT! POST A BUG TICKET ALONG WITH INFO ON THE ROM YOURE "
        "USING\n");
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
  }
  if (SFEXINDEX >= kRegistryRows - 1) {
    if (!overflowReported) {
      VEKU_PrintError(
          "Error in AddExState: SFEXINDEX overflow.\nSomebody made SFMDATA_SIZE too small.");
      overflowReported = true;
    }
    return;
  }
  std::string& tag = tagCopies[SFEXINDEX];
  tag = desc != nullptr ? desc : "";
  SFMDATA[SFEXINDEX] = {v, s == STATE_SIZE_LINK || type == 0 ? s : s | STATE_FLAG_MULTIBYTE,
                        desc != nullptr ? tag.c_str() : nullptr};
  ++SFEXINDEX;
  SFMDATA[SFEXINDEX] = {};
  plan.valid = false;
}

void ResetExState(void (*PreSave)(), void (*PostSave)()) {
  for (int i = 0; i < SFEXINDEX; ++i) tagCopies[i].clear();
  SFMDATA[0] = {};
  SFEXINDEX = 0;
  SPreSave = PreSave;
  SPostSave = PostSave;
  plan.valid = false;
}

// ---- Chunks

int WriteStateChunk(EMUFILE* os, int type, SFORMAT* sf) {
  os->write8le(static_cast<uint8>(type));
  const uint32 size = SubWrite(nullptr, sf);
  os->write32le(size);
  return static_cast<int>(kChunkHeaderSize + SubWrite(os, sf));
}

bool ReadStateChunks(EMUFILE* is, int32 totalsize) {
  bool readSound = false;
  bool ok = true;
  bool warned = false;
  if (totalsize <= 0) {
    resetDMCacc = 1;
    return true;
  }
  // The chunks may use neither more than the total nor more than the stream holds.
  int64 remaining = std::min<int64>(totalsize, int64{is->size()} - is->ftell());
  while (remaining > 0) {
    uint8 type = 0;
    uint32 size = 0;
    if (!is->read8le(&type)) break;
    if (remaining < kChunkHeaderSize || !is->read32le(&size) ||
        size > remaining - kChunkHeaderSize) {
      ok = false;  // the stream ends inside this chunk
      break;
    }
    remaining -= kChunkHeaderSize + int64{size};
    SFORMAT* table = nullptr;
    switch (type) {
      case kChunkCpu:
        table = SFCPU;
        break;
      case kChunkCpuTiming:
        table = SFCPUC;
        break;
      case kChunkPpu:
        table = VEKUPPU_STATEINFO;
        break;
      case kChunkInput:
        table = VEKUCTRL_STATEINFO;
        break;
      case kChunkSound:
        table = VEKUSND_STATEINFO;
        break;
      case kChunkRegistry:
        table = SFMDATA;
        break;
      case kChunkNewPpu:
        table = VEKU_NEWPPU_STATEINFO;
        break;
      case kChunkMovieFrame:
        if (VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_PLAYING | MOVIE_FINISHED)) {
          table = VEKUMOV_STATEINFO;
        } else {
          is->fseek(static_cast<int>(size), SEEK_CUR);
        }
        break;
      case kChunkMovie: {
        const int end = is->ftell() + static_cast<int>(size);
        if (!VEKUMOV_ReadState(is, size)) ok = false;
        is->fseek(end, SEEK_SET);  // whatever the movie reader left
        break;
      }
      case kChunkBackBuffer:
        // The back buffer takes exactly what it holds; a longer chunk is not ours.
        if (XBackBuf == nullptr || size > kVideoBufferSize) {
          ok = false;
          is->fseek(static_cast<int>(size), SEEK_CUR);
        } else {
          is->_fread(XBackBuf, size);
        }
        break;
      default:
        if (!warned) {
          char text[256];
          std::snprintf(text, sizeof text,
                        "Warning: Found unknown save chunk of type %d.\nThis could indicate the "
                        "save state is corrupted\nor made with a different (incompatible) "
                        "emulator version.",
                        type);
          VEKUD_PrintError(text);
          warned = true;
        }
        is->fseek(static_cast<int>(size), SEEK_CUR);
        break;
    }
    if (table != nullptr) {
      if (!ReadStateChunk(is, table, size)) {
        ok = false;
      } else if (type == kChunkSound) {
        readSound = true;
      }
    }
  }
  resetDMCacc = readSound ? 0 : 1;
  return ok;
}

// ---- Raw stream

void VEKUSS_UsePlainPath(bool plain) { usePlainPath = plain; }

bool VEKUSS_SaveRAWOver(std::vector<uint8>* out) {
  if (usePlainPath) {
    out->clear();
    return VEKUSS_SaveRAW(out);
  }
  SaveByPlan(out);
  return true;
}

bool VEKUSS_SaveRAW(std::vector<uint8>* out) {
  if (!usePlainPath && out->empty()) {
    SaveByPlan(out);
    return true;
  }
  EMUFILE_MEMORY os(out);
  const uint32 total = WriteStateChunks(&os);
  if (total != static_cast<uint32>(os.size())) {
    VEKUD_PrintError("sanity violation: len != totalsize");
    return false;
  }
  return true;
}

bool VEKUSS_LoadRAW(std::vector<uint8>* in) {
  VEKUMOV_PreLoad();
  VEKU_BeginMappingLoad();
  if (!usePlainPath) {
    const StatePlan& p = CurrentPlan();
    if (HasPlannedLayout(p, *in)) {
      LoadByPlan(p, *in);
      return FinishStateLoad(true);
    }
  }
  EMUFILE_MEMORY is(in);
  return FinishStateLoad(ReadStateChunks(&is, static_cast<int32>(in->size())));
}

"""A small model of the NES, only as much as the demo cartridge needs, for checking it.

It runs an NROM image frame by frame: the 6502 with its official opcodes and cycle counts, RAM,
the pad, and a picture unit with registers, VRAM, palette, sprite DMA, vertical blank, NMI and a
sprite-0 hit found from the tiles. It can draw a finished frame to a PNG. Sound registers are
only logged. It is a development aid: the project's real emulator is the reference.

A frame runs from a chosen line of the picture unit's cycle to the same line of the next (by
default the start of vertical blank), and its input is set at its start. Emulators differ in
where their frames start; a game that reads its pad at a fixed point plays a movie the same way
from any start line.
"""

import struct
import zlib

DOTS_PER_LINE = 341
LINES = 262
DOTS_PER_FRAME = DOTS_PER_LINE * LINES
VBLANK_LINE = 241
PRERENDER_LINE = 261

# Official opcodes: name, addressing mode, base cycles.
_OPS = {}


def _op(codes, name, modes_cycles):
    for code, (mode, cycles) in zip(codes, modes_cycles):
        _OPS[code] = (name, mode, cycles)


for name, table in {
    "ADC": [(0x69, "imm", 2), (0x65, "zp", 3), (0x75, "zpx", 4), (0x6D, "abs", 4),
            (0x7D, "abx", 4), (0x79, "aby", 4), (0x61, "izx", 6), (0x71, "izy", 5)],
    "AND": [(0x29, "imm", 2), (0x25, "zp", 3), (0x35, "zpx", 4), (0x2D, "abs", 4),
            (0x3D, "abx", 4), (0x39, "aby", 4), (0x21, "izx", 6), (0x31, "izy", 5)],
    "ASL": [(0x0A, "acc", 2), (0x06, "zp", 5), (0x16, "zpx", 6), (0x0E, "abs", 6),
            (0x1E, "abxw", 7)],
    "BIT": [(0x24, "zp", 3), (0x2C, "abs", 4)],
    "BPL": [(0x10, "rel", 2)], "BMI": [(0x30, "rel", 2)], "BVC": [(0x50, "rel", 2)],
    "BVS": [(0x70, "rel", 2)], "BCC": [(0x90, "rel", 2)], "BCS": [(0xB0, "rel", 2)],
    "BNE": [(0xD0, "rel", 2)], "BEQ": [(0xF0, "rel", 2)],
    "BRK": [(0x00, "imp", 7)],
    "CMP": [(0xC9, "imm", 2), (0xC5, "zp", 3), (0xD5, "zpx", 4), (0xCD, "abs", 4),
            (0xDD, "abx", 4), (0xD9, "aby", 4), (0xC1, "izx", 6), (0xD1, "izy", 5)],
    "CPX": [(0xE0, "imm", 2), (0xE4, "zp", 3), (0xEC, "abs", 4)],
    "CPY": [(0xC0, "imm", 2), (0xC4, "zp", 3), (0xCC, "abs", 4)],
    "DEC": [(0xC6, "zp", 5), (0xD6, "zpx", 6), (0xCE, "abs", 6), (0xDE, "abxw", 7)],
    "EOR": [(0x49, "imm", 2), (0x45, "zp", 3), (0x55, "zpx", 4), (0x4D, "abs", 4),
            (0x5D, "abx", 4), (0x59, "aby", 4), (0x41, "izx", 6), (0x51, "izy", 5)],
    "CLC": [(0x18, "imp", 2)], "SEC": [(0x38, "imp", 2)], "CLI": [(0x58, "imp", 2)],
    "SEI": [(0x78, "imp", 2)], "CLV": [(0xB8, "imp", 2)], "CLD": [(0xD8, "imp", 2)],
    "SED": [(0xF8, "imp", 2)],
    "INC": [(0xE6, "zp", 5), (0xF6, "zpx", 6), (0xEE, "abs", 6), (0xFE, "abxw", 7)],
    "JMP": [(0x4C, "abs", 3), (0x6C, "ind", 5)],
    "JSR": [(0x20, "abs", 6)],
    "LDA": [(0xA9, "imm", 2), (0xA5, "zp", 3), (0xB5, "zpx", 4), (0xAD, "abs", 4),
            (0xBD, "abx", 4), (0xB9, "aby", 4), (0xA1, "izx", 6), (0xB1, "izy", 5)],
    "LDX": [(0xA2, "imm", 2), (0xA6, "zp", 3), (0xB6, "zpy", 4), (0xAE, "abs", 4),
            (0xBE, "aby", 4)],
    "LDY": [(0xA0, "imm", 2), (0xA4, "zp", 3), (0xB4, "zpx", 4), (0xAC, "abs", 4),
            (0xBC, "abx", 4)],
    "LSR": [(0x4A, "acc", 2), (0x46, "zp", 5), (0x56, "zpx", 6), (0x4E, "abs", 6),
            (0x5E, "abxw", 7)],
    "NOP": [(0xEA, "imp", 2)],
    "ORA": [(0x09, "imm", 2), (0x05, "zp", 3), (0x15, "zpx", 4), (0x0D, "abs", 4),
            (0x1D, "abx", 4), (0x19, "aby", 4), (0x01, "izx", 6), (0x11, "izy", 5)],
    "TAX": [(0xAA, "imp", 2)], "TXA": [(0x8A, "imp", 2)], "DEX": [(0xCA, "imp", 2)],
    "INX": [(0xE8, "imp", 2)], "TAY": [(0xA8, "imp", 2)], "TYA": [(0x98, "imp", 2)],
    "DEY": [(0x88, "imp", 2)], "INY": [(0xC8, "imp", 2)],
    "ROL": [(0x2A, "acc", 2), (0x26, "zp", 5), (0x36, "zpx", 6), (0x2E, "abs", 6),
            (0x3E, "abxw", 7)],
    "ROR": [(0x6A, "acc", 2), (0x66, "zp", 5), (0x76, "zpx", 6), (0x6E, "abs", 6),
            (0x7E, "abxw", 7)],
    "RTI": [(0x40, "imp", 6)], "RTS": [(0x60, "imp", 6)],
    "SBC": [(0xE9, "imm", 2), (0xE5, "zp", 3), (0xF5, "zpx", 4), (0xED, "abs", 4),
            (0xFD, "abx", 4), (0xF9, "aby", 4), (0xE1, "izx", 6), (0xF1, "izy", 5)],
    "STA": [(0x85, "zp", 3), (0x95, "zpx", 4), (0x8D, "abs", 4), (0x9D, "abxw", 5),
            (0x99, "abyw", 5), (0x81, "izx", 6), (0x91, "izyw", 6)],
    "TXS": [(0x9A, "imp", 2)], "TSX": [(0xBA, "imp", 2)], "PHA": [(0x48, "imp", 3)],
    "PLA": [(0x68, "imp", 4)], "PHP": [(0x08, "imp", 3)], "PLP": [(0x28, "imp", 4)],
    "STX": [(0x86, "zp", 3), (0x96, "zpy", 4), (0x8E, "abs", 4)],
    "STY": [(0x84, "zp", 3), (0x94, "zpx", 4), (0x8C, "abs", 4)],
}.items():
    for code, mode, cycles in table:
        _OPS[code] = (name, mode, cycles)

_BRANCH_FLAGS = {"BPL": (0x80, 0), "BMI": (0x80, 1), "BVC": (0x40, 0), "BVS": (0x40, 1),
                 "BCC": (0x01, 0), "BCS": (0x01, 1), "BNE": (0x02, 0), "BEQ": (0x02, 1)}

# The 2C02's colours, approximated, as 0xRRGGBB.
NES_COLORS = [
    0x545454, 0x001E74, 0x081090, 0x300088, 0x440064, 0x5C0030, 0x540400, 0x3C1800,
    0x202A00, 0x083A00, 0x004000, 0x003C00, 0x00323C, 0x000000, 0x000000, 0x000000,
    0x989698, 0x084CC4, 0x3032EC, 0x5C1EE4, 0x8814B0, 0xA01464, 0x982220, 0x783C00,
    0x545A00, 0x287200, 0x087C00, 0x007628, 0x006678, 0x000000, 0x000000, 0x000000,
    0xECEEEC, 0x4C9AEC, 0x787CEC, 0xB062EC, 0xE454EC, 0xEC58B4, 0xEC6A64, 0xD48820,
    0xA0AA00, 0x74C400, 0x4CD020, 0x38CC6C, 0x38B4CC, 0x3C3C3C, 0x000000, 0x000000,
    0xECEEEC, 0xA8CCEC, 0xBCBCEC, 0xD4B2EC, 0xECAEEC, 0xECAED4, 0xECB4B0, 0xE4C490,
    0xCCD278, 0xB4DE78, 0xA8E290, 0x98E2B4, 0xA0D6E4, 0xA0A2A0, 0x000000, 0x000000,
]


class NES:
    def __init__(self, image, frame_start_line=VBLANK_LINE):
        if image[:4] != b"NES\x1a":
            raise ValueError("not an iNES image")
        prg_banks, chr_banks, flags6 = image[4], image[5], image[6]
        if (flags6 >> 4) | (image[7] & 0xF0):
            raise ValueError("only mapper 0")
        prg_size = prg_banks * 0x4000
        self.prg = image[16:16 + prg_size]
        self.prg_mask = prg_size - 1
        self.chr = bytearray(image[16 + prg_size:16 + prg_size + chr_banks * 0x2000])
        self.vertical_mirroring = bool(flags6 & 1)
        self.ram = bytearray(0x800)
        self.vram = bytearray(0x800)
        self.palette = bytearray(32)
        self.oam = bytearray(256)
        self.ctrl = self.mask = self.oam_addr = 0
        self.v = self.t = self.fine_x = self.w = 0
        self.read_buffer = 0
        self.vblank = False
        self.in_vblank = False  # from the start of vertical blank to the pre-render line
        self.sprite0_dot = None  # clock of this picture's sprite-0 hit (-1: none), once found
        self.hscroll_events = []  # (clock, t, fine x) when the horizontal scroll changed
        self.pad = 0
        self.pad_shift = 0
        self.strobe = 0
        self.apu_writes = []  # (frame, register, value)
        self.frame = 0
        # Time in picture-unit dots since power-on, which is line 0, dot 0.
        self.clock = 0
        self.frame_origin = frame_start_line * DOTS_PER_LINE
        self.next_vblank = VBLANK_LINE * DOTS_PER_LINE + 1
        self.next_picture_end = 240 * DOTS_PER_LINE
        self.next_prerender = PRERENDER_LINE * DOTS_PER_LINE + 1
        self.picture_origin = -DOTS_PER_LINE  # start of the current picture's pre-render line
        self.nmi_pending = False
        self.a = self.x = self.y = 0
        self.s = 0xFD
        self.p = 0x24
        self.pc = self.read16(0xFFFC)
        self.idle_pc = self._find_idle_loop()
        self.instructions = 0
        self.cycles_extra = 0
        self.frame_start_hscroll = self.frame_start_vscroll = 0
        self.hit_last_frame = False
        self.last_picture = None

    # ------------------------------------------------------------------ memory
    def _find_idle_loop(self):
        """The main loop's wait for the NMI: LDA $01 / BEQ back, as the demo writes it."""
        idx = bytes(self.prg).find(b"\xa5\x01\xf0\xfc")
        return 0x8000 + idx if idx >= 0 else None

    def read(self, addr):
        if addr < 0x2000:
            return self.ram[addr & 0x7FF]
        if addr >= 0x8000:
            return self.prg[addr & self.prg_mask]
        if addr < 0x4000:
            return self.ppu_read(addr & 7)
        if addr == 0x4016:
            bit = self.pad_shift & 1
            if not self.strobe:
                self.pad_shift = (self.pad_shift >> 1) | 0x80
            return 0x40 | bit
        return 0

    def read16(self, addr):
        return self.read(addr) | (self.read((addr + 1) & 0xFFFF) << 8)

    def write(self, addr, value):
        if addr < 0x2000:
            self.ram[addr & 0x7FF] = value
        elif addr < 0x4000:
            self.ppu_write(addr & 7, value)
        elif addr == 0x4014:
            base = value << 8
            for i in range(256):
                self.oam[(self.oam_addr + i) & 0xFF] = self.read(base + i)
            self.cycles_extra += 513
        elif addr == 0x4016:
            self.strobe = value & 1
            if self.strobe:
                self.pad_shift = self.pad
        elif addr < 0x4018:
            self.apu_writes.append((self.frame, addr, value))

    # ------------------------------------------------------------------ picture unit
    def rendering(self):
        return bool(self.mask & 0x18)

    def _vram_index(self, addr):
        addr &= 0x0FFF
        table = addr >> 10
        if self.vertical_mirroring:
            table &= 1
        else:
            table >>= 1
        return (table << 10) | (addr & 0x3FF)

    def ppu_peek(self, addr):
        addr &= 0x3FFF
        if addr < 0x2000:
            return self.chr[addr]
        if addr < 0x3F00:
            return self.vram[self._vram_index(addr)]
        index = addr & 0x1F
        if index & 0x13 == 0x10:
            index &= 0x0F
        return self.palette[index]

    def ppu_poke(self, addr, value):
        addr &= 0x3FFF
        if addr < 0x2000:
            return  # character ROM
        if addr < 0x3F00:
            self.vram[self._vram_index(addr)] = value
            return
        index = addr & 0x1F
        if index & 0x13 == 0x10:
            index &= 0x0F
        self.palette[index] = value & 0x3F

    def ppu_read(self, reg):
        if reg == 2:
            value = 0
            if self.vblank:
                value |= 0x80
            if self._sprite0_hit_now():
                value |= 0x40
            self.vblank = False
            self.w = 0
            return value
        if reg == 4:
            return self.oam[self.oam_addr]
        if reg == 7:
            addr = self.v & 0x3FFF
            if addr >= 0x3F00:
                value = self.ppu_peek(addr)
                self.read_buffer = self.ppu_peek(addr - 0x1000)
            else:
                value = self.read_buffer
                self.read_buffer = self.ppu_peek(addr)
            self.v = (self.v + (32 if self.ctrl & 4 else 1)) & 0x7FFF
            return value
        return 0

    def ppu_write(self, reg, value):
        before = (self.t & 0x041F, self.fine_x)
        self._ppu_write(reg, value)
        after = (self.t & 0x041F, self.fine_x)
        if after != before:
            self.hscroll_events.append((self.clock, after[0], after[1]))

    def _ppu_write(self, reg, value):
        if reg == 0:
            was_nmi = self.ctrl & 0x80
            self.ctrl = value
            self.t = (self.t & ~0x0C00) | ((value & 3) << 10)
            if not was_nmi and value & 0x80 and self.vblank:
                self.nmi_pending = True
        elif reg == 1:
            self.mask = value
        elif reg == 3:
            self.oam_addr = value
        elif reg == 4:
            self.oam[self.oam_addr] = value
            self.oam_addr = (self.oam_addr + 1) & 0xFF
        elif reg == 5:
            if self.w == 0:
                self.fine_x = value & 7
                self.t = (self.t & ~0x001F) | (value >> 3)
            else:
                self.t = (self.t & ~0x73E0) | ((value & 7) << 12) | ((value >> 3) << 5)
            self.w ^= 1
        elif reg == 6:
            if self.w == 0:
                self.t = (self.t & 0x00FF) | ((value & 0x3F) << 8)
            else:
                self.t = (self.t & 0x7F00) | value
                self.v = self.t
            self.w ^= 1
        elif reg == 7:
            self.ppu_poke(self.v, value)
            self.v = (self.v + (32 if self.ctrl & 4 else 1)) & 0x7FFF

    def _hscroll_at(self, clock, events=None, default=None):
        """Horizontal scroll in pixels (0-511) that v holds after the copy from t at this time."""
        value = None
        for event_clock, t, fine in self.hscroll_events if events is None else events:
            if event_clock > clock:
                break
            value = ((t >> 10) & 1) * 256 + (t & 0x1F) * 8 + fine
        if value is None:
            return self.frame_start_hscroll if default is None else default
        return value

    def line_scroll(self, line):
        """Horizontal scroll of a line (0-239) of the last finished frame, in pixels (0-511)."""
        snap = self.last_picture
        dot = snap["origin"] + DOTS_PER_LINE * line + 257
        return self._hscroll_at(dot, snap["events"], snap["hscroll"])

    def _sprite0_hit_now(self):
        if self.in_vblank:
            return self.hit_last_frame  # the flag stays up until the pre-render line
        if self.sprite0_dot is None:
            self.sprite0_dot = self._find_sprite0_hit()
        return self.sprite0_dot >= 0 and self.clock >= self.sprite0_dot

    def _find_sprite0_hit(self):
        """Dot of this frame's sprite-0 hit, or -1, from sprite 0 and the background."""
        if not (self.mask & 0x08 and self.mask & 0x10):
            return -1
        y0, tile, attr, x0 = self.oam[0], self.oam[1], self.oam[2], self.oam[3]
        if y0 >= 239:
            return -1
        table = 0x1000 if self.ctrl & 0x08 else 0
        for row in range(8):
            line = y0 + 1 + row
            if line >= 240:
                break
            srow = 7 - row if attr & 0x80 else row
            lo = self.chr[table + tile * 16 + srow]
            hi = self.chr[table + tile * 16 + srow + 8]
            scroll = self._hscroll_at(self._line_dot(line - 1, 257))
            for col in range(8):
                x = x0 + col
                if x >= 255:
                    break
                bit = col if attr & 0x40 else 7 - col
                if not ((lo >> bit) | (hi >> bit)) & 1:
                    continue
                if self._background_pixel(x, line, scroll) & 3:
                    return self._line_dot(line, x + 2)
        return -1

    def _line_dot(self, line, dot_in_line):
        """Clock of a dot of a line (-1 is the pre-render line) of the current picture."""
        return self.picture_origin + DOTS_PER_LINE * (line + 1) + dot_in_line

    def _background_pixel(self, x, line, scroll):
        if not self.mask & 0x08 or (x < 8 and not self.mask & 0x02):
            return 0
        world_x = (x + scroll) & 511
        world_y = line + self.frame_start_vscroll
        table = (world_x >> 8) | ((world_y // 240) & 1) << 1
        world_y %= 240
        base = 0x2000 + table * 0x400
        tx, ty = (world_x & 255) >> 3, world_y >> 3
        tile = self.ppu_peek(base + ty * 32 + tx)
        attr = self.ppu_peek(base + 0x3C0 + (ty >> 2) * 8 + (tx >> 2))
        shift = ((ty & 2) << 1) | (tx & 2)
        pal = (attr >> shift) & 3
        pt = 0x1000 if self.ctrl & 0x10 else 0
        lo = self.chr[pt + tile * 16 + (world_y & 7)]
        hi = self.chr[pt + tile * 16 + (world_y & 7) + 8]
        bit = 7 - (world_x & 7)
        color = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1)
        return pal * 4 + color if color else 0

    # ------------------------------------------------------------------ CPU
    def push(self, value):
        self.ram[0x100 | self.s] = value
        self.s = (self.s - 1) & 0xFF

    def pull(self):
        self.s = (self.s + 1) & 0xFF
        return self.ram[0x100 | self.s]

    def nmi(self):
        self.push(self.pc >> 8)
        self.push(self.pc & 0xFF)
        self.push((self.p | 0x20) & ~0x10)
        self.p |= 0x04
        self.pc = self.read16(0xFFFA)
        return 7

    def _nz(self, value):
        self.p = (self.p & 0x7D) | (value & 0x80) | (0 if value else 0x02)

    def step(self):
        """Runs one instruction; returns its cycles."""
        pc = self.pc
        code = self.read(pc)
        try:
            name, mode, cycles = _OPS[code]
        except KeyError:
            raise RuntimeError(f"unknown opcode ${code:02X} at ${pc:04X}") from None
        self.instructions += 1
        self.cycles_extra = 0
        addr = None
        if mode == "imp" or mode == "acc":
            self.pc = (pc + 1) & 0xFFFF
        elif mode == "imm":
            addr = (pc + 1) & 0xFFFF
            self.pc = (pc + 2) & 0xFFFF
        elif mode == "zp":
            addr = self.read(pc + 1)
            self.pc = (pc + 2) & 0xFFFF
        elif mode == "zpx":
            addr = (self.read(pc + 1) + self.x) & 0xFF
            self.pc = (pc + 2) & 0xFFFF
        elif mode == "zpy":
            addr = (self.read(pc + 1) + self.y) & 0xFF
            self.pc = (pc + 2) & 0xFFFF
        elif mode == "rel":
            offset = self.read(pc + 1)
            self.pc = (pc + 2) & 0xFFFF
            mask, want = _BRANCH_FLAGS[name]
            if bool(self.p & mask) == bool(want):
                target = (self.pc + (offset - 256 if offset & 0x80 else offset)) & 0xFFFF
                cycles += 2 if (target & 0xFF00) != (self.pc & 0xFF00) else 1
                self.pc = target
            return cycles
        elif mode == "ind":
            ptr = self.read16(pc + 1)
            addr = self.read(ptr) | (self.read((ptr & 0xFF00) | ((ptr + 1) & 0xFF)) << 8)
            self.pc = (pc + 3) & 0xFFFF
        elif mode == "izx":
            zp = (self.read(pc + 1) + self.x) & 0xFF
            addr = self.ram[zp] | (self.ram[(zp + 1) & 0xFF] << 8)
            self.pc = (pc + 2) & 0xFFFF
        elif mode in ("izy", "izyw"):
            zp = self.read(pc + 1)
            base = self.ram[zp] | (self.ram[(zp + 1) & 0xFF] << 8)
            addr = (base + self.y) & 0xFFFF
            if mode == "izy" and (addr & 0xFF00) != (base & 0xFF00):
                cycles += 1
            self.pc = (pc + 2) & 0xFFFF
        else:
            base = self.read16(pc + 1)
            self.pc = (pc + 3) & 0xFFFF
            if mode == "abs":
                addr = base
            else:
                index = self.x if mode in ("abx", "abxw") else self.y
                addr = (base + index) & 0xFFFF
                if mode in ("abx", "aby") and (addr & 0xFF00) != (base & 0xFF00):
                    cycles += 1
        return cycles + self._execute(name, mode, addr) + self.cycles_extra

    def _execute(self, name, mode, addr):
        p = self.p
        if name == "LDA":
            self.a = self.read(addr)
            self._nz(self.a)
        elif name == "STA":
            self.write(addr, self.a)
        elif name in ("LDX", "LDY"):
            value = self.read(addr)
            setattr(self, name[2].lower(), value)
            self._nz(value)
        elif name == "STX":
            self.write(addr, self.x)
        elif name == "STY":
            self.write(addr, self.y)
        elif name in ("ADC", "SBC"):
            value = self.read(addr)
            if name == "SBC":
                value ^= 0xFF
            total = self.a + value + (p & 1)
            result = total & 0xFF
            overflow = (~(self.a ^ value) & (self.a ^ result)) & 0x80
            self.p = (p & ~0x41) | (1 if total > 0xFF else 0) | (0x40 if overflow else 0)
            self.a = result
            self._nz(result)
        elif name in ("AND", "ORA", "EOR"):
            value = self.read(addr)
            if name == "AND":
                self.a &= value
            elif name == "ORA":
                self.a |= value
            else:
                self.a ^= value
            self._nz(self.a)
        elif name in ("CMP", "CPX", "CPY"):
            reg = {"CMP": self.a, "CPX": self.x, "CPY": self.y}[name]
            diff = reg - self.read(addr)
            self.p = (p & ~1) | (1 if diff >= 0 else 0)
            self._nz(diff & 0xFF)
        elif name == "BIT":
            value = self.read(addr)
            self.p = (p & 0x3D) | (value & 0xC0) | (0 if value & self.a else 0x02)
        elif name in ("ASL", "LSR", "ROL", "ROR"):
            value = self.a if mode == "acc" else self.read(addr)
            carry_in = p & 1
            if name == "ASL":
                carry, value = value >> 7, (value << 1) & 0xFF
            elif name == "LSR":
                carry, value = value & 1, value >> 1
            elif name == "ROL":
                carry, value = value >> 7, ((value << 1) | carry_in) & 0xFF
            else:
                carry, value = value & 1, (value >> 1) | (carry_in << 7)
            self.p = (p & ~1) | carry
            self._nz(value)
            if mode == "acc":
                self.a = value
            else:
                self.write(addr, value)
        elif name in ("INC", "DEC"):
            value = (self.read(addr) + (1 if name == "INC" else -1)) & 0xFF
            self.write(addr, value)
            self._nz(value)
        elif name in ("INX", "DEX"):
            self.x = (self.x + (1 if name == "INX" else -1)) & 0xFF
            self._nz(self.x)
        elif name in ("INY", "DEY"):
            self.y = (self.y + (1 if name == "INY" else -1)) & 0xFF
            self._nz(self.y)
        elif name == "TAX":
            self.x = self.a
            self._nz(self.x)
        elif name == "TXA":
            self.a = self.x
            self._nz(self.a)
        elif name == "TAY":
            self.y = self.a
            self._nz(self.y)
        elif name == "TYA":
            self.a = self.y
            self._nz(self.a)
        elif name == "TSX":
            self.x = self.s
            self._nz(self.x)
        elif name == "TXS":
            self.s = self.x
        elif name == "PHA":
            self.push(self.a)
        elif name == "PHP":
            self.push(p | 0x30)
        elif name == "PLA":
            self.a = self.pull()
            self._nz(self.a)
        elif name == "PLP":
            self.p = (self.pull() & 0xCF) | 0x20
        elif name == "JMP":
            self.pc = addr
        elif name == "JSR":
            ret = (self.pc - 1) & 0xFFFF
            self.push(ret >> 8)
            self.push(ret & 0xFF)
            self.pc = addr
        elif name == "RTS":
            self.pc = ((self.pull() | (self.pull() << 8)) + 1) & 0xFFFF
        elif name == "RTI":
            self.p = (self.pull() & 0xCF) | 0x20
            self.pc = self.pull() | (self.pull() << 8)
        elif name in ("CLC", "SEC", "CLI", "SEI", "CLV", "CLD", "SED"):
            bit = {"C": 0x01, "I": 0x04, "V": 0x40, "D": 0x08}[name[2]]
            self.p = (p | bit) if name[0] == "S" else (p & ~bit)
        elif name == "NOP":
            pass
        elif name == "BRK":
            raise RuntimeError(f"BRK at ${(self.pc - 1) & 0xFFFF:04X}")
        return 0

    # ------------------------------------------------------------------ frames
    def run_frame(self, buttons):
        """Runs one frame with the pad holding `buttons` (bit 7 Right ... bit 0 A)."""
        self.pad = buttons
        if self.strobe:
            self.pad_shift = buttons
        end = ((self.clock - self.frame_origin) // DOTS_PER_FRAME + 1) * DOTS_PER_FRAME \
            + self.frame_origin
        while self.clock < end:
            if self.clock >= self.next_picture_end:
                self._end_picture()
            if self.clock >= self.next_vblank:
                self._start_vblank()
            if self.clock >= self.next_prerender:
                self._start_picture()
            if self.nmi_pending:
                self.nmi_pending = False
                self.clock += 3 * self.nmi()
            elif self.pc == self.idle_pc and self.ram[1] == 0:
                # Waiting for the NMI: nothing happens until the next event.
                self.clock = max(self.clock, min(self.next_picture_end, self.next_vblank,
                                                 self.next_prerender, end))
            else:
                self.clock += 3 * self.step()
        self.frame += 1

    def _end_picture(self):
        """After the last line of the picture: keep it for render()."""
        self.next_picture_end += DOTS_PER_FRAME
        self.last_picture = self._snapshot()
        if self.sprite0_dot is None:
            self.sprite0_dot = self._find_sprite0_hit()
        self.hit_last_frame = self.sprite0_dot >= 0

    def _start_vblank(self):
        self.next_vblank += DOTS_PER_FRAME
        self.vblank = self.in_vblank = True
        if self.ctrl & 0x80:
            self.nmi_pending = True

    def _start_picture(self):
        """The pre-render line: flags drop, the scroll is set for the picture."""
        self.next_prerender += DOTS_PER_FRAME
        self.picture_origin = self.clock - self.clock % DOTS_PER_LINE
        self.vblank = self.in_vblank = False
        self.frame_start_hscroll = ((self.t >> 10) & 1) * 256 + (self.t & 0x1F) * 8 + self.fine_x
        fine_y = (self.t >> 12) & 7
        coarse_y = (self.t >> 5) & 0x1F
        self.frame_start_vscroll = ((self.t >> 11) & 1) * 240 + coarse_y * 8 + fine_y
        self.hscroll_events = [(self.clock, self.t & 0x041F, self.fine_x)]
        self.sprite0_dot = None

    def _snapshot(self):
        return {
            "vram": bytes(self.vram), "palette": bytes(self.palette), "oam": bytes(self.oam),
            "ctrl": self.ctrl, "mask": self.mask,
            "events": list(self.hscroll_events), "origin": self.picture_origin,
            "hscroll": self.frame_start_hscroll, "vscroll": self.frame_start_vscroll,
        }

    # ------------------------------------------------------------------ pictures
    def render(self):
        """The last finished frame as 256 x 240 colour indices."""
        snap = self.last_picture
        saved = (self.vram, self.palette, self.ctrl, self.mask, self.hscroll_events,
                 self.frame_start_hscroll, self.frame_start_vscroll, self.picture_origin)
        self.vram, self.palette = bytearray(snap["vram"]), bytearray(snap["palette"])
        self.ctrl, self.mask, self.hscroll_events = snap["ctrl"], snap["mask"], snap["events"]
        self.frame_start_hscroll, self.frame_start_vscroll = snap["hscroll"], snap["vscroll"]
        self.picture_origin = snap["origin"]
        try:
            pixels = []
            for line in range(240):
                scroll = self._hscroll_at(self._line_dot(line - 1, 257))
                row = [self._background_pixel(x, line, scroll) for x in range(256)]
                pixels.append(row)
            self._draw_sprites(pixels, snap["oam"])
            return [[self.palette[c if c & 3 else 0] for c in row] for row in pixels]
        finally:
            (self.vram, self.palette, self.ctrl, self.mask, self.hscroll_events,
             self.frame_start_hscroll, self.frame_start_vscroll, self.picture_origin) = saved

    def _draw_sprites(self, pixels, oam):
        if not self.mask & 0x10:
            return
        table = 0x1000 if self.ctrl & 0x08 else 0
        for i in range(63, -1, -1):
            y, tile, attr, x = oam[i * 4:i * 4 + 4]
            if y >= 239:
                continue
            for row in range(8):
                line = y + 1 + row
                if line >= 240:
                    break
                srow = 7 - row if attr & 0x80 else row
                lo = self.chr[table + tile * 16 + srow]
                hi = self.chr[table + tile * 16 + srow + 8]
                for col in range(8):
                    px = x + col
                    if px > 255:
                        break
                    bit = col if attr & 0x40 else 7 - col
                    color = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1)
                    if not color:
                        continue
                    if attr & 0x20 and pixels[line][px] & 3:
                        continue
                    pixels[line][px] = 16 + (attr & 3) * 4 + color


def write_png(path, rows, scale=2):
    """Writes colour indices (0-63) as an RGB PNG, each pixel scale x scale."""
    height, width = len(rows) * scale, len(rows[0]) * scale
    raw = bytearray()
    for row in rows:
        line = bytearray([0])
        for c in row:
            rgb = NES_COLORS[c & 0x3F]
            line += bytes(((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255)) * scale
        raw += bytes(line) * scale

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def read_fm2(path):
    """The input bytes of an FM2 movie (first pad), one per frame."""
    inputs = []
    with open(path, newline="") as f:
        text = f.read()
    lines = text.split("\n")[:-1]  # a last line without a line end does not count
    for line in lines:
        line = line.replace("\r", "")
        if not line.startswith("|"):
            continue
        fields = line.split("|")
        pad = fields[2] if len(fields) > 2 else ""
        value = 0
        for i, ch in enumerate(pad[:8]):
            if ch not in (" ", "."):
                value |= 0x80 >> i
        inputs.append(value)
    return inputs

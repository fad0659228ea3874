; The program of the restore test's images. It sits in the top 4 KiB of the address space, and the
; image builder puts it at the end of every 8 KiB bank, so it stays mapped whatever a board
; switches. Every frame it keeps the machine busy in the ways that are easy to get wrong across a
; state load: samples play and raise interrupts, sprite 0 parks on line 239 or waits on a visible
; line, the scroll moves, the picture comes back on within a frame, and a board register (banks,
; mirroring) changes with the input.

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
DMCFREQ   = $4010
DMCSTART  = $4012
DMCLENGTH = $4013
OAMDMA    = $4014
SNDCHN    = $4015
JOY1      = $4016
JOY2      = $4017

; Zero page.
frame     = $00   ; counted by the NMI
pad1      = $01   ; first controller, A in bit 7
irqs      = $02   ; interrupts taken
irqstat   = $03   ; $4015 as the last interrupt found it
status    = $04   ; $2002 as the main loop found it after the NMI
scrollx   = $05
latch     = $06   ; written to the board register every frame
pad2      = $08   ; second controller
hits      = $09   ; frames that saw sprite 0 hit
oam       = $0200 ; the sprite page, copied by DMA in every NMI

.segment "CODE"

reset:
        sei
        cld
        ldx #$FF
        txs
        lda #0
        sta PPUCTRL
        sta PPUMASK
        sta frame
@vblank1:
        bit PPUSTATUS
        bpl @vblank1
@vblank2:
        bit PPUSTATUS
        bpl @vblank2

        ; Fill the pattern tables (when they are RAM) and the name tables with a running count
        ; from $C0 up. The background comes from $1000, where those tiles of the banks' own numbers
        ; are opaque on every line; the sprites from $0000, where tile numbers 0-63 are clear and
        ; others opaque in one or two columns, so whether sprite 0 hits depends on its tile.
        lda #0
        sta PPUADDR
        sta PPUADDR
        ldy #$30
        ldx #0
@fill:
        txa
        ora #$C0
        sta PPUDATA
        inx
        bne @fill
        dey
        bne @fill

        ; A palette of many colours, so the picture shows what was drawn.
        lda #$3F
        sta PPUADDR
        lda #0
        sta PPUADDR
        ldx #0
@palette:
        txa
        asl a
        sta PPUDATA
        inx
        cpx #32
        bne @palette

        ; Sprite 0 parked below the picture; the other sprites off screen.
        ldx #0
        lda #$FF
@hide:
        sta oam,x
        inx
        bne @hide
        lda #239
        sta oam
        lda #$47
        sta oam+1
        lda #0
        sta oam+2
        lda #100
        sta oam+3

        ; A short sample at the fastest rate, with its interrupt, and the frame interrupt.
        lda #$8F
        sta DMCFREQ
        lda #<((sample - $C000) / 64)
        sta DMCSTART
        lda #1
        sta DMCLENGTH
        lda #$10
        sta SNDCHN
        lda #0
        sta JOY2
        cli

        lda #$90          ; NMI on, background from $1000
        sta PPUCTRL
        lda #$1E
        sta PPUMASK

main:
        lda frame
@wait:
        cmp frame
        beq @wait

        lda PPUSTATUS
        sta status
        and #$40
        beq @nohit
        inc hits
@nohit:
        lda pad1
        clc
        adc scrollx
        sta scrollx
        lda frame
        eor pad1
        sta latch
        ; Sprite 0's tile changes too, so the pattern byte of an armed hit changes with it.
        sta oam+1

        ; A (bit 7) brings sprite 0 onto line 100; otherwise it parks on line 239.
        lda #239
        bit pad1
        bpl @park
        lda #100
@park:
        sta oam

        ; With Select the NMI left the picture off; it comes back on somewhere in the top of the
        ; frame, after a wait that changes with the scroll.
        lda pad1
        and #$20
        beq @shown
        ldx scrollx
@delay:
        ldy #4
@inner:
        dey
        bne @inner
        dex
        bne @delay
        lda #$1E
        sta PPUMASK
@shown:
        jmp main

nmi:
        pha
        txa
        pha
        inc frame
        lda #>oam
        sta OAMDMA

        lda #1
        sta JOY1
        lda #0
        sta JOY1
        ldx #8
@read:
        lda JOY1
        lsr a
        rol pad1
        lda JOY2
        lsr a
        rol pad2
        dex
        bne @read

        lda scrollx
        sta PPUSCROLL
        lda #0
        sta PPUSCROLL
        lda #$90
        sta PPUCTRL
        lda pad1
        and #$20
        beq @lit
        lda #0
        beq @mask
@lit:
        lda #$1E
@mask:
        sta PPUMASK

        ; The ROM holds $FF here, so boards with bus conflicts latch the whole value.
        lda latch
        sta all_ones
        pla
        tax
        pla
        rti

irq:
        pha
        inc irqs
        lda SNDCHN        ; also acknowledges the frame interrupt
        sta irqstat
        lda #$10          ; the sample again, which clears its interrupt
        sta SNDCHN
        pla
        rti

all_ones:
        .byte $FF

; The sample: bytes that differ, so the fetch buffer's content matters.
.segment "SAMPLE"
sample:
        .byte $00, $FF, $0F, $F0, $33, $CC, $55, $AA, $01, $80, $7E, $81, $3C, $C3, $18, $E7, $42

.segment "VECTORS"
        .word nmi, reset, irq

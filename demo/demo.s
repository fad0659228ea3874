; =================================================================================================
; The demo cartridge of Zestrel: a run-and-jump game of our own.
;
; A small side-scroller for the NES: a title screen that waits for Start, then levels of flat
; ground broken by pits, with walkers that pace back and forth and flames that leap out of pits.
; The runner walks at a fixed speed and jumps with A along a fixed arc. A pit holds a runner who
; falls in until he jumps out. Touching a hazard costs a life and sends the runner back to the
; last checkpoint before a point 96 pixels behind; with no lives left the game is over and the
; title returns. Reaching the flag
; at the end of a level scores a bonus and starts the next one; the four layouts repeat with the
; level number still counting up.
;
; Board: NROM, 2 x 16 KiB of program ROM at $8000, 8 KiB of character ROM, vertical mirroring
; (the two nametables lie side by side, so the playfield scrolls horizontally across them).
;
; The picture: a status bar (score, lives, level, time) in the top 32 lines stays still while the
; playfield below scrolls. Sprite 0 sits behind the bar's bottom border; the NMI handler waits
; for its hit and then sets the playfield's scroll.
;
; Everything follows from the buttons: RAM is cleared at reset, and the only noise (rng) is stirred
; from the frame counter and the buttons.
;
; RAM map. The learner looks for bytes that rise as the game goes on; the ones that do here are
; the level, the position (screen, then pixel) and the score.
;
;   $00 frame_count    frames since power-on, wraps (noise)
;   $01 nmi_done       set by the NMI handler, cleared by the main loop
;   $02 nmi_mode       what the NMI handler draws: 0 nothing, 1 whole screen, 2 with status split
;   $03 ppu_mask       value the NMI handler writes to PPUMASK
;   $04 pad            buttons held: bit 7 Right, Left, Down, Up, Start, Select, B, bit 0 A
;   $05 pad_new        buttons pressed this frame
;   $06 game_state     ST_* below
;   $07 state_timer    frames left in a timed state; the loader's step
;   $08 rng            noise: a shift register stepped every frame, stirred with the buttons
;   $09-$0C temp0-3    scratch
;   $0D-$0E ptr        scratch pointer
;   $0F load_kind      LOAD_LEVEL: a level starts, LOAD_AGAIN: the runner comes back after a death
;   $10 level          level number, 1 upwards
;   $11 pos_screen     runner's position in the level, coarse: 256-pixel screens
;   $12 pos_pixel      runner's position within the screen, fine
;   $13 pos_sub        fraction of a pixel (1/256)
;   $14 player_y       top of the runner on screen, pixels ($15 player_y_sub its fraction)
;   $16 player_vy      vertical speed, signed pixels per frame ($17 player_vy_sub its fraction)
;   $18 on_ground      1 while the runner stands on ground
;   $19 lives          lives left, shown in the status bar
;   $1A-$1F score      six decimal digits, most significant first; shown with a trailing 0
;   $20-$21 cam        world x of the screen's left edge (low, high)
;   $22 drawn_col      camera column that the nametables are up to date for
;   $23-$25 clock      three decimal digits of the level clock, counting down
;   $26 clock_tick     frames until the clock's next tick
;   $27 best_col       furthest column reached in this level (10 points per new column)
;   $28-$29 level_timer  frames since the level (re)started (low, high)
;   $2A layout         which of the four layouts this level uses
;   $2B level_cols     length of the level in 8-pixel columns
;   $2C goal_col       column of the flag; reaching it clears the level
;   $2D-$2E cam_max    largest camera x (low, high)
;   $2F facing         0 facing right, $40 facing left (the sprites' flip bit)
;   $30 fanfare        frames left of the level-clear tune
;   $31 col_pending    1 while a column waits in col_buf for the NMI handler
;   $32-$33 col_addr   nametable address of that column (low, high)
;   $34-$35 level_ptr  the layout's data
;   $0200-$02FF oam    sprite table, copied to the PPU by DMA in every NMI
;   $0300-$031F ground_map  one bit per column of the level: 1 = pit
;   $0320-$0339 col_buf     tiles of the column waiting for the NMI handler
;   $0340-$0359 status_buf  tiles of the status bar's second row
;   $0360-$03AF objects     walkers and flames, MAX_OBJ of each field (see below)
; =================================================================================================

; -------------------------------------------------------------------------------------------------
; Header
; -------------------------------------------------------------------------------------------------
.segment "HEADER"
    .byte "NES", $1A
    .byte 2                     ; program ROM in 16 KiB units
    .byte 1                     ; character ROM in 8 KiB units
    .byte $01                   ; mapper 0, vertical mirroring
    .byte $00                   ; mapper 0, plain iNES
    .res 8, 0

; -------------------------------------------------------------------------------------------------
; Hardware
; -------------------------------------------------------------------------------------------------
PPUCTRL     = $2000
PPUMASK     = $2001
PPUSTATUS   = $2002
OAMADDR     = $2003
PPUSCROLL   = $2005
PPUADDR     = $2006
PPUDATA     = $2007
SQ1_VOL     = $4000
SQ1_SWEEP   = $4001
SQ1_LO      = $4002
SQ1_HI      = $4003
SQ2_VOL     = $4004
SQ2_SWEEP   = $4005
SQ2_LO      = $4006
SQ2_HI      = $4007
NOISE_VOL   = $400C
NOISE_LO    = $400E
NOISE_HI    = $400F
DMC_FREQ    = $4010
OAMDMA      = $4014
SND_CHN     = $4015
JOY1        = $4016
APU_FRAME   = $4017

CTRL_NMI    = $80               ; PPUCTRL: NMI at the start of vertical blank
CTRL_SPR1000 = $08              ; PPUCTRL: sprite tiles from $1000, background from $0000
CTRL_INC32  = $04               ; PPUCTRL: PPUDATA steps down a column
CTRL_BASE   = CTRL_NMI | CTRL_SPR1000
MASK_ON     = $1E               ; PPUMASK: background and sprites, also in the leftmost 8 pixels

BTN_RIGHT   = $80
BTN_LEFT    = $40
BTN_START   = $08
BTN_A       = $01

; -------------------------------------------------------------------------------------------------
; RAM map (see the table at the top)
; -------------------------------------------------------------------------------------------------
frame_count   = $00
nmi_done      = $01
nmi_mode      = $02
ppu_mask      = $03
pad           = $04
pad_new       = $05
game_state    = $06
state_timer   = $07
rng           = $08
temp0         = $09
temp1         = $0A
temp2         = $0B
temp3         = $0C
ptr           = $0D
load_kind     = $0F
level         = $10
pos_screen    = $11
pos_pixel     = $12
pos_sub       = $13
player_y      = $14
player_y_sub  = $15
player_vy     = $16
player_vy_sub = $17
on_ground     = $18
lives         = $19
score         = $1A             ; 6 bytes
cam_lo        = $20
cam_hi        = $21
drawn_col     = $22
clock         = $23             ; 3 bytes
clock_tick    = $26
best_col      = $27
level_timer   = $28             ; 2 bytes
layout        = $2A
level_cols    = $2B
goal_col      = $2C
cam_max_lo    = $2D
cam_max_hi    = $2E
facing        = $2F
fanfare       = $30
col_pending   = $31
col_addr_lo   = $32
col_addr_hi   = $33
level_ptr     = $34             ; 2 bytes

oam           = $0200
ground_map    = $0300           ; 32 bytes
col_buf       = $0320           ; PLAY_ROWS bytes
status_buf    = $0340           ; STATUS_LEN bytes

; Objects: one entry of each array per walker or flame.
MAX_OBJ       = 8
obj_type      = $0360           ; OBJ_* below, 0 for a free slot
obj_xlo       = $0368           ; world x of the left edge
obj_xhi       = $0370
obj_y         = $0378           ; top on screen
obj_dir       = $0380           ; walker: 0 walking right, 1 walking left
obj_alo       = $0388           ; walker: left turning point (world x); flame: phase
obj_ahi       = $0390
obj_blo       = $0398           ; walker: right turning point (world x)
obj_bhi       = $03A0

; Game states
; The states are numbered in the order a good game meets them, the ones that end a life or a
; game below the playing ones: a learner that sees only a play-through without a death judges a
; state by its number, and should judge a death as a step back.
ST_TITLE_SHOW = 0               ; draw the title screen (RAM is cleared to it at reset)
ST_TITLE      = 1               ; wait for Start
ST_OVER_SHOW  = 2               ; draw the game-over screen
ST_OVER       = 3               ; wait, then back to the title
ST_DYING      = 4
ST_LOAD       = 5               ; draw the level over several frames with the picture off
ST_PLAY       = 6
ST_CLEAR      = 7

; -------------------------------------------------------------------------------------------------
; Rules of the game. make_movie.py reads these lines, so keep them as "NAME = number".
; Positions are pixels, speeds pixels per frame in 8.8 fixed point.
; -------------------------------------------------------------------------------------------------
RUN_SPEED     = $0180           ; 1.5 pixels per frame, left or right
JUMP_SPEED    = $FC00           ; -4.0: upwards at take-off
GRAVITY       = $0020           ; 0.125 per frame, added to the vertical speed
MAX_FALL      = 4               ; fastest fall, whole pixels per frame
GROUND_Y      = 176             ; player_y when standing (feet on line 191)
PIT_FLOOR_Y   = 188             ; player_y when standing in a pit (12 below the ground)
START_X       = 16              ; where a level starts, and the offset of every checkpoint
CHECKPOINT    = 128             ; checkpoints are START_X past every multiple of this
PUSHBACK      = 96              ; a death sends the runner back this far, then to a checkpoint
LEFT_MARGIN   = 8               ; the runner cannot walk further left than this on screen
CAM_LEAD      = 112             ; the camera keeps the runner this far from the screen's left
FOOT_LEFT     = 2               ; the runner stands on ground under either foot point
FOOT_RIGHT    = 5
WALKER_Y      = 184             ; walkers are 8 pixels tall, on the ground
FLAME_PERIOD  = 128             ; frames between two leaps of a flame (a power of two)
FLAME_HIDDEN  = 64              ; frames of each period that the flame stays in its pit
FLAME_RISE    = 12              ; the leap's height is t * (64 - 1 - t) / FLAME_RISE
GOAL_FROM_END = 8               ; the flag stands this many columns before the level's end
DYING_FRAMES  = 64
CLEAR_FRAMES  = 128
LOAD_AGAIN    = 0               ; load_kind: below LOAD_LEVEL, since a death is a step back
LOAD_LEVEL    = 1
STACK_FLOOR   = $40             ; the stack never reaches below $0140
LOAD_STEPS    = 10              ; frames that drawing a level takes: set-up, 8 x 8 columns, start
CLOCK_FRAMES  = 24              ; frames per tick of the level clock
START_LIVES   = 3

OBJ_PIT       = 1               ; level data: a pit (column, width)
OBJ_WALKER    = 2               ; level data: a walker (column, span in columns)
OBJ_FLAME     = 3               ; level data: a flame (column, phase in frames)

; Screen layout
PLAY_TOP      = 4               ; first nametable row of the playfield
PLAY_ROWS     = 26              ; rows 4..29
GROUND_ROW    = 24              ; rows 24..29 are ground, 4..23 sky
STATUS_LEN    = 26              ; status_buf covers row 2, columns 2..27
SPRITE0_Y     = 23              ; sprite 0 covers lines 24..31, the bar's bottom border
SPRITE0_X     = 16

; Tiles of the background (letters and digits are their ASCII codes)
T_BLANK       = $00
T_BORDER      = $80
T_GRASS       = $81
T_DIRT        = $82
T_DIRT2       = $83
T_CLOUD       = $84             ; six tiles: top left, middle, right, bottom left, middle, right
T_POLE        = $8A
T_POLE_TOP    = $8B
T_FLAG        = $8C
; Tiles of the sprites
S_SOLID       = $00
S_HEAD        = $01
S_BODY_A      = $02
S_BODY_B      = $03
S_BODY_JUMP   = $04
S_HEAD_HURT   = $05
S_WALKER      = $06             ; and $07
S_FLAME       = $08             ; and $09

.segment "CODE"

; -------------------------------------------------------------------------------------------------
; Reset: quiet the machine, clear RAM, wait for the picture unit to warm up, start the title.
; -------------------------------------------------------------------------------------------------
reset:
    sei
    cld
    ldx #$40
    stx APU_FRAME               ; no frame interrupts from the sound unit
    ldx #$FF
    txs
    inx
    stx PPUCTRL                 ; no NMI yet
    stx PPUMASK                 ; picture off
    stx DMC_FREQ                ; no sample interrupts
    bit PPUSTATUS
@vblank1:
    bit PPUSTATUS
    bpl @vblank1

    ; Clear all of RAM; sprites start off-screen.
    lda #0
    ldx #0
@clear:
    sta $0000,x
    sta $0100,x
    sta $0200,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $0700,x
    inx
    bne @clear
    jsr hide_sprites

@vblank2:
    bit PPUSTATUS
    bpl @vblank2

    lda #$0F                    ; both squares, triangle and noise
    sta SND_CHN
    lda #$5A
    sta rng
    lda #CTRL_BASE
    sta PPUCTRL                 ; NMI from now on; game_state is ST_TITLE_SHOW

; -------------------------------------------------------------------------------------------------
; Main loop: one pass per frame, after the NMI handler has drawn the last frame's results.
; -------------------------------------------------------------------------------------------------
main_loop:
    jsr wait_frame
    jsr stir_rng
    jsr run_state
    jmp main_loop

; Waits for the NMI handler to finish a frame.
wait_frame:
    ; The calls of a frame leave their return addresses below the stack pointer, and which ones
    ; depends on the paths the frame took: clear them, so that the unused stack reads as zeros
    ; rather than as bytes that rise and fall for no reason.
    tsx
    lda #0
@tidy:
    sta $0100,x
    dex
    cpx #STACK_FLOOR
    bcs @tidy
@wait:
    lda nmi_done
    beq @wait
    lda #0
    sta nmi_done
    rts

; Runs the handler of the current state, through a table of addresses minus one.
run_state:
    lda game_state
    asl a
    tax
    lda state_handlers+1,x
    pha
    lda state_handlers,x
    pha
    rts

state_handlers:
    .addr state_title_show-1, state_title-1, state_over_show-1, state_over-1
    .addr state_dying-1, state_load-1, state_play-1, state_clear-1

; -------------------------------------------------------------------------------------------------
; NMI: the pad, sprite DMA, the waiting column and status row, the scroll, the status-bar split,
; sound.
; -------------------------------------------------------------------------------------------------
nmi:
    pha
    txa
    pha
    tya
    pha
    inc frame_count
    ; The pad first, early in vertical blank whatever else this frame does, so that every frame
    ; reads it at the same point of the picture.
    jsr read_pad
    lda nmi_mode
    bne @draw
    jmp @sound                  ; the main loop owns the picture unit while it is off

@draw:
    lda #0
    sta OAMADDR
    lda #>oam
    sta OAMDMA

    lda col_pending
    beq @no_column
    lda #CTRL_BASE | CTRL_INC32
    sta PPUCTRL
    lda col_addr_hi
    sta PPUADDR
    lda col_addr_lo
    sta PPUADDR
    ldx #0
@column:
    lda col_buf,x
    sta PPUDATA
    inx
    cpx #PLAY_ROWS
    bne @column
    lda #0
    sta col_pending
@no_column:

    lda #CTRL_BASE
    sta PPUCTRL
    lda nmi_mode
    cmp #2
    bne @no_status
    lda #$20                    ; row 2, column 2 of the left nametable
    sta PPUADDR
    lda #$42
    sta PPUADDR
    ldx #0
@status:
    lda status_buf,x
    sta PPUDATA
    inx
    cpx #STATUS_LEN
    bne @status
@no_status:

    ; The top of the picture, the status bar, is not scrolled.
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #CTRL_BASE
    sta PPUCTRL
    lda ppu_mask
    sta PPUMASK

    lda nmi_mode
    cmp #2
    bne @sound
    ; The sprite-0 flag stays up until the end of vertical blank; wait for it to drop, then for
    ; this frame's hit at the bar's bottom border, and scroll the rest of the picture.
@wait_drop:
    bit PPUSTATUS
    bvs @wait_drop
@wait_hit:
    bit PPUSTATUS
    bvc @wait_hit
    lda cam_lo
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    lda cam_hi
    and #1
    ora #CTRL_BASE
    sta PPUCTRL

@sound:
    jsr update_sound
    lda #1
    sta nmi_done
    pla
    tay
    pla
    tax
    pla
irq:
    rti

; -------------------------------------------------------------------------------------------------
; Input and noise
; -------------------------------------------------------------------------------------------------

; Reads the first pad into pad (A ends in bit 0, Right in bit 7) and its new presses into pad_new.
; Called from the NMI handler: keeps to A, X and the stack.
read_pad:
    lda pad
    pha
    lda #1
    sta JOY1
    lda #0
    sta JOY1
    ldx #8
@bit:
    lda JOY1
    lsr a
    ror pad
    dex
    bne @bit
    pla
    eor #$FF
    and pad
    sta pad_new
    rts

; Steps the noise byte: a shift register mixed with the buttons and the frame counter.
stir_rng:
    lda rng
    asl a
    bcc @no_tap
    eor #$1D
@no_tap:
    eor pad
    clc
    adc frame_count
    sta rng
    rts

; -------------------------------------------------------------------------------------------------
; Title and game-over screens
; -------------------------------------------------------------------------------------------------
state_title_show:
    lda #<title_text
    ldx #>title_text
    jsr show_text_screen
    lda #ST_TITLE
    sta game_state
    rts

state_title:
    lda pad_new
    and #BTN_START
    beq @wait
    ; A new game.
    lda #1
    sta level
    lda #START_LIVES
    sta lives
    ldx #5
    lda #0
@clear_score:
    sta score,x
    dex
    bpl @clear_score
    sta state_timer
    lda #LOAD_LEVEL
    sta load_kind
    lda #ST_LOAD
    sta game_state
    jsr sound_start
@wait:
    rts

state_over_show:
    lda #<over_text
    ldx #>over_text
    jsr show_text_screen
    lda #150
    sta state_timer
    lda #ST_OVER
    sta game_state
    rts

state_over:
    dec state_timer
    bne @wait
    lda #ST_TITLE_SHOW
    sta game_state
@wait:
    rts

; Turns the picture off, clears the left nametable, writes the text at A (low), X (high) and turns
; the picture back on, unscrolled, from the next frame. The text is a list of (address high,
; address low, length, characters), ended by a 0.
show_text_screen:
    sta ptr
    stx ptr+1
    jsr picture_off
    jsr load_palette
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    lda #T_BLANK
    ldy #4
    ldx #0
@clear:
    sta PPUDATA                 ; 4 x 256: tiles and attributes (palette 0)
    inx
    bne @clear
    dey
    bne @clear
    ldy #0
@line:
    lda (ptr),y
    beq @done
    sta PPUADDR
    iny
    lda (ptr),y
    sta PPUADDR
    iny
    lda (ptr),y
    tax
    iny
@char:
    lda (ptr),y
    sta PPUDATA
    iny
    dex
    bne @char
    jmp @line
@done:
    lda #0
    sta cam_lo
    sta cam_hi
    jsr hide_sprites
    lda #1
    jmp picture_on

; Turns the picture off at once and takes the picture unit from the NMI handler.
picture_off:
    lda #0
    sta nmi_mode
    sta ppu_mask
    sta PPUMASK
    rts

; Hands the picture unit back to the NMI handler in mode A; it turns the picture on. The mask
; comes first, so that an NMI in between never waits for a split in a dark picture.
picture_on:
    ldx #MASK_ON
    stx ppu_mask
    sta nmi_mode
    rts

load_palette:
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
@color:
    lda palette,x
    sta PPUDATA
    inx
    cpx #32
    bne @color
    rts

; -------------------------------------------------------------------------------------------------
; Loading a level: set-up in the first frame, then eight columns a frame, then the picture on.
; Each step fits one frame, so loading takes LOAD_STEPS frames however the code is timed.
; -------------------------------------------------------------------------------------------------
state_load:
    lda state_timer
    bne @columns
    jsr picture_off
    jsr setup_level
    jsr load_palette
    jsr draw_status_frame
    inc state_timer
    rts
@columns:
    cmp #LOAD_STEPS-1
    beq @start
    ; Columns drawn_col + 8 * (step - 1) and the seven after it.
    sec
    sbc #1
    asl a
    asl a
    asl a
    clc
    adc drawn_col
    sta ptr                     ; next column
    lda #8
    sta ptr+1                   ; columns left in this step
@column:
    lda ptr
    jsr build_column
    lda #CTRL_BASE | CTRL_INC32
    sta PPUCTRL
    lda col_addr_hi
    sta PPUADDR
    lda col_addr_lo
    sta PPUADDR
    ldx #0
@tile:
    lda col_buf,x
    sta PPUDATA
    inx
    cpx #PLAY_ROWS
    bne @tile
    inc ptr
    dec ptr+1
    bne @column
    lda #CTRL_BASE
    sta PPUCTRL
    inc state_timer
    rts
@start:
    lda #0
    sta col_pending
    jsr draw_sprites
    jsr build_status
    lda #ST_PLAY
    sta game_state
    lda #2
    jmp picture_on

; Lays out the level's ground and hazards and places the runner and the camera. After a death
; (load_kind LOAD_AGAIN) the runner's position and the camera have been set by the death
; already, and the clock runs on.
setup_level:
    lda level
    sec
    sbc #1
    and #3
    sta layout
    asl a
    tax
    lda layouts,x
    sta level_ptr
    lda layouts+1,x
    sta level_ptr+1

    ; Length, flag and the camera's limit.
    ldy #0
    lda (level_ptr),y
    sta level_cols
    sec
    sbc #GOAL_FROM_END
    sta goal_col
    lda level_cols              ; cam_max = (level_cols - 32) * 8
    sec
    sbc #32
    sta cam_max_lo
    lda #0
    sta cam_max_hi
    asl cam_max_lo
    rol cam_max_hi
    asl cam_max_lo
    rol cam_max_hi
    asl cam_max_lo
    rol cam_max_hi

    ; All ground, no objects; then the level's list.
    ldx #31
    lda #0
@clear_map:
    sta ground_map,x
    dex
    bpl @clear_map
    ldx #MAX_OBJ-1
@clear_objects:
    sta obj_type,x
    dex
    bpl @clear_objects

    ldx #0                      ; next free object
    ldy #1
@entry:
    lda (level_ptr),y
    bne @next_entry
    jmp @entries_done
@next_entry:
    iny
    cmp #OBJ_PIT
    bne @not_pit
    lda (level_ptr),y           ; column
    sta temp0
    iny
    lda (level_ptr),y           ; width
    sta temp1
    iny
@pit_column:
    lda temp0
    jsr column_bit
    ora ground_map,y
    sta ground_map,y
    ldy temp2
    inc temp0
    dec temp1
    bne @pit_column
    jmp @entry
@not_pit:
    sta obj_type,x
    lda (level_ptr),y           ; column: x = column * 8
    sta temp0
    lda #0
    sta temp1
    asl temp0
    rol temp1
    asl temp0
    rol temp1
    asl temp0
    rol temp1
    lda temp0
    sta obj_xlo,x
    sta obj_alo,x
    lda temp1
    sta obj_xhi,x
    sta obj_ahi,x
    iny
    lda obj_type,x
    cmp #OBJ_WALKER
    bne @flame
    lda (level_ptr),y           ; span in columns: b = a + span * 8
    sta temp0
    lda #0
    sta temp1
    asl temp0
    rol temp1
    asl temp0
    rol temp1
    asl temp0
    rol temp1
    lda obj_alo,x
    clc
    adc temp0
    sta obj_blo,x
    lda obj_ahi,x
    adc temp1
    sta obj_bhi,x
    lda #WALKER_Y
    sta obj_y,x
    lda #0
    sta obj_dir,x
    jmp @object_done
@flame:
    lda (level_ptr),y           ; phase
    sta obj_alo,x
    lda #$F0
    sta obj_y,x
@object_done:
    iny
    inx
    jmp @entry
@entries_done:

    ; The runner and the camera.
    lda load_kind
    cmp #LOAD_LEVEL
    bne @placed
    lda #0
    sta pos_screen
    sta pos_sub
    sta cam_lo
    sta cam_hi
    sta best_col
    lda #START_X
    sta pos_pixel
    ; A full clock.
    lda #3
    sta clock
    lda #0
    sta clock+1
    sta clock+2
    lda #CLOCK_FRAMES
    sta clock_tick
@placed:
    lda #0
    sta pos_sub
    sta on_ground
    sta player_vy
    sta player_vy_sub
    sta player_y_sub
    sta facing
    sta level_timer
    sta level_timer+1
    lda #1
    sta on_ground
    lda #GROUND_Y
    sta player_y
    jsr camera_column
    sta drawn_col
    rts

; For column A: Y = its byte in ground_map, A = its bit. Keeps Y in temp2 beforehand.
column_bit:
    sty temp2
    pha
    and #7
    tay
    lda bit_masks,y
    sta temp3
    pla
    lsr a
    lsr a
    lsr a
    tay
    lda temp3
    rts

bit_masks:
    .byte $01, $02, $04, $08, $10, $20, $40, $80

; Carry set when column A has ground. Keeps X.
column_solid:
    sty temp2
    pha
    and #7
    tay
    lda bit_masks,y
    sta temp3
    pla
    lsr a
    lsr a
    lsr a
    tay
    lda ground_map,y
    ldy temp2
    and temp3
    beq @solid
    clc
    rts
@solid:
    sec
    rts

; Writes the status bar's frame into both nametables (rows 0-3) and the playfield's attributes.
draw_status_frame:
    lda #CTRL_BASE
    sta PPUCTRL
    lda #$20
    jsr draw_bar_rows
    lda #$24
    jsr draw_bar_rows
    ; The labels, left nametable only.
    lda #$20
    sta PPUADDR
    lda #$22
    sta PPUADDR
    ldx #0
@label:
    lda status_labels,x
    sta PPUDATA
    inx
    cpx #status_labels_end - status_labels
    bne @label
    rts

; Rows 0-3 of the nametable at A:00 (three blank rows, the border) and its attributes, which
; give each band of rows its palette.
draw_bar_rows:
    sta temp0
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #96
    lda #T_BLANK
@blank:
    sta PPUDATA
    dex
    bne @blank
    ldx #32
    lda #T_BORDER
@border:
    sta PPUDATA
    dex
    bne @border
    lda temp0
    clc
    adc #3
    sta PPUADDR
    lda #$C0
    sta PPUADDR
    ldy #0
@band:
    lda attribute_bands,y
    ldx #8
@attribute:
    sta PPUDATA
    dex
    bne @attribute
    iny
    cpy #8
    bne @band
    rts

; Palettes per band of 32 lines: bar, sky with clouds, sky with clouds, flag, flag, flag, ground.
attribute_bands:
    .byte $00, $AA, $AA, $FF, $FF, $FF, $55, $55

status_labels:
    .byte "SCORE    LIVES  LEVEL  TIME"
status_labels_end:

; -------------------------------------------------------------------------------------------------
; Playing
; -------------------------------------------------------------------------------------------------
state_play:
    jsr move_player
    jsr move_objects
    lda game_state
    cmp #ST_PLAY
    bne @drawn
    jsr check_hazards
    jsr check_goal
    jsr update_camera
    jsr score_distance
    jsr tick_clock
    inc level_timer
    bne @drawn
    inc level_timer+1
@drawn:
    jsr draw_sprites
    jmp build_status

; Walking, jumping, falling and landing. Below the ground line the runner is in a pit, and its
; walls hold him: he sinks to the pit's floor and can only jump out.
move_player:
    lda player_y
    cmp #GROUND_Y+1
    bcs @vertical
    lda pad
    and #BTN_RIGHT
    beq @not_right
    lda pos_sub
    clc
    adc #<RUN_SPEED
    sta pos_sub
    lda pos_pixel
    adc #>RUN_SPEED
    sta pos_pixel
    lda pos_screen
    adc #0
    sta pos_screen
    lda #0
    sta facing
    jmp @vertical
@not_right:
    lda pad
    and #BTN_LEFT
    beq @vertical
    lda #$40
    sta facing
    lda pos_sub                 ; the new position into temp0-temp2
    sec
    sbc #<RUN_SPEED
    sta temp0
    lda pos_pixel
    sbc #>RUN_SPEED
    sta temp1
    lda pos_screen
    sbc #0
    sta temp2
    lda cam_lo                  ; not left of cam + LEFT_MARGIN
    clc
    adc #LEFT_MARGIN
    sta temp3
    lda cam_hi
    adc #0
    sta ptr
    lda temp1
    cmp temp3
    lda temp2
    sbc ptr
    bcc @vertical
    lda temp0
    sta pos_sub
    lda temp1
    sta pos_pixel
    lda temp2
    sta pos_screen

@vertical:
    lda on_ground
    beq @in_air
    lda pad_new
    and #BTN_A
    beq @standing
    lda #<JUMP_SPEED            ; take off
    sta player_vy_sub
    lda #>JUMP_SPEED
    sta player_vy
    lda #0
    sta on_ground
    jsr sound_jump
    jmp @in_air
@standing:
    lda player_y                ; on a pit's floor
    cmp #GROUND_Y+1
    bcs @done
    jsr ground_under_feet
    bcs @done
    lda #0                      ; walked off an edge
    sta on_ground
    sta player_vy
    sta player_vy_sub

@in_air:
    lda player_y
    sta temp0                   ; height before this frame's move
    lda player_y_sub
    clc
    adc player_vy_sub
    sta player_y_sub
    lda player_y
    adc player_vy
    sta player_y
    lda player_vy_sub
    clc
    adc #<GRAVITY
    sta player_vy_sub
    lda player_vy
    adc #>GRAVITY
    sta player_vy
    bmi @no_cap
    cmp #MAX_FALL
    bcc @no_cap
    lda #MAX_FALL
    sta player_vy
    lda #0
    sta player_vy_sub
@no_cap:
    ; Land when the feet cross the ground line downwards over ground.
    lda temp0
    cmp #GROUND_Y+1
    bcs @no_landing
    lda player_y
    cmp #GROUND_Y
    bcc @no_landing
    jsr ground_under_feet
    bcc @no_landing
    lda #GROUND_Y
    sta player_y
    lda #0
    sta player_y_sub
    sta player_vy
    sta player_vy_sub
    lda #1
    sta on_ground
    rts
@no_landing:
    lda player_y                ; stop on a pit's floor
    cmp #PIT_FLOOR_Y
    bcc @done
    lda #PIT_FLOOR_Y
    sta player_y
    lda #0
    sta player_y_sub
    sta player_vy
    sta player_vy_sub
    lda #1
    sta on_ground
@done:
    rts

; Carry set when there is ground under either of the runner's feet.
ground_under_feet:
    lda #FOOT_LEFT
    jsr foot_column
    jsr column_solid
    bcs @yes
    lda #FOOT_RIGHT
    jsr foot_column
    jmp column_solid
@yes:
    rts

; The column under the point A pixels right of the runner's left edge.
foot_column:
    clc
    adc pos_pixel
    sta temp0
    lda pos_screen
    adc #0
    asl a                       ; screen * 32 + pixel / 8
    asl a
    asl a
    asl a
    asl a
    sta temp1
    lda temp0
    lsr a
    lsr a
    lsr a
    ora temp1
    rts

; Walkers pace between their turning points, one pixel a frame; flames leap on a fixed cycle.
move_objects:
    ldx #0
@object:
    lda obj_type,x
    beq @next
    cmp #OBJ_WALKER
    bne @flame
    lda obj_dir,x
    bne @left
    inc obj_xlo,x
    bne @right_moved
    inc obj_xhi,x
@right_moved:
    lda obj_xlo,x
    cmp obj_blo,x
    bne @next
    lda obj_xhi,x
    cmp obj_bhi,x
    bne @next
    lda #1
    sta obj_dir,x
    jmp @next
@left:
    lda obj_xlo,x
    bne @no_borrow
    dec obj_xhi,x
@no_borrow:
    dec obj_xlo,x
    lda obj_xlo,x
    cmp obj_alo,x
    bne @next
    lda obj_xhi,x
    cmp obj_ahi,x
    bne @next
    lda #0
    sta obj_dir,x
    jmp @next
@flame:
    lda level_timer
    clc
    adc obj_alo,x
    and #FLAME_PERIOD-1
    tay
    lda flame_heights,y
    sta obj_y,x
@next:
    inx
    cpx #MAX_OBJ
    bne @object
    rts

; Touching a walker or a flame is fatal. Boxes: runner x+1..x+6, y+2..y+15; hazard x+1..x+6,
; y+1..y+7. So they touch when the hazard is within 5 pixels across and -5..14 pixels down.
check_hazards:
    ldx #0
@object:
    lda obj_type,x
    beq @next
    lda obj_xlo,x
    sec
    sbc pos_pixel
    sta temp0
    lda obj_xhi,x
    sbc pos_screen
    beq @right_of
    cmp #$FF
    bne @next
    lda temp0                   ; left of the runner
    cmp #$FB
    bcc @next
    bcs @height
@right_of:
    lda temp0
    cmp #6
    bcs @next
@height:
    lda obj_y,x
    clc
    adc #5
    sec
    sbc player_y
    bcc @next
    cmp #20
    bcs @next
    jmp die
@next:
    inx
    cpx #MAX_OBJ
    bne @object
    rts

; Reaching the flag's column clears the level.
check_goal:
    lda #0
    jsr foot_column
    cmp goal_col
    bcc @not_yet
    lda #ST_CLEAR
    sta game_state
    lda #CLEAR_FRAMES
    sta state_timer
    lda #1                      ; 1000 points
    ldx #3
    jsr add_points
    jsr sound_clear
@not_yet:
    rts

; The camera follows the runner to the right, never back, up to the level's end. A new column
; that comes into view waits in col_buf for the NMI handler.
update_camera:
    lda pos_pixel
    sec
    sbc #CAM_LEAD
    sta temp0
    lda pos_screen
    sbc #0
    sta temp1
    bcc @done                   ; still near the level's start
    lda cam_lo
    cmp temp0
    lda cam_hi
    sbc temp1
    bcs @done                   ; the camera is already there
    lda cam_max_lo
    cmp temp0
    lda cam_max_hi
    sbc temp1
    bcs @set
    lda cam_max_lo
    sta temp0
    lda cam_max_hi
    sta temp1
@set:
    lda temp0
    sta cam_lo
    lda temp1
    sta cam_hi
    jsr camera_column
    cmp drawn_col
    beq @done
    sta drawn_col
    clc
    adc #32
    jsr build_column
    lda #1
    sta col_pending
@done:
    rts

; A = the camera's column: cam / 8.
camera_column:
    lda cam_hi
    asl a
    asl a
    asl a
    asl a
    asl a
    sta temp0
    lda cam_lo
    lsr a
    lsr a
    lsr a
    ora temp0
    rts

; Ten points for every column the runner reaches for the first time in a level.
score_distance:
    lda #0
    jsr foot_column
    cmp best_col
    bcc @done
    beq @done
    sta best_col
    lda #1
    ldx #5
    jmp add_points
@done:
    rts

; Adds A (0-9) to score digit X (5 is the tens of the shown score) and carries upwards; past
; 9999990 the score stays there.
add_points:
    clc
    adc score,x
@digit:
    cmp #10
    bcc @store
    sbc #10
    sta score,x
    dex
    bmi @top
    lda score,x
    clc
    adc #1
    jmp @digit
@store:
    sta score,x
    rts
@top:
    ldx #5
    lda #9
@nine:
    sta score,x
    dex
    bpl @nine
    rts

; The level clock loses one every CLOCK_FRAMES frames; at 000 time is up.
tick_clock:
    dec clock_tick
    bne @done
    lda #CLOCK_FRAMES
    sta clock_tick
    ldx #2
@digit:
    dec clock,x
    bpl @ticked
    lda #9
    sta clock,x
    dex
    bpl @digit
@ticked:
    lda clock
    ora clock+1
    ora clock+2
    bne @done
    jmp die
@done:
    rts

; Loses a life and starts the death; nothing if the runner is not playing.
die:
    lda game_state
    cmp #ST_PLAY
    bne @done
    lda #ST_DYING
    sta game_state
    lda #DYING_FRAMES
    sta state_timer
    dec lives
    jsr sound_death
@done:
    rts

; The runner jumps up, then drops off the screen. Then back to a checkpoint, or game over.
state_dying:
    lda state_timer
    cmp #DYING_FRAMES-16
    bcc @drop
    lda player_y
    sec
    sbc #2
    sta player_y
    jmp @drawn
@drop:
    lda player_y
    cmp #236
    bcs @drawn
    clc
    adc #3
    sta player_y
@drawn:
    jsr draw_sprites
    jsr build_status
    dec state_timer
    bne @done
    lda lives
    bne @again
    lda #ST_OVER_SHOW
    sta game_state
    rts
@again:
    jsr respawn_point
    lda #LOAD_AGAIN
    sta load_kind
    lda #0
    sta state_timer
    lda #ST_LOAD
    sta game_state
@done:
    rts

; Moves the runner back PUSHBACK pixels, then back to the checkpoint at or before that, and puts
; the camera CAM_LEAD pixels behind him, as it would be had he walked there.
respawn_point:
    lda pos_pixel
    sec
    sbc #PUSHBACK
    tax
    lda pos_screen
    sbc #0
    bcs @checkpoint
    lda #0                      ; nearer the start than that: back to the start
    tax
@checkpoint:
    sta pos_screen
    txa
    and #<(-CHECKPOINT)
    ora #START_X                ; START_X is below CHECKPOINT
    sta pos_pixel
    ; The camera where it follows the runner from, between 0 and cam_max.
    sec
    sbc #CAM_LEAD
    sta cam_lo
    lda pos_screen
    sbc #0
    sta cam_hi
    bcs @clamp
    lda #0
    sta cam_lo
    sta cam_hi
    rts
@clamp:
    lda cam_max_lo
    cmp cam_lo
    lda cam_max_hi
    sbc cam_hi
    bcs @done
    lda cam_max_lo
    sta cam_lo
    lda cam_max_hi
    sta cam_hi
@done:
    rts

; The runner stands at the flag while the tune plays, then the next level.
state_clear:
    jsr draw_sprites
    jsr build_status
    dec state_timer
    bne @done
    lda level
    cmp #99
    bcs @same
    inc level
@same:
    lda #0
    sta state_timer
    lda #LOAD_LEVEL
    sta load_kind
    lda #ST_LOAD
    sta game_state
@done:
    rts

; -------------------------------------------------------------------------------------------------
; Rendering: columns of the playfield, sprites, the status bar
; -------------------------------------------------------------------------------------------------

; Fills col_buf and col_addr with world column A: sky with clouds, the flag, ground or a pit.
build_column:
    sta temp0
    and #31
    ora #PLAY_TOP * 32
    sta col_addr_lo
    lda temp0
    and #32
    lsr a
    lsr a
    lsr a
    ora #$20
    sta col_addr_hi

    ldx #PLAY_ROWS-1
    lda #T_BLANK
@sky:
    sta col_buf,x
    dex
    bpl @sky

    ; A cloud three columns wide in every sixteen, higher in odd stretches.
    lda temp0
    and #15
    sec
    sbc #4
    cmp #3
    bcs @no_cloud
    clc
    adc #T_CLOUD
    tay
    lda temp0
    and #16
    lsr a
    lsr a
    lsr a
    eor #2
    tax                         ; row 6 or 4 of the playfield
    tya
    sta col_buf+1,x
    clc
    adc #3
    sta col_buf+2,x
@no_cloud:

    lda temp0
    cmp goal_col
    bne @not_pole
    ldx #GROUND_ROW-PLAY_TOP-1
    lda #T_POLE
@pole:
    sta col_buf,x
    dex
    cpx #14-PLAY_TOP
    bne @pole
    lda #T_POLE_TOP
    sta col_buf,x
@not_pole:
    lda temp0
    clc
    adc #1
    cmp goal_col
    bne @not_flag
    lda #T_FLAG
    sta col_buf+15-PLAY_TOP
@not_flag:

    lda temp0
    jsr column_solid
    bcc @done
    lda #T_GRASS
    sta col_buf+GROUND_ROW-PLAY_TOP
    ldx #GROUND_ROW-PLAY_TOP+1
@dirt:
    txa                         ; a few pebbles, from the column and row
    eor temp0
    and #5
    beq @pebble
    lda #T_DIRT
    bne @store
@pebble:
    lda #T_DIRT2
@store:
    sta col_buf,x
    inx
    cpx #PLAY_ROWS
    bne @dirt
@done:
    rts

; Fills the sprite table: sprite 0 for the split, the runner, then the hazards on screen.
draw_sprites:
    jsr hide_sprites
    lda #SPRITE0_Y
    sta oam+0
    lda #S_SOLID
    sta oam+1
    lda #$23                    ; behind the background, palette 3
    sta oam+2
    lda #SPRITE0_X
    sta oam+3

    ; The runner: head and body, facing his way; the legs move with the position.
    lda pos_pixel
    sec
    sbc cam_lo
    sta temp0                   ; x on screen
    sta oam+7
    sta oam+11
    lda player_y
    cmp #240
    bcs @runner_done            ; dropped off the screen
    sec
    sbc #1
    sta oam+4
    clc
    adc #8
    sta oam+8
    lda facing
    sta oam+6
    sta oam+10
    lda #S_HEAD
    ldx game_state
    cpx #ST_DYING
    bne @head
    lda #S_HEAD_HURT
@head:
    sta oam+5
    lda on_ground
    bne @walking
    lda #S_BODY_JUMP
    bne @body
@walking:
    lda pos_pixel
    and #8
    beq @legs_a
    lda #S_BODY_B
    bne @body
@legs_a:
    lda #S_BODY_A
@body:
    sta oam+9
@runner_done:

    ; Hazards from sprite 3 on.
    ldy #12
    ldx #0
@object:
    lda obj_type,x
    beq @next
    lda obj_xlo,x
    sec
    sbc cam_lo
    sta temp0
    lda obj_xhi,x
    sbc cam_hi
    bne @next                   ; not on screen
    lda obj_y,x
    sec
    sbc #1
    sta oam,y
    lda obj_type,x
    cmp #OBJ_WALKER
    bne @flame
    lda frame_count
    lsr a
    lsr a
    lsr a
    and #1
    ora #S_WALKER
    sta oam+1,y
    lda obj_dir,x               ; face the way it walks
    beq @walker_right
    lda #$41
    bne @attributes
@walker_right:
    lda #$01
    bne @attributes
@flame:
    lda frame_count
    lsr a
    lsr a
    and #1
    ora #S_FLAME
    sta oam+1,y
    lda rng                     ; flicker
    and #$40
    ora #$02
@attributes:
    sta oam+2,y
    lda temp0
    sta oam+3,y
    iny
    iny
    iny
    iny
@next:
    inx
    cpx #MAX_OBJ
    bne @object
    rts

; Puts every sprite below the picture.
hide_sprites:
    ldx #0
    lda #$FF
@sprite:
    sta oam,x
    inx
    inx
    inx
    inx
    bne @sprite
    rts

; The status bar's second row: score, lives, level and clock as tiles.
build_status:
    ldx #STATUS_LEN-1
    lda #' '
@blank:
    sta status_buf,x
    dex
    bpl @blank
    ldx #5
@score:
    lda score,x
    ora #'0'
    sta status_buf,x
    dex
    bpl @score
    lda #'0'
    sta status_buf+6
    lda lives
    ora #'0'
    sta status_buf+11
    lda level                   ; two digits
    ldx #'0'
@tens:
    cmp #10
    bcc @ones
    sbc #10
    inx
    bne @tens
@ones:
    ora #'0'
    sta status_buf+18
    stx status_buf+17
    ldx #2
@clock:
    lda clock,x
    ora #'0'
    sta status_buf+23,x
    dex
    bpl @clock
    rts

; -------------------------------------------------------------------------------------------------
; Sound: a rising chirp for a jump, noise for a death, a short tune for a cleared level.
; -------------------------------------------------------------------------------------------------
sound_jump:
    lda #$98                    ; square 1: half duty, constant volume 8
    sta SQ1_VOL
    lda #$AB                    ; sweep the pitch up
    sta SQ1_SWEEP
    lda #$C0
    sta SQ1_LO
    lda #$11                    ; a tenth of a second
    sta SQ1_HI
    rts

sound_death:
    lda #$0C                    ; noise: fading volume
    sta NOISE_VOL
    lda #$0B
    sta NOISE_LO
    lda #$40
    sta NOISE_HI
    lda #$9F                    ; and a falling square
    sta SQ1_VOL
    lda #$A3
    sta SQ1_SWEEP
    lda #$80
    sta SQ1_LO
    lda #$41
    sta SQ1_HI
    rts

sound_start:
    lda #$5A                    ; square 2: a blip, quarter duty
    sta SQ2_VOL
    lda #$08                    ; no sweep
    sta SQ2_SWEEP
    lda #$6A
    sta SQ2_LO
    lda #$10                    ; a tenth of a second
    sta SQ2_HI
    rts

sound_clear:
    lda #32
    sta fanfare
    rts

; Called from the NMI handler: plays the level-clear tune, a note every eight frames.
update_sound:
    lda fanfare
    beq @done
    dec fanfare
    lda fanfare
    and #7
    bne @done
    lda fanfare
    lsr a
    lsr a
    lsr a
    tax
    lda #$9A                    ; half duty, constant volume 10
    sta SQ2_VOL
    lda #$08
    sta SQ2_SWEEP
    lda fanfare_notes,x
    sta SQ2_LO
    lda #$60                    ; seven frames, a short gap before the next
    sta SQ2_HI
@done:
    rts

; Timer periods, played from the last entry down: C5, E5, G5, C6.
fanfare_notes:
    .byte 106, 142, 169, 213

; -------------------------------------------------------------------------------------------------
; Data
; -------------------------------------------------------------------------------------------------
.segment "RODATA"

palette:
    .byte $21, $0F, $16, $30    ; bar and text: black, red, white on sky blue
    .byte $21, $2A, $17, $07    ; ground: grass, earth, pebbles
    .byte $21, $30, $10, $0F    ; clouds: white, grey
    .byte $21, $10, $30, $1A    ; flag: grey pole, white shine, green flag
    .byte $21, $16, $37, $02    ; runner: red, skin, dark blue
    .byte $21, $07, $27, $0F    ; walker: brown, orange, black
    .byte $21, $16, $27, $38    ; flame: red, orange, yellow
    .byte $21, $0F, $0F, $0F    ; sprite 0 (hidden behind the bar)

; Height of a flame over its cycle: in its pit (off the screen) for FLAME_HIDDEN frames, then a
; leap that peaks 81 pixels above the ground.
flame_heights:
    .repeat FLAME_HIDDEN
    .byte $F0
    .endrep
    .repeat FLAME_PERIOD - FLAME_HIDDEN, t
    .byte WALKER_Y - t * (FLAME_PERIOD - FLAME_HIDDEN - 1 - t) / FLAME_RISE
    .endrep

; Text screens: (PPU address high, low, length, characters)..., 0.
.macro TEXT row, column, string
    .byte >($2000 + row * 32 + column), <($2000 + row * 32 + column), .strlen(string), string
.endmacro

title_text:
    TEXT  8, 10, "ZESTREL DEMO"
    TEXT 12,  4, "RUN RIGHT AND JUMP WITH A"
    TEXT 14,  4, "OVER PITS AND HAZARDS"
    TEXT 19, 10, "PRESS START"
    .byte 0

over_text:
    TEXT 14, 11, "GAME OVER"
    .byte 0

; -------------------------------------------------------------------------------------------------
; Levels. A level is its length in columns, then entries until LEVEL_END:
;   PIT    column, width      no ground in those columns
;   WALKER column, span       paces from the column to span columns further, starting rightwards
;   FLAME  column, phase      leaps from the pit at that column; phase in frames
; The runner starts at column 2; checkpoints are at columns 2, 18, 34, ... and must be ground,
; out of the walkers' paths (make_movie.py checks).
; make_movie.py reads these lines too.
; -------------------------------------------------------------------------------------------------
.macro LEVEL_LENGTH columns
    .byte columns
.endmacro
.macro PIT column, width
    .byte OBJ_PIT, column, width
.endmacro
.macro WALKER column, span
    .byte OBJ_WALKER, column, span
.endmacro
.macro FLAME column, phase
    .byte OBJ_FLAME, column, phase
.endmacro
.macro LEVEL_END
    .byte 0
.endmacro

layouts:
    .addr level_1, level_2, level_3, level_4

level_1:
    LEVEL_LENGTH 160
    PIT     20, 2
    PIT     37, 3
    WALKER  52, 5
    PIT     68, 2
    PIT     83, 3
    WALKER  92, 4
    PIT    108, 3
    PIT    124, 2
    WALKER 132, 5
    LEVEL_END

level_2:
    LEVEL_LENGTH 176
    PIT     20, 3
    WALKER  25, 6
    PIT     44, 3
    FLAME   45, 0
    PIT     60, 2
    WALKER  69, 4
    PIT     78, 4
    PIT    100, 3
    FLAME  101, 64
    WALKER 116, 5
    PIT    132, 3
    PIT    148, 4
    LEVEL_END

level_3:
    LEVEL_LENGTH 184
    PIT     20, 3
    PIT     36, 4
    FLAME   37, 32
    WALKER  44, 4
    PIT     61, 2
    PIT     77, 4
    WALKER  84, 5
    PIT    100, 3
    FLAME  101, 96
    PIT    116, 4
    WALKER 124, 4
    PIT    141, 3
    FLAME  142, 16
    PIT    156, 4
    LEVEL_END

level_4:
    LEVEL_LENGTH 192
    PIT     20, 4
    WALKER  27, 5
    PIT     44, 3
    FLAME   45, 48
    PIT     53, 2
    PIT     68, 4
    FLAME   69, 0
    WALKER  75, 5
    PIT     92, 3
    PIT    108, 4
    FLAME  109, 80
    WALKER 116, 5
    PIT    132, 3
    PIT    148, 4
    FLAME  149, 40
    WALKER 156, 4
    PIT    172, 3
    LEVEL_END

; -------------------------------------------------------------------------------------------------
; Vectors
; -------------------------------------------------------------------------------------------------
.segment "VECTORS"
    .addr nmi, reset, irq

; -------------------------------------------------------------------------------------------------
; Graphics: background tiles at $0000, sprite tiles at $1000. A tile is eight rows of eight
; pixels: '.' is colour 0 (clear), '1'-'3' the palette's colours, '#' the same as '3'.
; -------------------------------------------------------------------------------------------------
.segment "CHARS"

; One byte of a bit plane: bit 7 is the row's leftmost pixel.
.macro TILE_ROW row, plane
    .local bits
    bits .set 0
    .repeat 8, i
        .if plane = 0
            bits .set bits | (((.strat(row, i) = '1') | (.strat(row, i) = '3') | (.strat(row, i) = '#')) << (7 - i))
        .else
            bits .set bits | (((.strat(row, i) = '2') | (.strat(row, i) = '3') | (.strat(row, i) = '#')) << (7 - i))
        .endif
    .endrep
    .byte bits
.endmacro

.macro TILE r0, r1, r2, r3, r4, r5, r6, r7
    TILE_ROW r0, 0
    TILE_ROW r1, 0
    TILE_ROW r2, 0
    TILE_ROW r3, 0
    TILE_ROW r4, 0
    TILE_ROW r5, 0
    TILE_ROW r6, 0
    TILE_ROW r7, 0
    TILE_ROW r0, 1
    TILE_ROW r1, 1
    TILE_ROW r2, 1
    TILE_ROW r3, 1
    TILE_ROW r4, 1
    TILE_ROW r5, 1
    TILE_ROW r6, 1
    TILE_ROW r7, 1
.endmacro

; A character: seven rows, the eighth blank.
.macro GLYPH r0, r1, r2, r3, r4, r5, r6
    TILE r0, r1, r2, r3, r4, r5, r6, "........"
.endmacro

; Pads the table up to tile number n.
.macro AT_TILE n
    .res (chr_start + (n) * 16) - *, 0
.endmacro

chr_start:
    AT_TILE '!'
    GLYPH "...#....", "...#....", "...#....", "...#....", "...#....", "........", "...#...."
    AT_TILE '-'
    GLYPH "........", "........", "........", ".#####..", "........", "........", "........"
    GLYPH "........", "........", "........", "........", "........", "........", "...#...."
    AT_TILE '0'
    GLYPH "..###...", ".#...#..", ".#..##..", ".#.#.#..", ".##..#..", ".#...#..", "..###..."
    GLYPH "...#....", "..##....", "...#....", "...#....", "...#....", "...#....", "..###..."
    GLYPH "..###...", ".#...#..", ".....#..", "....#...", "...#....", "..#.....", ".#####.."
    GLYPH ".#####..", "....#...", "...#....", "....#...", ".....#..", ".#...#..", "..###..."
    GLYPH "....#...", "...##...", "..#.#...", ".#..#...", ".#####..", "....#...", "....#..."
    GLYPH ".#####..", ".#......", ".####...", ".....#..", ".....#..", ".#...#..", "..###..."
    GLYPH "...##...", "..#.....", ".#......", ".####...", ".#...#..", ".#...#..", "..###..."
    GLYPH ".#####..", ".....#..", "....#...", "...#....", "..#.....", "..#.....", "..#....."
    GLYPH "..###...", ".#...#..", ".#...#..", "..###...", ".#...#..", ".#...#..", "..###..."
    GLYPH "..###...", ".#...#..", ".#...#..", "..####..", ".....#..", "....#...", "..##...."
    AT_TILE 'A'
    GLYPH "..###...", ".#...#..", ".#...#..", ".#####..", ".#...#..", ".#...#..", ".#...#.."
    GLYPH ".####...", ".#...#..", ".#...#..", ".####...", ".#...#..", ".#...#..", ".####..."
    GLYPH "..###...", ".#...#..", ".#......", ".#......", ".#......", ".#...#..", "..###..."
    GLYPH ".####...", ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".####..."
    GLYPH ".#####..", ".#......", ".#......", ".####...", ".#......", ".#......", ".#####.."
    GLYPH ".#####..", ".#......", ".#......", ".####...", ".#......", ".#......", ".#......"
    GLYPH "..###...", ".#...#..", ".#......", ".#.###..", ".#...#..", ".#...#..", "..####.."
    GLYPH ".#...#..", ".#...#..", ".#...#..", ".#####..", ".#...#..", ".#...#..", ".#...#.."
    GLYPH "..###...", "...#....", "...#....", "...#....", "...#....", "...#....", "..###..."
    GLYPH "...###..", "....#...", "....#...", "....#...", "....#...", ".#..#...", "..##...."
    GLYPH ".#...#..", ".#..#...", ".#.#....", ".##.....", ".#.#....", ".#..#...", ".#...#.."
    GLYPH ".#......", ".#......", ".#......", ".#......", ".#......", ".#......", ".#####.."
    GLYPH ".#...#..", ".##.##..", ".#.#.#..", ".#.#.#..", ".#...#..", ".#...#..", ".#...#.."
    GLYPH ".#...#..", ".#...#..", ".##..#..", ".#.#.#..", ".#..##..", ".#...#..", ".#...#.."
    GLYPH "..###...", ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "..###..."
    GLYPH ".####...", ".#...#..", ".#...#..", ".####...", ".#......", ".#......", ".#......"
    GLYPH "..###...", ".#...#..", ".#...#..", ".#...#..", ".#.#.#..", ".#..#...", "..##.#.."
    GLYPH ".####...", ".#...#..", ".#...#..", ".####...", ".#.#....", ".#..#...", ".#...#.."
    GLYPH "..####..", ".#......", ".#......", "..###...", ".....#..", ".....#..", ".####..."
    GLYPH ".#####..", "...#....", "...#....", "...#....", "...#....", "...#....", "...#...."
    GLYPH ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "..###..."
    GLYPH ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "..#.#...", "...#...."
    GLYPH ".#...#..", ".#...#..", ".#...#..", ".#.#.#..", ".#.#.#..", ".##.##..", ".#...#.."
    GLYPH ".#...#..", ".#...#..", "..#.#...", "...#....", "..#.#...", ".#...#..", ".#...#.."
    GLYPH ".#...#..", ".#...#..", "..#.#...", "...#....", "...#....", "...#....", "...#...."
    GLYPH ".#####..", ".....#..", "....#...", "...#....", "..#.....", ".#......", ".#####.."

    AT_TILE T_BORDER
    ; The bar's bottom border: every row one colour, so the split may fall anywhere along it.
    TILE "33333333", "11111111", "22222222", "22222222", "22222222", "22222222", "11111111", "33333333"
    ; Grass on top of the ground, earth, earth with a pebble.
    TILE "11111111", "11111111", "11211121", "12221222", "22222222", "22232222", "22222222", "22222232"
    TILE "22222222", "22222222", "22222222", "22222222", "22222222", "22222222", "22222222", "22222222"
    TILE "22222222", "22222222", "22222222", "22233222", "22333322", "22222222", "22222222", "22222222"
    ; A cloud, three tiles by two.
    TILE "........", "........", "........", ".....111", "...11111", "..111111", ".1111111", ".1111111"
    TILE "..1111..", ".111111.", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111"
    TILE "........", "........", "........", "111.....", "11111...", "111111..", "1111111.", "1111111."
    TILE "11111111", "11111111", "11111111", ".1111112", "..222222", "........", "........", "........"
    TILE "11111111", "11111111", "11111111", "11111111", "22222222", "........", "........", "........"
    TILE "11111111", "11111111", "11111111", "2111111.", "222222..", "........", "........", "........"
    ; The flag: pole, the pole's top, the pennant (left of the pole).
    TILE "...12...", "...12...", "...12...", "...12...", "...12...", "...12...", "...12...", "...12..."
    TILE "........", "..2222..", ".222221.", ".222221.", ".222211.", "..1111..", "...12...", "...12..."
    TILE ".......3", ".....333", "...33333", ".3333333", "...33333", ".....333", ".......3", "........"

    AT_TILE 256                 ; the sprites' table
    ; Sprite 0: solid, hidden behind the bar's border.
    TILE "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111"
    ; The runner: head, legs apart, legs together, jumping, hurt.
    TILE "..1111..", ".1111111", ".3222...", ".32232..", ".322222.", "..2222..", "...22...", "..1111.."
    TILE ".111111.", "21111112", "2.1111.2", "..3333..", "..3333..", "..3..3..", "..3..3..", ".33..33."
    TILE ".111111.", ".211112.", "..2112..", "..3333..", "..3333..", "..33.3..", ".33...3.", ".3.....3"
    TILE "2111111.", ".1111112", "..1111..", "..3333..", "..3333..", ".33..33.", ".3....3.", "........"
    TILE "..1111..", ".1111111", ".3222...", ".3.2.2..", ".32.2.2.", "..2222..", "..2..2..", "..1111.."
    ; A walker, two steps.
    TILE "..1111..", ".111111.", "11311311", "11211211", "11111111", ".222222.", "..2..2..", ".33..33."
    TILE "..1111..", ".111111.", "11311311", "11211211", "11111111", ".222222.", ".2....2.", "33....33"
    ; A flame, two flickers.
    TILE "...1....", "..11.1..", ".1121.1.", ".12221..", "1123211.", "1233321.", ".123321.", "..1111.."
    TILE "....1...", ".1.11...", ".1.1211.", "..12221.", ".1123211", ".1233321", ".123321.", "..1111.."

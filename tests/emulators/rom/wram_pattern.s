; The emulator checks' test cartridge: iNES, mapper 1 (MMC1), battery-backed 8 KiB work RAM,
; 32 KiB PRG ROM, CHR RAM. At reset it enables the work RAM and fills it with a pattern, then
; copies $6000-$62FF to $7000-$72FF for ever, so that a battery file written at exit shows what
; the CPU read at $6000+N (at $7000+N) even in an emulator without a scripting interface.
;
; Pattern: $6000+i = (i*7+3) & $FF for i < $300; $6000+i = (i>>8) ^ $A5 for $300 <= i < $2000
; outside the copy area $7000-$72FF, which holds the copy of $6000-$62FF.
;
; Assembled with -D LIVE_PARTY (and --bin-include-dir naming samples/), the cartridge then puts
; the demo party (the first $2F0 bytes of demo.st1) at $6000-$62EF before the copy loop starts: a
; running game whose work RAM holds this game's values, for the live checks. That cartridge
; marks the work RAM as set up ($7F00 = $5A) and keeps a marked one at reset, as a game keeps its
; battery save, so that a battery file written outside shows.
;
; With -D LIVE_REWRITE as well, the copy loop first sets Frionel's soul and its mirror ($6114,
; $6124) to 5 on every pass, many times a frame: a game that puts a field back at once.

.segment "HEADER"
  .byte "NES", $1A
  .byte 2              ; 2 x 16 KiB PRG ROM
  .byte 0              ; no CHR ROM: 8 KiB CHR RAM
  .byte $12            ; mapper 1 (low nibble in bits 4-7), bit 1: battery
  .byte $00            ; mapper high nibble 0
  .byte 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
pointer: .res 2
value:   .res 1

.segment "CODE"

; Writes A to an MMC1 register through its 5-bit serial port, lowest bit first.
.macro mmc1_write address
  .repeat 5
    sta address
    lsr a
  .endrepeat
.endmacro

reset:
  sei
  cld
  ldx #$FF
  txs
  lda #$80             ; bit 7 resets the MMC1 shift register (and fixes $C000 to the last bank)
  sta $8000
  lda #$0E             ; control: vertical mirroring, 16 KiB PRG banks with the last one fixed
  mmc1_write $8000
  lda #$00             ; PRG bank 0, bit 4 clear: work RAM enabled
  mmc1_write $E000
.ifdef LIVE_PARTY
  lda $7F00            ; a battery RAM this cartridge has set up before is kept, as a game's save
  cmp #$5A
  bne set_up
  jmp copy
set_up:
.endif

  lda #$00
  sta pointer
  lda #$60
  sta pointer+1
  lda #3
  sta value
  ldy #0
fill_steps:            ; $6000-$62FF: a value that grows by 7 each byte, from 3
  lda value
  sta (pointer),y
  clc
  adc #7
  sta value
  iny
  bne fill_steps
  inc pointer+1
  lda pointer+1
  cmp #$63
  bne fill_steps

fill_pages:            ; $6300-$7FFF: the page number (from $60) xor $A5, less the copy area
  lda pointer+1
  cmp #$70
  bcc fill_page
  cmp #$73
  bcc next_page
fill_page:
  sec
  sbc #$60
  eor #$A5
  ldy #0
fill_byte:
  sta (pointer),y
  iny
  bne fill_byte
next_page:
  inc pointer+1
  lda pointer+1
  cmp #$80
  bne fill_pages

.ifdef LIVE_PARTY
  ldx #0
party_bytes:           ; $2F0 bytes: pages $60 and $61 whole, then $F0 bytes of page $62
  lda party,x
  sta $6000,x
  lda party+$100,x
  sta $6100,x
  cpx #$F0
  bcs party_next
  lda party+$200,x
  sta $6200,x
party_next:
  inx
  bne party_bytes
  lda #$5A             ; the mark of a set-up battery RAM
  sta $7F00
.endif

copy:                  ; every loop reads $6000-$62FF with the CPU and stores it at $7000-$72FF
.ifdef LIVE_REWRITE
  lda #5
  sta $6114
  sta $6124
.endif
  ldx #0
copy_byte:
  lda $6000,x
  sta $7000,x
  lda $6100,x
  sta $7100,x
  lda $6200,x
  sta $7200,x
  inx
  bne copy_byte
  jmp copy

ignore_interrupt:
  rti

.ifdef LIVE_PARTY
party:
  .incbin "demo.st1", 0, $2F0
.endif

.segment "VECTORS"
  .word ignore_interrupt  ; NMI
  .word reset             ; reset
  .word ignore_interrupt  ; IRQ

-- Drives FCEUX for check_emulator.sh, by environment variables:
--   TARN_LOAD  a state file to load (after a few frames, so the game runs first)
--   TARN_SAVE  a file to save the state into, uncompressed (savestate.save + persist)
--   TARN_DUMP  a file for the 8192 bytes the CPU reads at $6000-$7FFF, some frames later
-- then leaves the emulator, which writes its slot state (--savestate) and battery file.
local function advance(frames)
  for _ = 1, frames do
    emu.frameadvance()
  end
end

advance(30)
local load = os.getenv("TARN_LOAD")
if load then
  savestate.load(savestate.create(load))
end
local save = os.getenv("TARN_SAVE")
if save then
  local state = savestate.create(save)
  savestate.save(state)
  savestate.persist(state)
end
advance(10)
local dump = os.getenv("TARN_DUMP")
if dump then
  local file = io.open(dump, "wb")
  for address = 0x6000, 0x7FFF do
    file:write(string.char(memory.readbyte(address)))
  end
  file:close()
end
emu.exit()

-- tarn's link into FCEUX, for `tarn --live fceux`: load it with
--   fceux --loadlua /usr/share/tarn/live_fceux.lua GAME.nes
-- Once a frame it answers tarn's requests on UDP 127.0.0.1:55356 (TARN_FCEUX_PORT changes the
-- port) with Debian's lua-socket; without it (or with TARN_FCEUX_LINK=files) through files in
-- the user's runtime folder ($XDG_RUNTIME_DIR, else $HOME, else %LOCALAPPDATA%):
-- tarn-fceux-PORT.request, answered in tarn-fceux-PORT.reply, while tarn-fceux-PORT.ready says
-- that the script runs. Requests:
--   S              -> S nes FRAME LOADS START
--                     (emu.framecount(); a count that grows with each state loaded and each
--                     power cycle; a mark of the script's start, which another start does not
--                     repeat)
--   R ADDR COUNT   -> R ADDR BYTE...      (ADDR and BYTE in hexadecimal, COUNT in decimal)
--   W ADDR BYTE... -> W ADDR COUNT OK
-- Only the cartridge's work RAM, $6000-$7FFF, is read or written; anything else gets no answer
-- ("ADDR -1" for a read). memory.writebyte goes over the CPU's bus, so a write is lost while the
-- cartridge has its work RAM switched off: tarn reads every write back.
local kFirst, kEnd = 0x6000, 0x8000
local kMostBytes = 1024

local function inWorkRam(address, count)
  return address >= kFirst and count >= 1 and count <= kMostBytes and address + count <= kEnd
end

local function read(address, count)
  local parts = { "R", string.format("%X", address) }
  if not inWorkRam(address, count) then
    parts[3] = "-1"
    return table.concat(parts, " ")
  end
  for at = address, address + count - 1 do
    parts[#parts + 1] = string.format("%02X", memory.readbyte(at))
  end
  return table.concat(parts, " ")
end

local function write(address, text)
  local bytes = {}
  for byte in text:gmatch("%S+") do
    if not byte:match("^%x%x$") then
      return nil
    end
    bytes[#bytes + 1] = tonumber(byte, 16)
  end
  if not inWorkRam(address, #bytes) then
    return nil
  end
  for i, byte in ipairs(bytes) do
    memory.writebyte(address + i - 1, byte)
  end
  return string.format("W %X %d OK", address, #bytes)
end

-- A state loaded (a slot, a movie, another script) or a power cycle (the frame count going back
-- to 0) is another session of the game for tarn; so is FCEUX started again, whose count and
-- frames start from 0 again: the mark of the script's start (the time, and the processor time
-- FCEUX had used by then) tells it.
local loads = 0
if savestate.registerload then
  savestate.registerload(function()
    loads = loads + 1
  end)
end
local started = string.format("%.0f.%.0f", os.time(), os.clock() * 1000000)
local lastFrame = emu.framecount()

-- Lets the game run one frame; the frame count going back is a power cycle (or a state loaded,
-- then counted twice, which tells tarn the same).
local function nextFrame()
  emu.frameadvance()
  local frame = emu.framecount()
  if frame < lastFrame then
    loads = loads + 1
  end
  lastFrame = frame
end

local function answer(request)
  if request == "S" then
    return string.format("S nes %d %d %s", emu.framecount(), loads, started)
  end
  local address, count = request:match("^R (%x+) (%d+)$")
  if address then
    return read(tonumber(address, 16), tonumber(count))
  end
  local writeAt, bytes = request:match("^W (%x+) (%x%x[ %x]*)$")
  if writeAt then
    return write(tonumber(writeAt, 16), bytes)
  end
  return nil
end

local port = tonumber(os.getenv("TARN_FCEUX_PORT") or "55356")

-- One request and its reply, without the line end a sender may add.
local function reply(request)
  return answer((request:gsub("\n$", "")))
end

local function base()
  local folder = os.getenv("XDG_RUNTIME_DIR") or os.getenv("HOME") or os.getenv("LOCALAPPDATA")
    or "."
  return folder .. "/tarn-fceux-" .. port
end

local function serveUdp(socket)
  os.remove(base() .. ".ready") -- left by a script that was killed: tarn would look there
  local udp = assert(socket.udp())
  assert(udp:setsockname("127.0.0.1", port))
  udp:settimeout(0)
  print("tarn: answering on 127.0.0.1:" .. port)
  while true do
    repeat
      local request, host, from = udp:receivefrom()
      if request then
        local text = reply(request)
        if text then
          udp:sendto(text, host, from)
        end
      end
    until not request
    nextFrame()
  end
end

-- Writes a whole file under another name, then renames it into place.
local function put(path, text)
  local file = assert(io.open(path .. ".new", "wb"))
  file:write(text)
  file:close()
  assert(os.rename(path .. ".new", path))
end

local function serveFiles()
  local base = base()
  put(base .. ".ready", "")
  emu.registerexit(function()
    os.remove(base .. ".ready")
  end)
  print("tarn: answering through " .. base .. ".request")
  while true do
    local file = io.open(base .. ".request", "rb")
    if file then
      local request = file:read("*a")
      file:close()
      os.remove(base .. ".request")
      local text = reply(request)
      if text then
        put(base .. ".reply", text)
      end
    end
    nextFrame()
  end
end

local loaded, socket = pcall(require, "socket")
if loaded and os.getenv("TARN_FCEUX_LINK") ~= "files" then
  serveUdp(socket)
else
  serveFiles()
end

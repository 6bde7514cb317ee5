-- tarn's link into FCEUX, for `tarn --live fceux`: load it with
--   fceux --loadlua /usr/share/tarn/live_fceux.lua GAME.nes
-- Once a frame it answers tarn's requests on UDP 127.0.0.1:55356 (TARN_FCEUX_PORT changes the
-- port), with Debian's lua-socket:
--   S              -> S nes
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

local function answer(request)
  if request == "S" then
    return "S nes"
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

local loaded, socket = pcall(require, "socket")
if not loaded then
  print("tarn: live_fceux.lua needs Debian's lua-socket (apt install lua-socket)")
  return
end
local port = tonumber(os.getenv("TARN_FCEUX_PORT") or "55356")
local udp = assert(socket.udp())
assert(udp:setsockname("127.0.0.1", port))
udp:settimeout(0)
print("tarn: answering on 127.0.0.1:" .. port)

while true do
  repeat
    local request, host, from = udp:receivefrom()
    if request then
      local reply = answer(request:gsub("\n$", ""))
      if reply then
        udp:sendto(reply, host, from)
      end
    end
  until not request
  emu.frameadvance()
end

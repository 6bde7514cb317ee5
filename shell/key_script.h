#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/key_press.h"

namespace tarn {

struct KeyScript {
  std::vector<KeyPress> keys;
  std::string error;  // empty when the script was read
};

// Reads a key script: UTF-8 text in which every character but "{" and line breaks types itself
// (as its code page 437 code), "{{" types "{", "{Name}" types a named key and "{Name*N}" types
// it N times.
KeyScript parseKeyScript(std::string_view text);

}  // namespace tarn

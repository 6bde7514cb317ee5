#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/key_press.h"

namespace tarn {

// Reads a key script: UTF-8 text in which every character but "{" and line breaks types itself
// (as its code page 437 code), "{{" types "{", "{Name}" types a named key and "{Name*N}" types
// it N times. Returns why the script cannot be read, or nothing with every key in `keys`.
std::string parseKeyScript(std::string_view text, std::vector<KeyPress>& keys);

}  // namespace tarn

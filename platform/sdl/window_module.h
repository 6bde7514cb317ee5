#pragma once

#include <cstddef>

#include "platform/window/window_options.h"
#include "screen/backend.h"

// The window backend as a module of its own (tarn-window.so), which the program loads only when
// a window is asked for: SDL and the fifty libraries it brings in cost a headless run or a batch
// command more than all their own work. This header names no SDL type.
namespace tarn {

// The module's one entry: opens the window and returns its backend, to be deleted by the
// caller, or returns null with SDL's reason in `error` (always terminated).
using OpenWindowFunction = Backend* (*)(const WindowOptions* options, char* error,
                                        std::size_t errorSize);

constexpr char kWindowModuleName[] = "tarn-window.so";
constexpr char kOpenWindowSymbol[] = "tarnOpenWindow";

}  // namespace tarn

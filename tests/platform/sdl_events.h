#pragma once

#include <SDL.h>

// SDL keyboard events made by hand, as SDL would report a key.

namespace tarn {

inline SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

inline SDL_Event keyDownEvent(SDL_Keysym key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym = key;
  return event;
}

inline SDL_Event keyUpEvent(SDL_Keysym key) {
  SDL_Event event{};
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  event.key.keysym = key;
  return event;
}

inline SDL_Event textEvent(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
  return event;
}

// An event that types nothing: the pointer moved over the window.
inline SDL_Event mouseMotionEvent() {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  return event;
}

}  // namespace tarn

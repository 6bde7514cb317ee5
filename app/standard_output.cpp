/*
 * Sends std::cout through the C library's stdout and remembers why the first write failed.
 * keepStandardOutputErrors puts the buffer in place before anything is printed;
 * standardOutputFailure flushes and reads the kept reason, so it belongs after the last output.
 */
#include "app/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace tarn {
namespace {

class ErrorKeepingBuffer : public std::streambuf {
 public:
  int error() const { return error_; }

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) {
      return traits_type::not_eof(character);
    }
    return std::fputc(traits_type::to_char_type(character), stdout) == EOF ? failed() : character;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), stdout);
    if (written < static_cast<std::size_t>(count)) {
      failed();
    }
    return static_cast<std::streamsize>(written);
  }

  int sync() override { return std::fflush(stdout) == 0 ? 0 : (failed(), -1); }

 private:
  int_type failed() {
    // The first reason stays, as later failures may only follow from it. EIO stands in for a zero
    // errno, since zero here means no failure.
    if (error_ == 0) {
      error_ = errno != 0 ? errno : EIO;
    }
    return traits_type::eof();
  }

  int error_ = 0;
};

// Never destroyed: std::cout is flushed at exit, after this file's statics are gone.
ErrorKeepingBuffer& buffer = *new ErrorKeepingBuffer;

}  // namespace

void keepStandardOutputErrors() { std::cout.rdbuf(&buffer); }

std::string standardOutputFailure() {
  // Bytes may still wait in stdout, and their failure shows only once sync() flushes them.
  std::cout.flush();
  if (std::cout.rdbuf() == &buffer) {
    return buffer.error() != 0 ? std::strerror(buffer.error()) : "";
  }
  return std::cout ? "" : std::strerror(EIO);  // another host's buffer, which keeps no reason
}

}  // namespace tarn

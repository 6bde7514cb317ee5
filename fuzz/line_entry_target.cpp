/*
 * Checks line reading in two ways on the same key bytes. First each line between Enter bytes goes
 * straight to the interpretation functions, and their results are compared with a second reading
 * made here by trimming and by the C library. Then the bytes are typed into a headless screen
 * until a ProgramEnd exception ends the entry loop, and the values it returned are matched in
 * order with the interpretation of the leading plain lines. That last step takes the
 * interpretation as given, so mistakes in it show up only in the direct checks.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/findings.h"
#include "fuzz/fuzz_keys.h"
#include "fuzz/fuzz_targets.h"
#include "platform/headless/headless_backend.h"
#include "screen/line_interpretation.h"
#include "screen/program_end.h"
#include "screen/screen.h"

namespace tarn::fuzz {
namespace {

constexpr std::size_t kHeaderSize = 3;
constexpr std::size_t kMaxKeys = 2000;
constexpr std::size_t kMaxLineLength = 255;
constexpr char kEnterByte = keycode::kEnter;

bool isTypeMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// True for an empty text, so callers that need at least one digit test for that separately.
bool allOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

// Both interpretations skip leading blanks and tabs and ignore trailing blanks.
std::string_view trimmed(std::string_view line) {
  // For a line of blanks only, the search gives npos and min() turns that into the whole length.
  // The view is then empty, and the npos + 1 below wraps to 0, which keeps it empty. A trailing
  // tab is kept, along with any blanks before it.
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

NumberInterpretation fromDouble(double value) {
  const auto single = static_cast<float>(value);
  // Overflow is judged after narrowing: 1e39 is finite as a double but infinite as a float. Values
  // too small for a float become 0 and are accepted.
  if (std::isinf(single)) {
    return {NumberVerdict::overflow, 0};
  }
  return {NumberVerdict::accepted, single};
}

// What the C library makes of digits in `base`; nullopt beyond 64 bits.
std::optional<NumberInterpretation> fromUnsigned(std::string_view digits, int base) {
  const std::string text(digits);
  // strtoull reports a value beyond 64 bits through errno but does not clear it on success, so an
  // old error must be removed first.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, base);
  if (errno != 0 || end != text.c_str() + text.size()) {
    return std::nullopt;
  }
  return fromDouble(static_cast<double>(value));
}

// An independent reading of the number forms the C library also knows: decimal through strtod,
// "&H" and "&O" through strtoull. nullopt for a line outside what it can judge.
std::optional<NumberInterpretation> expectedNumber(std::string_view line) {
  line = trimmed(line);
  if (line.empty()) {
    return NumberInterpretation{NumberVerdict::accepted, 0};
  }
  // A single trailing mark is dropped, so "12#" reads as 12 and "&H1F&" as hexadecimal 1F, which
  // is 31. The size test keeps a lone "&" in place; it then has no digits and is not judged.
  if (line.size() > 1 && isTypeMark(line.back())) {
    line.remove_suffix(1);
  }
  if (line.starts_with("&H") || line.starts_with("&h")) {
    const std::string_view digits = line.substr(2);
    if (digits.empty() || !allOf(digits, "0123456789abcdefABCDEF")) {
      return std::nullopt;
    }
    return fromUnsigned(digits, 16);
  }
  if (line.starts_with("&")) {
    // The letter is optional: "&17" and "&O17" both give 15.
    std::string_view digits = line.substr(1);
    if (digits.starts_with("O") || digits.starts_with("o")) {
      digits.remove_prefix(1);
    }
    if (digits.empty() || !allOf(digits, "01234567")) {
      return std::nullopt;
    }
    return fromUnsigned(digits, 8);
  }
  // This filter runs before strtod, which would also accept "inf", "nan" and hexadecimal forms
  // such as "0x10".
  if (!allOf(line, "0123456789+-.eEdD")) {
    return std::nullopt;
  }
  std::string text(line);
  for (char& c : text) {
    // strtod knows only E as the decimal exponent, so "1D3" is read as "1E3", which is 1000.
    c = c == 'd' || c == 'D' ? 'E' : c;
  }
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // A partial reading is not judged: for "1+2" strtod stops after the 1.
  if (end != text.c_str() + text.size()) {
    return std::nullopt;
  }
  return fromDouble(value);
}

void checkNumberLine(std::string_view line, Findings& findings) {
  const NumberInterpretation got = interpretNumberLine(line);
  if (got.verdict == NumberVerdict::accepted && !std::isfinite(got.value)) {
    findings.add("interpretNumberLine accepted " + quoted(line) + " as a value that is not finite");
  }
  const std::optional<NumberInterpretation> expected = expectedNumber(line);
  // The values are compared exactly, which works because the expected one has been narrowed to
  // float too. On overflow the expected value is 0.
  if (expected && (got.verdict != expected->verdict || got.value != expected->value)) {
    findings.add("interpretNumberLine(" + quoted(line) + ") gave verdict " +
                 std::to_string(static_cast<int>(got.verdict)) + ", value " +
                 std::to_string(got.value) + "; the C library reads verdict " +
                 std::to_string(static_cast<int>(expected->verdict)) + ", value " +
                 std::to_string(expected->value));
  }
}

void checkTextLine(std::string_view line, Findings& findings) {
  const std::optional<std::string> got = interpretTextLine(line);
  if (got && line.find(*got) == std::string_view::npos) {
    findings.add("interpretTextLine(" + quoted(line) + ") gave " + quoted(*got) +
                 ", which the line does not hold");
  }
  // Without quotes and commas a line is taken whole, less the blanks around it.
  if (line.find_first_of("\",") == std::string_view::npos && got != std::string(trimmed(line))) {
    // An empty optional also compares unequal to the trimmed text, so a refusal of such a line is
    // reported here.
    findings.add("interpretTextLine(" + quoted(line) + ") did not give " + quoted(trimmed(line)));
  }
}

// The lines the input types when no editing key is used: each run of printable ASCII before an
// Enter byte, as long as every earlier line was such a run too.
std::vector<std::string_view> plainLines(std::string_view keys) {
  std::vector<std::string_view> lines;
  for (std::size_t enter = keys.find(kEnterByte); enter != std::string_view::npos;
       enter = keys.find(kEnterByte)) {
    const std::string_view line = keys.substr(0, enter);
    const bool printable =
        std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    // Any other byte may edit the line or act as a special key, so from here on the results can no
    // longer be predicted from the bytes. Text after the last Enter is left out as well, since no
    // Enter completes it.
    if (line.size() > kMaxLineLength || !printable) {
      break;
    }
    lines.push_back(line);
    keys.remove_prefix(enter + 1);
  }
  return lines;
}

void checkCursor(const Screen& screen, Findings& findings) {
  // Column columns() + 1 is allowed: the cursor may stand just past the last column.
  if (screen.row() < 1 || screen.row() > kRows || screen.column() < 1 ||
      screen.column() > screen.columns() + 1) {
    findings.add("an entry left the cursor at row " + std::to_string(screen.row()) + ", column " +
                 std::to_string(screen.column()));
  }
  if (screen.frame().textCursor.visible) {
    findings.add("an entry left its typing mark on the screen");
  }
}

// Entries one after another until the keys are used up or a break ends the run. Where the keys
// type plain lines, the entries must return what the interpretation makes of those lines.
void checkEntries(std::uint8_t setup, std::uint8_t row, std::uint8_t column,
                  std::string_view keyBytes, Findings& findings) {
  const bool graphics = (setup & 1) != 0;
  const bool number = (setup & 2) != 0;
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(keyBytes.data()), keyBytes.size());
  HeadlessBackend backend;
  Screen screen(backend, decodeKeys(bytes, kLineEntryKeys));
  if (graphics) {
    screen.useGraphicsMode();
  }
  // Rows and columns count from 1. The mode is set before this, so columns() is the width of the
  // screen that the entry will use.
  screen.moveTo(1 + row % kRows, 1 + column % screen.columns());
  std::vector<std::string> texts;
  std::vector<float> numbers;
  try {
    // Only an exception leaves this loop. An entry cut short by one throws before push_back runs,
    // so the vectors hold completed entries only.
    for (;;) {
      if (number) {
        numbers.push_back(screen.readNumber());
      } else {
        texts.push_back(screen.readLine());
        if (texts.back().size() > kMaxLineLength) {
          findings.add("readLine returned " + std::to_string(texts.back().size()) + " characters");
        }
      }
      checkCursor(screen, findings);
    }
  } catch (const ProgramEnd& end) {
    if (end.status != kExitScriptUsedUp && end.status != kExitStopped) {
      findings.add("the entry ended the run with status " + std::to_string(end.status));
    }
  }
  // Index of the next returned value. It advances only for accepted lines, because a refused line
  // returns nothing and the entry goes on: if the second of three lines is refused, the third is
  // matched with index 1. Values beyond the plain lines are not compared.
  std::size_t next = 0;
  for (const std::string_view line : plainLines(keyBytes)) {
    if (number) {
      const NumberInterpretation reading = interpretNumberLine(line);
      if (reading.verdict != NumberVerdict::accepted) {
        continue;
      }
      if (next >= numbers.size() || numbers[next] != reading.value) {
        findings.add("readNumber did not return " + std::to_string(reading.value) + " for " +
                     quoted(line));
        // One mismatch shifts everything after it, so further comparisons would only repeat the
        // same finding.
        return;
      }
    } else {
      const std::optional<std::string> text = interpretTextLine(line);
      if (!text) {
        continue;
      }
      if (next >= texts.size() || texts[next] != *text) {
        findings.add("readLine did not return " + quoted(*text) + " for " + quoted(line));
        return;
      }
    }
    ++next;
  }
}

}  // namespace

std::string fuzzLineEntry(std::span<const std::uint8_t> input) {
  if (input.size() < kHeaderSize) {
    return "";
  }
  const std::string_view keys(reinterpret_cast<const char*>(input.data()) + kHeaderSize,
                              std::min(input.size() - kHeaderSize, kMaxKeys));
  Findings findings;
  std::string_view rest = keys;
  // The loop has no condition so that the text after the last Enter is checked too, even when it
  // is empty. The break must come before the prefix is removed, since npos + 1 wraps to 0 and the
  // loop would never end.
  for (std::size_t enter = rest.find(kEnterByte);; enter = rest.find(kEnterByte)) {
    const std::string_view line = rest.substr(0, enter);
    checkTextLine(line, findings);
    checkNumberLine(line, findings);
    if (enter == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(enter + 1);
  }
  checkEntries(input[0], input[1], input[2], keys, findings);
  return findings.text;
}

}  // namespace tarn::fuzz

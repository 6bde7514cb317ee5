#include "catalogue/item_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>

namespace tarn {
namespace {

class ItemCatalogueTest : public testing::Test {
 protected:
  const ItemCatalogue catalogue = fillItemCatalogue();
};

// FNV-1a (64 bits) over every fullName, ids 1 to 191, each followed by a line feed. The expected
// value was computed once, outside this program, from the reference list of item texts, so a
// mistyped letter or a blank too many anywhere in the table changes it.
TEST_F(ItemCatalogueTest, TextsMatchTheReferenceList) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (int id = kFirstItemId; id <= kLastItemId; ++id) {
    for (const char c : fullName(catalogue, id) + '\n') {
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    }
  }
  EXPECT_EQ(hash, 0xb008e6852fe281e3) << "some text differs from the reference list";
}

// How each id range lays out its text. Equipment names fit in 16 columns, so positions 17 and 18
// are blank; the attack field fills positions 19 to 23 and the defence field starts at 24.
struct RangeLayout {
  int firstId;
  int lastId;
  std::size_t length;
  const char* pattern;
};

constexpr RangeLayout kLayouts[] = {
    {1, 47, 16, "[^ ].*"},
    {48, 48, 27, "UNARMED {20}"},
    {49, 57, 27, R"([^ ].{15}  (?=.{5}D)A\d+ *D\d+% *)"},
    {58, 58, 27, R"([^ ].{15}  (?=.{5}D)A\d+ *D\d+ *)"},
    {59, 114, 25, R"([^ ].{15}  (?=.{5}D)A\d+ *D\d)"},
    {115, 151, 26, R"([^ ].{15}  (?=.{5}D)A\d+ *D\d+ *)"},
    {152, 152, 26, "FIRE {22}"},
    {153, 191, 16, "[A-Z]+ *"},
};

TEST_F(ItemCatalogueTest, EveryTextHasItsRangeLayout) {
  for (int id = kFirstItemId; id <= kLastItemId; ++id) {
    SCOPED_TRACE("id " + std::to_string(id));
    const auto* layout =
        std::find_if(std::begin(kLayouts), std::end(kLayouts),
                     [id](const RangeLayout& l) { return l.firstId <= id && id <= l.lastId; });
    ASSERT_NE(layout, std::end(kLayouts));
    const std::string& text = fullName(catalogue, id);
    EXPECT_EQ(text.size(), layout->length) << '"' << text << '"';
    EXPECT_LE(text.size(), kLongestFullNameLength);
    EXPECT_TRUE(std::regex_match(text, std::regex(layout->pattern))) << '"' << text << '"';
    EXPECT_EQ(shortName(catalogue, id), text.substr(0, kShortNameLength));
  }
}

// The item picker prints each entry over its neighbour without erasing.
TEST_F(ItemCatalogueTest, NeighbouringTextsOverwriteEachOtherCompletely) {
  for (int id = kFirstItemId; id < kLastItemId; ++id) {
    SCOPED_TRACE("ids " + std::to_string(id) + " and " + std::to_string(id + 1));
    const std::string& a = fullName(catalogue, id);
    const std::string& b = fullName(catalogue, id + 1);
    const std::string& longer = a.size() > b.size() ? a : b;
    const std::size_t shorter = std::min(a.size(), b.size());
    EXPECT_EQ(longer.find_first_not_of(' ', shorter), std::string::npos) << '"' << longer << '"';
  }
}

struct NamedEntry {
  int id;
  const char* fullName;
  const char* shortName;
};

TEST_F(ItemCatalogueTest, LongestAndShortestEntries) {
  const NamedEntry cases[] = {
      {1, "Ring            ", "Ring            "},
      {191, "ULTIMA          ", "ULTIMA          "},
      {48, "UNARMED                    ", "UNARMED         "},
      {57, "Aegis Shield      A6   D20%", "Aegis Shield    "},
      {95, "Excalibur         A100 D0", "Excalibur       "},
      {142, "Leather Gauntlet  A0   D1 ", "Leather Gauntlet"},
  };
  for (const NamedEntry& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    EXPECT_EQ(fullName(catalogue, c.id), c.fullName);
    EXPECT_EQ(shortName(catalogue, c.id), c.shortName);
  }
}

TEST_F(ItemCatalogueTest, SlotLabels) {
  const struct {
    int id;
    std::string label;
  } cases[] = {
      {0, std::string(1, '\0')},
      {1, "Ring            "},
      {130, "Diamond Armor   "},
      {137, "Diamond Armor   "},
      {191, "ULTIMA          "},
      {192, "\xC0"},
      {200, "\xC8"},
      {255, "\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    EXPECT_EQ(slotLabel(catalogue, c.id), c.label);
  }
}

}  // namespace
}  // namespace tarn

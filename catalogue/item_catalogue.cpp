#include "catalogue/item_catalogue.h"

#include <cassert>
#include <string_view>

namespace tarn {
namespace {

// The stored texts by id, trailing blanks included. The widths are part of the data: the item
// picker prints neighbouring entries over each other without erasing, so where the length changes
// the longer text is blank beyond the shorter. Ids 130 and 137 are the same armour under two ids.
constexpr std::array<std::string_view, kLastItemId> kFullNames = {
    "Ring            ",             // 1 0x01
    "Canoe           ",             // 2 0x02
    "Pass            ",             // 3 0x03
    "Mithril         ",             // 4 0x04
    "Ice Sled        ",             // 5 0x05
    "Golden Bell     ",             // 6 0x06
    "Egil Torch      ",             // 7 0x07
    "Sunflame        ",             // 8 0x08
    "Pendant         ",             // 9 0x09
    "Egg             ",             // 10 0x0A
    "White Mask      ",             // 11 0x0B
    "Black Mask      ",             // 12 0x0C
    "Crystal Rod     ",             // 13 0x0D
    "Hiryuu          ",             // 14 0x0E
    "???             ",             // 15 0x0F
    "Potion          ",             // 16 0x10
    "Antidote        ",             // 17 0x11
    "Golden Needle   ",             // 18 0x12
    "Crucifix        ",             // 19 0x13
    "Maidens Kiss    ",             // 20 0x14
    "Echo Screen     ",             // 21 0x15
    "Eye Drop        ",             // 22 0x16
    "Fenix Down      ",             // 23 0x17
    "Elixer          ",             // 24 0x18
    "Ether           ",             // 25 0x19
    "X - Potion      ",             // 26 0x1A
    "Cottage         ",             // 27 0x1B
    "Wind Flute      ",             // 28 0x1C
    "Earth Drum      ",             // 29 0x1D
    "Garlic          ",             // 30 0x1E
    "Unicorn         ",             // 31 0x1F
    "Ice Wind        ",             // 32 0x20
    "Elder IQ        ",             // 33 0x21
    "Heart           ",             // 34 0x22
    "Shoes           ",             // 35 0x23
    "Thread          ",             // 36 0x24
    "Silent B        ",             // 37 0x25
    "Egg Timer       ",             // 38 0x26
    "Death God       ",             // 39 0x27
    "Bacchus         ",             // 40 0x28
    "Dragonbean      ",             // 41 0x29
    "Valium          ",             // 42 0x2A
    "Ice Scyth       ",             // 43 0x2B
    "Fang            ",             // 44 0x2C
    "Mirror          ",             // 45 0x2D
    "Hell Fire       ",             // 46 0x2E
    "Phin            ",             // 47 0x2F
    "UNARMED                    ",  // 48 0x30
    "Buckler           A1   D8% ",  // 49 0x31
    "Bronze Shield     A2   D10%",  // 50 0x32
    "Mithril Shield    A3   D10%",  // 51 0x33
    "Gold Shield       A4   D14%",  // 52 0x34
    "Ice Shield        A4   D14%",  // 53 0x35
    "Flame Shield      A4   D14%",  // 54 0x36
    "Diamond Shield    A4   D14%",  // 55 0x37
    "Dragon Shield     A5   D18%",  // 56 0x38
    "Aegis Shield      A6   D20%",  // 57 0x39
    "Knife             A3   D0  ",  // 58 0x3A
    "Dagger            A7   D0",    // 59 0x3B
    "Mithril Knife     A14  D0",    // 60 0x3C
    "Gouche            A32  D0",    // 61 0x3D
    "Orachon           A50  D0",    // 62 0x3E
    "Ripper            A69  D0",    // 63 0x3F
    "Catclaw           A86  D0",    // 64 0x40
    "Cane              A4   D0",    // 65 0x41
    "Mace              A9   D0",    // 66 0x42
    "Mithril Cane      A16  D0",    // 67 0x43
    "Were Cane         A28  D0",    // 68 0x44
    "Magic Cane        A40  D0",    // 69 0x45
    "Power Cane        A53  D0",    // 70 0x46
    "Evil Cane         A64  D0",    // 71 0x47
    "Greed Cane        A78  D0",    // 72 0x48
    "Diamond Cane      A90  D0",    // 73 0x49
    "Javelin           A6   D0",    // 74 0x4A
    "Spear             A11  D0",    // 75 0x4B
    "Mithril Spear     A18  D0",    // 76 0x4C
    "Trident Spear     A30  D0",    // 77 0x4D
    "Demon Spear       A42  D0",    // 78 0x4E
    "Flame Spear       A54  D0",    // 79 0x4F
    "Ice Spear         A66  D0",    // 80 0x50
    "Bolt Spear        A78  D0",    // 81 0x51
    "Holy Spear        A90  D0",    // 82 0x52
    "Broad Sword       A8   D0",    // 83 0x53
    "Long Sword        A13  D0",    // 84 0x54
    "Mithril Sword     A20  D0",    // 85 0x55
    "Ancient Sword     A25  D0",    // 86 0x56
    "Sleep Sword       A30  D0",    // 87 0x57
    "Winged Sword      A42  D0",    // 88 0x58
    "Blood Sword       A0   D0",    // 89 0x59
    "Earth Sword       A57  D0",    // 90 0x5A
    "Flame Sword       A63  D0",    // 91 0x5B
    "Ice Sword         A72  D0",    // 92 0x5C
    "Defence Sword     A78  D0",    // 93 0x5D
    "Sun Sword         A83  D0",    // 94 0x5E
    "Excalibur         A100 D0",    // 95 0x5F
    "Masamune          A150 D0",    // 96 0x60
    "Axe               A10  D0",    // 97 0x61
    "Battle Axe        A15  D0",    // 98 0x62
    "Mithril Axe       A22  D0",    // 99 0x63
    "Demon Axe         A27  D0",    // 100 0x64
    "Ogre Axe          A58  D0",    // 101 0x65
    "Poison Axe        A70  D0",    // 102 0x66
    "Rune Axe          A95  D0",    // 103 0x67
    "Bow               A1   D0",    // 104 0x68
    "Long Bow          A5   D0",    // 105 0x69
    "Mithril Bow       A13  D0",    // 106 0x6A
    "Blind Bow         A25  D0",    // 107 0x6B
    "Flame Bow         A42  D0",    // 108 0x6C
    "Ice Bow           A56  D0",    // 109 0x6D
    "Killer Bow        A0   D0",    // 110 0x6E
    "Yoichi Bow        A90  D0",    // 111 0x6F
    "Leather Helmet    A0   D1",    // 112 0x70
    "Bronze Helmet     A0   D2",    // 113 0x71
    "Mithril Helmet    A0   D4",    // 114 0x72
    "Giant Helmet      A5   D6 ",   // 115 0x73
    "Flame Helmet      A0   D13",   // 116 0x74
    "Diamond Helmet    A0   D17",   // 117 0x75
    "Genji Helmet      A0   D30",   // 118 0x76
    "Spiral Helmet     A5   D12",   // 119 0x77
    "Goldpin           A0   D11",   // 120 0x78
    "Ribbon            A0   D10",   // 121 0x79
    "Cloth             A0   D1 ",   // 122 0x7A
    "Leather Armor     A0   D2 ",   // 123 0x7B
    "Bronze Armor      A0   D5 ",   // 124 0x7C
    "Mithril Armor     A0   D10",   // 125 0x7D
    "Gold Armor        A0   D15",   // 126 0x7E
    "Knight Armor      A0   D22",   // 127 0x7F
    "Flame Armor       A0   D29",   // 128 0x80
    "Ice Armor         A0   D36",   // 129 0x81
    "Diamond Armor     A0   D43",   // 130 0x82
    "Dragon Armor      A0   D50",   // 131 0x83
    "Genji Armor       A0   D75",   // 132 0x84
    "Copper Armor      A0   D5 ",   // 133 0x85
    "Silver Armor      A0   D10",   // 134 0x86
    "Ruby Armor        A0   D15",   // 135 0x87
    "Quartz Armor      A0   D22",   // 136 0x88
    "Diamond Armor     A0   D43",   // 137 0x89
    "White Robe        A0   D30",   // 138 0x8A
    "Black Robe        A0   D35",   // 139 0x8B
    "Power Armor       A5   D25",   // 140 0x8C
    "Black Armor       A0   D40",   // 141 0x8D
    "Leather Gauntlet  A0   D1 ",   // 142 0x8E
    "Bronze Gauntlet   A0   D3 ",   // 143 0x8F
    "Mithril Gauntlet  A0   D6 ",   // 144 0x90
    "Thief Gauntlet    A0   D15",   // 145 0x91
    "Giant Gauntlet    A5   D15",   // 146 0x92
    "Ice Gauntlet      A0   D20",   // 147 0x93
    "Diamond Gauntlet  A0   D25",   // 148 0x94
    "Genji Gauntlet    A0   D45",   // 149 0x95
    "Defence Gauntlet  A0   D18",   // 150 0x96
    "Power Gauntlet    A5   D19",   // 151 0x97
    "FIRE                      ",   // 152 0x98
    "BOLT            ",             // 153 0x99
    "ICE             ",             // 154 0x9A
    "AERO            ",             // 155 0x9B
    "DRAIN           ",             // 156 0x9C
    "ASPIL           ",             // 157 0x9D
    "FLARE           ",             // 158 0x9E
    "SLEEP           ",             // 159 0x9F
    "STONE           ",             // 160 0xA0
    "STOP            ",             // 161 0xA1
    "CHARM           ",             // 162 0xA2
    "BLIND           ",             // 163 0xA3
    "CURSE           ",             // 164 0xA4
    "TOAD            ",             // 165 0xA5
    "BREAK           ",             // 166 0xA6
    "DEATH           ",             // 167 0xA7
    "WARP            ",             // 168 0xA8
    "BERSERK         ",             // 169 0xA9
    "HASTER          ",             // 170 0xAA
    "AURA            ",             // 171 0xAB
    "CURE            ",             // 172 0xAC
    "LIFE            ",             // 173 0xAD
    "PEEP            ",             // 174 0xAE
    "HEAL            ",             // 175 0xAF
    "BARRIER         ",             // 176 0xB0
    "BLINK           ",             // 177 0xB1
    "SAFE            ",             // 178 0xB2
    "SHELL           ",             // 179 0xB3
    "WALL            ",             // 180 0xB4
    "DISPEL          ",             // 181 0xB5
    "MINI            ",             // 182 0xB6
    "MUTE            ",             // 183 0xB7
    "ANTI            ",             // 184 0xB8
    "FOG             ",             // 185 0xB9
    "SLOW            ",             // 186 0xBA
    "CHANGE          ",             // 187 0xBB
    "FEAR            ",             // 188 0xBC
    "HOLY            ",             // 189 0xBD
    "EXIT            ",             // 190 0xBE
    "ULTIMA          ",             // 191 0xBF
};

bool isCatalogued(ItemId id) { return id >= kFirstItemId && id <= kLastItemId; }

const ItemEntry& entry(const ItemCatalogue& catalogue, ItemId id) {
  assert(isCatalogued(id));
  return catalogue.entries[id - kFirstItemId];
}

}  // namespace

ItemCatalogue fillItemCatalogue() {
  ItemCatalogue catalogue;
  for (std::size_t i = 0; i < kFullNames.size(); ++i) {
    catalogue.entries[i].fullName = kFullNames[i];
    catalogue.entries[i].shortName = kFullNames[i].substr(0, kShortNameLength);
  }
  return catalogue;
}

const std::string& fullName(const ItemCatalogue& catalogue, ItemId id) {
  return entry(catalogue, id).fullName;
}

const std::string& shortName(const ItemCatalogue& catalogue, ItemId id) {
  return entry(catalogue, id).shortName;
}

std::string slotLabel(const ItemCatalogue& catalogue, ItemId id) {
  if (isCatalogued(id)) {
    return shortName(catalogue, id);
  }
  return std::string(1, static_cast<char>(id));
}

}  // namespace tarn

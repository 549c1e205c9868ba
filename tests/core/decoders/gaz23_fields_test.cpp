// The field tables of the gaz11 and gaz12 GAZ units read through the decoding routine: one answer
// per case, a few placed bytes, the cells they must give. The cases come from the
// tables' own examples, chosen where units read the same bytes differently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/decoders/gaz23_support.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

// One table case: an answer line built from a header, a data length and bytes placed at offsets.
// It is loaded once for each listed unit and checked against the cells of one group's single row,
// starting at firstColumn.
struct FieldCase {
  const char* name;
  std::vector<const char*> units;  // model keys that must all give the same cells
  std::string header;              // empty: the unit's group 2101 header
  // The built answer has this many data bytes. A length too short for a field leaves that field's
  // columns "---": the short gas answer case gives 40 bytes to m12_409, so column 28 still reads
  // 0.533 and columns 29 to 31 read "---".
  int dataBytes;
  // Each pair is an offset counted in data bytes after the header, and the hex bytes written
  // there. Bytes not placed keep the filler that Answer supplies.
  std::vector<Placed> placed;
  // Group index as the run tests route answers: 0 takes the 2101 header, 1 "61 04" or the mik123
  // hour meters, 2 "61 03" or "61 f1", 3 "61 08" or "61 09".
  int group;
  int firstColumn;
  std::vector<std::string> expected;  // columns firstColumn, firstColumn + 1, ...
  bool hourMode = false;              // mik123: a definition request of the hour meters first
};

// This header is used when a case leaves header empty. m11e2 answers "61 01", mik123 "61 f0", and
// every other key gets "61 07".
std::string MainHeader(std::string_view unit) {
  if (unit == "m11e2") return "61 01";
  if (unit == "mik123") return "61 f0";
  return "61 07";
}

// These unit lists let one case assert that several units decode the same bytes identically.
const std::vector<const char*> kGaz11 = {"m11e2", "m11e3mt", "m11e3"};
// mik123 stays out of this list because it reads pairs with the first byte most significant, so
// shared byte patterns give it other numbers.
const std::vector<const char*> kFive = {"m11e2", "m11e3mt", "m11e3", "m12z405", "m12_409"};
const std::vector<const char*> kGaz12Gas = {"m12z405", "m12_409"};

const FieldCase kCases[] = {
    // Group 2101 of the gaz11 units: pairs with the first byte least significant.
    {"speed", {"m11e2"}, "61 01", 62, {{0x00, "10 0E"}, {0x23, "10 0E"}}, 0, 2, {"1800.0"}},
    {"idle speed", {"m11e3mt", "m11e3"}, "61 07", 62, {{0x23, "10 0E"}}, 0, 22, {"1800.0"}},
    {"altitude unsigned", {"m11e2", "m11e3"}, "", 62, {{0x16, "00 80"}}, 0, 13, {"4.000"}},
    {"altitude signed", {"m11e3mt"}, "61 07", 62, {{0x16, "00 80"}}, 0, 13, {"-4.000"}},
    {"faults two bytes", {"m11e3"}, "61 07", 62, {{0x3C, "05 01"}}, 0, 41, {"261"}},
    {"faults one byte", {"m11e3mt"}, "61 07", 62, {{0x3C, "05 01"}}, 0, 41, {"5"}},
    {"mode 2", kGaz11, "", 62, {{0x32, "02"}}, 0, 30, {"0", "0", "1", "0", "0"}},
    {"mode 0A", {"m11e3"}, "61 07", 62, {{0x32, "0A"}}, 0, 30, {"0", "0", "1", "0", "0"}},
    {"mode 5", {"m11e3"}, "61 07", 62, {{0x32, "05"}}, 0, 30, {"0", "0", "0", "0", "0"}},
    {"mode 7", {"m11e3"}, "61 07", 62, {{0x32, "07"}}, 0, 30, {"0", "0", "0", "0", "0"}},
    {"mode 0", {"m11e2"}, "61 01", 62, {{0x32, "00"}}, 0, 30, {"1", "0", "0", "0", "0"}},
    {"fan relay FE", {"m11e2"}, "61 01", 62, {{0x1C, "FE"}}, 0, 16, {"0"}},
    {"fan relay 81", {"m11e2"}, "61 01", 62, {{0x1C, "81"}}, 0, 16, {"1"}},

    // Group 2102, answer "61 04", shared by five units.
    {"misfire flags 01",
     kFive,
     "61 04",
     68,
     {{0x10, "01 01 01 01 01 01 01 01 01 01 01 01"}},
     1,
     6,
     {"1", "0", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0"}},
    {"misfire flags FF",
     {"m12_409"},
     "61 04",
     68,
     {{0x10, "FF FF FF FF FF FF FF FF FF FF FF FF"}},
     1,
     6,
     {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
    {"cylinder 2 bit 3", {"m11e2"}, "61 04", 68, {{0x1A, "08 08"}}, 1, 16, {"1", "1"}},
    {"cylinder 2 bit 4", {"m11e2"}, "61 04", 68, {{0x1B, "10"}}, 1, 17, {"0"}},
    {"crank coefficients",
     kFive,
     "61 04",
     68,
     {{0x02, "00 04"}, {0x06, "00 FC"}, {0x0E, "00 04"}},
     1,
     2,
     {"1.000", "-1.000", "4.267", "1.000"}},
    {"cycle counters",
     {"m12z405"},
     "61 04",
     68,
     {{0x1C, "2C 01"}, {0x20, "80 00"}},
     1,
     18,
     {"300", "4369", "1.000"}},
    {"catalyst misfires", {"m11e3"}, "61 04", 68, {{0x20, "00 01"}}, 1, 20, {"2.000"}},

    // Group 2103, answer "61 03".
    {"board voltage", kFive, "61 03", 38, {{0x00, "00 0E"}, {0x02, "00 02"}}, 2, 2, {"14.000", "2.500"}},
    {"board voltage half", {"m11e2"}, "61 03", 38, {{0x00, "80 0D"}}, 2, 2, {"13.500"}},
    {"knock driver Scale20", {"m11e3mt"}, "61 03", 38, {{0x0A, "00 04"}}, 2, 7, {"1.000"}},
    {"knock driver Scale23", {"m11e2", "m12_409"}, "61 03", 38, {{0x0A, "00 04"}}, 2, 7, {"5.000"}},
    {"knock driver m11e3", {"m11e3"}, "61 03", 38, {{0x0A, "00 04"}}, 2, 6, {"5.000"}},
    {"oxygen 1 m12z405",
     {"m12z405"},
     "61 03",
     38,
     {{0x0A, "00 04"}, {0x0C, "FA 00 FA 00"}},
     2,
     7,
     {"5.000", "1000", "1.221"}},
    {"oxygen resistance", {"m11e2", "m11e3mt", "m12_409"}, "61 03", 38, {{0x0E, "FA 00"}}, 2, 9, {"1000"}},
    {"oxygen resistance m11e3", {"m11e3"}, "61 03", 38, {{0x0E, "FA 00"}}, 2, 8, {"1000"}},
    {"throttle drive m12z405",
     {"m12z405"},
     "61 03",
     38,
     {{0x20, "00 19"}, {0x22, "00 02"}},
     2,
     18,
     {"2.500", "50.000"}},
    {"throttle drive m11e3",
     {"m11e3"},
     "61 03",
     38,
     {{0x20, "00 02"}, {0x24, "00 19"}},
     2,
     17,
     {"2.500", "21.333", "50.000"}},

    // Group 2107.
    {"gaz11 flags", {"m11e3mt", "m11e3"}, "61 08", 28, {{0x00, "21 00"}}, 3, 2, {"1", "0", "0", "1", "0"}},
    {"catalyst ageing signed", {"m11e3mt"}, "61 08", 28, {{0x0A, "00 80"}}, 3, 11, {"-4.000"}},
    {"catalyst ageing unsigned", {"m11e3"}, "61 08", 28, {{0x0A, "00 80"}}, 3, 11, {"4.000"}},
    {"m11e3 errors and flags",
     {"m11e3"},
     "61 08",
     28,
     {{0x16, "01 05 FF 00 15 2A"}},
     3,
     17,
     {"1", "5", "255", "0", "1", "0", "1", "0", "1", "42"}},
    {"gas sensor", kGaz12Gas, "61 09", 46, {{0x00, "00 02"}}, 3, 2, {"2.500"}},
    {"fuel request 02, fuel 04", kGaz12Gas, "61 09", 46, {{0x12, "02 04"}}, 3, 11, {"0", "0", "1", "0", "1"}},
    {"fuel request 03, fuel 01", kGaz12Gas, "61 09", 46, {{0x12, "03 01"}}, 3, 11, {"0", "0", "0", "0", "0"}},
    {"gas injection time", kGaz12Gas, "61 09", 46, {{0x18, "00 00 01 00"}}, 3, 19, {"0.264"}},
    {"short gas answer", {"m12_409"}, "61 09", 40, {}, 3, 28, {"0.533", "---", "---", "---"}},

    // Group 2101 of the first two gaz12 units.
    {"gaz12 speed and coolant", kGaz12Gas, "61 07", 91, {{0x00, "20 03 00 F6"}}, 0, 2, {"400.0", "-20.000"}},
    {"mode m12z405", {"m12z405"}, "61 07", 91, {{0x32, "F3"}}, 0, 30, {"0", "0", "0", "1", "0"}},
    {"mode m12_409", {"m12_409"}, "61 07", 74, {{0x30, "04"}}, 0, 28, {"0", "0", "0", "0", "1"}},
    {"pedals 0A", {"m12z405"}, "61 07", 91, {{0x3F, "0A"}}, 0, 43, {"0", "0", "1", "0"}},
    {"pedals 1D", {"m12z405"}, "61 07", 91, {{0x3F, "1D"}}, 0, 43, {"1", "1", "1", "1"}},
    {"limitations 1F", {"m12z405"}, "61 07", 91, {{0x56, "1F"}}, 0, 59, {"1", "1", "1", "1", "1"}},
    {"limitations E0", {"m12z405"}, "61 07", 91, {{0x56, "E0"}}, 0, 59, {"0", "0", "0", "0", "0"}},
    {"byte 1C bit 0", kGaz12Gas, "61 07", 91, {{0x1C, "01"}}, 0, 16, {"1"}},
    {"catalyst diagnosis", {"m12_409"}, "61 07", 74, {{0x46, "32 00"}}, 0, 46, {"1000"}},
    {"ROM checksum", {"m12z405"}, "61 07", 91, {{0x3A, "34 12"}}, 0, 40, {"4660"}},

    // mik123: first byte most significant; hour meters and ADC codes.
    {"mik123 speed", {"mik123"}, "61 f0", 146, {{0x00, "01 02"}, {0x1B, "5A"}}, 0, 2, {"258"}},
    {"mik123 coolant", {"mik123"}, "61 f0", 146, {{0x1B, "5A"}}, 0, 16, {"50"}},
    {"mik123 flags 48",
     {"mik123"},
     "61 f0",
     146,
     {{0x48, "A5"}},
     0,
     50,
     {"1", "0", "1", "0", "0", "1", "0", "1"}},
    {"mik123 flags 42 43",
     {"mik123"},
     "61 f0",
     146,
     {{0x42, "00 FF"}},
     0,
     38,
     {"0", "0", "0", "0", "0", "0", "1", "1", "1"}},
    {"hour meters",
     {"mik123"},
     "61 f0",
     60,
     {{0x00, "10 0E 00 00 00 00 27 10"}},
     1,
     2,
     {"3600", "100.00"},
     true},
    {"hour meter four bytes", {"mik123"}, "61 f0", 60, {{0x38, "FF FF FF FF"}}, 1, 16, {"-1"}, true},
    {"mik123 ADC", {"mik123"}, "61 f1", 31, {{0x00, "01 00"}, {0x1E, "1e"}}, 2, 2, {"1.250"}},
    {"mik123 advance store", {"mik123"}, "61 f1", 31, {{0x1E, "1e"}}, 2, 17, {"3.0"}},
};

// Each case runs once for every unit it lists. A case with hourMode puts kHourRequest before the
// answer, so mik123 reads "61 f0" in the hour-meter layout of group 1 rather than its main layout.
TEST(Gaz23Fields, TableExamples) {
  for (const FieldCase& c : kCases) {
    for (const char* unit : c.units) {
      SCOPED_TRACE(std::string(c.name) + " / " + unit);
      std::vector<std::string> log;
      if (c.hourMode) log.push_back(kHourRequest);
      log.push_back(Answer(c.header.empty() ? MainHeader(unit) : c.header, c.dataBytes, c.placed));
      // The log holds one answer, optionally after one request, so exactly one row is expected.
      // The row must be fresh for the case's group before its cells mean anything.
      const Loaded l = Load(unit, log);
      ASSERT_TRUE(l.outcome.ok);
      ASSERT_EQ(l.rows(), 1);
      ASSERT_EQ(l.freshGroup(0), c.group) << "answer not taken by its group";
      // The column range is inclusive. For example, mode 2 starts at column 30 with five texts, so
      // the last column is 30 + 5 - 1 = 34, and columns 30 to 34 are compared.
      EXPECT_EQ(l.cells(c.group, 0, c.firstColumn, c.firstColumn + static_cast<int>(c.expected.size()) - 1),
                c.expected);
    }
  }
}

// Bytes no field reads change nothing: two answers differing only there decode alike.
TEST(Gaz23Fields, UnreadBytesChangeNothing) {
  // Each case's changed bytes are placed only in the second answer. The first answer keeps
  // Answer's default bytes at the same length and header.
  struct Unread {
    const char* unit;
    std::string header;
    int dataBytes;
    int group;
    std::vector<Placed> changed;
  };
  const Unread cases[] = {
      {"m11e2", "61 04", 68, 1, {{0x00, "AA BB"}, {0x04, "AA BB"}, {0x08, "AA BB"}, {0x0C, "AA BB"}}},
      {"m11e3", "61 03", 38, 2, {{0x08, "AA BB"}}},
      {"m11e2", "61 03", 38, 2, {{0x10, "AA BB CC DD"}}},
      {"mik123", "61 f0", 146, 0, {{0x44, "AA"}, {0x46, "AA BB"}, {0x49, "AA"}, {0x5F, "AA BB CC DD"}}},
  };
  // Each case loads the plain answer and then the changed one; the cell comparison below must show
  // no difference.
  for (const Unread& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + c.header);
    const Loaded plain = Load(c.unit, {Answer(c.header, c.dataBytes)});
    const Loaded changed = Load(c.unit, {Answer(c.header, c.dataBytes, c.changed)});
    // Only the changed load is checked for routing. The plain load shares its header and length,
    // so if both went unrouted the comparison would pass without showing anything.
    ASSERT_EQ(changed.freshGroup(0), c.group);
    // The comparison starts at column 2 and runs to the group's last column. Column 0 holds the
    // raw answer text, which differs by construction. For example, m11e2 group 1 has 38 columns,
    // so columns 2 to 37 are compared.
    const int last = plain.log->GroupColCount[c.group] - 1;
    EXPECT_EQ(plain.cells(c.group, 0, 2, last), changed.cells(c.group, 0, 2, last));
  }
}

}  // namespace
}  // namespace korvanta::decoders

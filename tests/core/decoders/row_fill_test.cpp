// The cells the decoding loop writes without making texts, read back through a table,
// against the texts the routines give the plain way: every routine, every input of one
// byte and a spread of inputs of two bytes, with both decimal separators.
#include "core/decoders/row_fill.h"

#include <gtest/gtest.h>

#include <string>

namespace korvanta::decoders {
namespace {

// The text a table shows for `cell` written into column 2.
std::string Shown(row_fill::Cell cell) {
  intake::FrameValueTable t;
  t.setShape(1, 3);
  t.writeRow(0).put(2, cell);
  return std::string(t.cell(0, 2));
}

TEST(RowFill, CellsReadAsThePlainTexts) {
  for (char sep : {',', '.'}) {
    for (int id = 0; id < intake::kFormulaCount; ++id) {
      const auto f = static_cast<intake::Formula>(id);
      const intake::QuickFormula quick = intake::quickFormula(f);
      for (std::uint32_t raw = 0; raw < 65536; raw += raw < 256 ? 1 : 251) {
        SCOPED_TRACE(testing::Message() << "routine " << id << " input " << raw << " separator " << sep);
        const std::string plain(intake::formulaValue(f, raw, sep).text.view());
        if (intake::formulaFollowsInput(f))
          ASSERT_EQ(Shown(row_fill::inputCell(row_fill::inputCellBase(f, sep), raw)), plain);
        intake::ShortFormulaValue v;
        if (intake::quickValue(quick, raw, sep, v)) ASSERT_EQ(Shown(row_fill::shortValueCell(v)), plain);
        row_fill::Cell cell;
        if (row_fill::textCell(plain, cell)) ASSERT_EQ(Shown(cell), plain);
      }
    }
  }
}

TEST(RowFill, BitTexts) {
  EXPECT_EQ(Shown(row_fill::kBitCells[0]), "0");
  EXPECT_EQ(Shown(row_fill::kBitCells[1]), "1");
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned k = 0; k < 8; ++k)
      ASSERT_EQ(static_cast<char>(row_fill::kBitChars[v] >> (8 * k)), '0' + static_cast<char>((v >> k) & 1));
}

}  // namespace
}  // namespace korvanta::decoders

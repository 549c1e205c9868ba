// The file dialogs' kept size: read back only when both sides are numbers a user could
// have given a dialog, written in its own section without touching "Params".
#include "core/app/dialog_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/app/settings.h"
#include "tests/core/support/temp_folder.h"

using namespace korvanta::app;

namespace {

// Gives each test the settings file that put writes, get reads back and path_ names.
class DialogSizeTest : public SettingsFileTest {
 protected:
  DialogSizeTest() : SettingsFileTest("dialog-size") {}
};

// A size is read only from a section named FileDialog in any letter case and only with both sides
// numbers in bounds: 200 passes, while 199, -560 and 16001 each give no size.
TEST_F(DialogSizeTest, AKeptSizeReadsBackOnlyWhenSound) {
  struct Case {
    const char* name;
    std::string section;
    std::optional<DialogSize> read;
  } cases[] = {
      {"both sides", "[FileDialog]\r\nWidth=900\r\nHeight=560\r\n", DialogSize{900, 560}},
      {"names in another case", "[filedialog]\r\nwidth=1000\r\nHEIGHT=700\r\n", DialogSize{1000, 700}},
      {"the smallest sides", "[FileDialog]\r\nWidth=200\r\nHeight=200\r\n", DialogSize{200, 200}},
      {"no section", "", std::nullopt},
      {"no height", "[FileDialog]\r\nWidth=900\r\n", std::nullopt},
      {"a width that is no number", "[FileDialog]\r\nWidth=wide\r\nHeight=560\r\n", std::nullopt},
      {"a width too small", "[FileDialog]\r\nWidth=199\r\nHeight=560\r\n", std::nullopt},
      {"a negative height", "[FileDialog]\r\nWidth=900\r\nHeight=-560\r\n", std::nullopt},
      {"a height past reason", "[FileDialog]\r\nWidth=900\r\nHeight=16001\r\n", std::nullopt},
      {"keys of another section", "[Params]\r\nWidth=900\r\nHeight=560\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case puts a [Params] section first, so that Width and Height there are shown never to
    // stand in for the dialog's own keys.
    put("[Params]\r\nParam13=1\r\n" + c.section);
    const auto file = openSettingsFile(path_);
    ASSERT_TRUE(file);
    EXPECT_EQ(readFileDialogSize(file.get()), c.read);
  }
  // A null file gives no size rather than failing.
  EXPECT_EQ(readFileDialogSize(nullptr), std::nullopt);
}

// The new section is appended after the existing ones, which stay byte for byte as they were.
TEST_F(DialogSizeTest, ASizeIsWrittenInItsOwnSection) {
  put("[Params]\r\nParam13=1\r\n[vaz~b797]\r\nN01=set\r\n");
  const auto file = openSettingsFile(path_);
  ASSERT_TRUE(file);
  EXPECT_TRUE(writeFileDialogSize(file.get(), {950, 610}));
  EXPECT_EQ(get(),
            "[Params]\r\nParam13=1\r\n[vaz~b797]\r\nN01=set\r\n[FileDialog]\r\nWidth=950\r\nHeight=610\r\n");
  EXPECT_EQ(readFileDialogSize(file.get()), (DialogSize{950, 610}));
  // A new size replaces the kept one in place; one out of bounds writes nothing.
  EXPECT_TRUE(writeFileDialogSize(file.get(), {1024, 700}));
  // A height of 20 is refused, and the read that follows still gives the size written before it.
  EXPECT_FALSE(writeFileDialogSize(file.get(), {1024, 20}));
  EXPECT_EQ(readFileDialogSize(file.get()), (DialogSize{1024, 700}));
  // Params still holds only its own key, so no Width or Height was written there.
  EXPECT_EQ(file->sectionKeys("Params"), std::vector<std::string>{"Param13"});
  EXPECT_FALSE(writeFileDialogSize(nullptr, {950, 610}));
}

}  // namespace

// The player's menu load, which checks the pictures on several threads and
// keeps only their files' bytes: it must fail exactly where the plain load,
// picture by picture in the order of the text, fails.
#include "menu/menu_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <typeinfo>

#include "menu/menu_encoder.h"
#include "menu/menu_parser.h"
#include "platform/errors.h"
#include "support/menu_test_support.h"
#include "support/player/skin_fixture.h"
#include "support/raster_fixtures.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

// "type: message" of what `load` raises, or "built" when it builds a tree.
template <class Load>
std::string Outcome(const Load& load) {
  try {
    load();
  } catch (const std::exception& error) {
    return std::string(typeid(error).name()) + ": " + error.what();
  }
  return "built";
}

// A root of `levels` submenus of 21 leaves; `fault` replaces the pairs of
// the item numbered `at` (depth first, the root 0) when `at` >= 0.
std::string BigMenu(int levels, int at, const std::string& fault) {
  int number = 0;
  auto item = [&](int left) {
    const int mine = number++;
    return mine == at ? fault : Pairs("ok.bmp", "ok.bmp", "ok.bmp", "", left, 0);
  };
  std::string text = item(0);
  for (int level = 0; level < levels; ++level) {
    text += "[" + item(level);
    for (int leaf = 0; leaf < 21; ++leaf) text += "[" + item(leaf) + "]";
    text += "]";
  }
  return text;
}

TEST(MenuLoaderTest, FailsWhereThePlainLoadFails) {
  TempDir dir;
  CurrentFolder in_dir(dir.path());
  dir.Write("ok.bmp", MakeKeyedBmp(3, 3, 0x123456));
  dir.Write("broken.bmp", std::string("BM not a bitmap"));
  // JPEGs, which the threaded load checks by decoding an eighth of them:
  // each fault the whole decode finds must be found the same.
  std::vector<std::uint32_t> noise(40 * 24);
  std::uint32_t seed = 99;
  for (auto& pixel : noise) pixel = (seed = seed * 1664525u + 1013904223u) >> 8;
  const std::vector<std::uint8_t> jpeg = raster_fixtures::EncodeJpeg(40, 24, noise, 3, 80);
  std::size_t scan = 0;  // the first byte after the SOS segment
  for (std::size_t i = 2; i + 3 < jpeg.size() && scan == 0; ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
  }
  ASSERT_GT(scan, 0u);
  const std::size_t middle = scan + (jpeg.size() - scan) / 2;
  auto changed = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> copy = jpeg;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
    return copy;
  };
  dir.Write("ok.jpg", jpeg);
  dir.Write("empty.jpg", std::string());
  dir.Write("cut.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(middle)));
  dir.Write("marker.jpg", changed(middle, {0xFF, 0xC4}));            // a table's marker inside the scan
  dir.Write("not-jpeg.jpg", changed(0, {0xFF, 0xD9}));               // no start-of-image marker
  dir.Write("bad-table.jpg", changed(2, {0xFF, 0xC4, 0x00, 0x03}));  // a table too short to hold anything
  dir.Write("scrambled.jpg", changed(middle, {0x13, 0x57, 0x9B}));   // damaged scan data libjpeg steps over
  const std::string missing = Pairs("ok.bmp", "gone.bmp", "ok.bmp", "", 1, 1);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a whole menu", BigMenu(3, -1, "")},
      {"the first picture missing", BigMenu(3, 0, Pairs("gone.bmp", "", "", "", 0, 0))},
      {"a missing picture late in a big menu", BigMenu(3, 60, missing)},
      {"a damaged picture", BigMenu(3, 40, Pairs("ok.bmp", "ok.bmp", "broken.bmp", "", 1, 1))},
      {"a missing picture before a damaged one", BigMenu(3, 50, Pairs("ok.bmp", "gone.bmp", "broken.bmp", "", 1, 1))},
      {"an unknown extension", BigMenu(2, 30, Pairs("ok.png", "gone.bmp", "", "", 1, 1))},
      // The text's own fault after a picture's, and before one.
      {"a bad place after a missing picture",
       BigMenu(2, 5, Pairs("gone.bmp", "", "", "", 1, 1) + "[" + Pairs("ok.bmp", "", "", "", 0, 0) + "left=x;")},
      {"a bad place before a missing picture",
       BigMenu(2, 5, Pairs("ok.bmp", "", "", "", 1, 1) + "[" + Pairs("", "", "", "", 0, 0) + "]x")},
      {"an unclosed bracket after the pictures", BigMenu(1, -1, "") + "["},
      {"an empty menu", ""},
      {"JPEGs that decode", BigMenu(2, 20, Pairs("ok.jpg", "scrambled.jpg", "ok.jpg", "", 1, 1))},
      {"an empty JPEG", BigMenu(2, 20, Pairs("ok.jpg", "empty.jpg", "", "", 1, 1))},
      {"a cut JPEG", BigMenu(3, 45, Pairs("ok.jpg", "cut.jpg", "", "", 1, 1))},
      {"a marker in a JPEG's scan", BigMenu(2, 7, Pairs("marker.jpg", "", "", "", 1, 1))},
      {"a JPEG without its start marker", BigMenu(2, 33, Pairs("ok.jpg", "", "not-jpeg.jpg", "", 1, 1))},
      {"a JPEG with a broken table", BigMenu(2, 12, Pairs("bad-table.jpg", "", "", "", 1, 1))},
      {"a cut JPEG before a missing picture", BigMenu(2, 9, Pairs("cut.jpg", "gone.bmp", "", "", 1, 1))},
  };
  for (const auto& c : cases) {
    dir.Write("tree.ini", menu::MakeCodedFile(c.text));
    const std::string file = dir.dir() + "tree.ini";
    const std::string expected = Outcome([&] { menu::LoadMenu(file, menu::LoadMenuPicture); });
    EXPECT_EQ(Outcome([&] { menu::LoadMenuKeepingFiles(file); }), expected) << c.what;
  }
  // Each case must mean what it says.
  dir.Write("tree.ini", menu::MakeCodedFile(BigMenu(3, 60, missing)));
  EXPECT_THROW(menu::LoadMenuKeepingFiles(dir.dir() + "tree.ini"), platform::FileOpenError);
  for (const char* name : {"empty.jpg", "cut.jpg", "marker.jpg", "not-jpeg.jpg", "bad-table.jpg"}) {
    EXPECT_THROW(menu::LoadMenuPicture(name), platform::PictureError) << name;
  }
  EXPECT_NO_THROW(menu::LoadMenuPicture("scrambled.jpg"));
}

// A picture's fault names the picture and the menu file, in either load,
// and a fault of the text names the menu file.
TEST(MenuLoaderTest, FaultsNameTheMenuFileAndThePicture) {
  TempDir dir;
  CurrentFolder in_dir(dir.path());
  dir.Write("ok.bmp", MakeKeyedBmp(3, 3, 0x123456));
  dir.Write("broken.bmp", std::string("BM not a bitmap"));
  const std::string file = dir.dir() + "tree.ini";
  const struct {
    const char* what;
    std::string text;
    std::string picture;  // the one at fault; empty for the text's own fault
  } cases[] = {
      {"a damaged picture", BarePairs() + "[" + Pairs("ok.bmp", "broken.bmp", "", "", 0, 0) + "]", "broken.bmp"},
      {"a missing picture", BarePairs() + "[" + Pairs("ok.bmp", "", "gone.bmp", "", 0, 0) + "]", "gone.bmp"},
      {"an unknown extension", BarePairs() + "[" + Pairs("ok.png", "", "", "", 0, 0) + "]", "ok.png"},
      {"an unclosed bracket", BarePairs() + "[", ""},
  };
  const struct {
    const char* name;
    std::function<void()> load;
  } loads[] = {
      {"keeping files", [&] { menu::LoadMenuKeepingFiles(file); }},
      {"plain", [&] { menu::LoadMenu(file, menu::LoadMenuPicture); }},
  };
  for (const auto& c : cases) {
    dir.Write("tree.ini", menu::MakeCodedFile(c.text));
    for (const auto& load : loads) {
      SCOPED_TRACE(std::string(c.what) + ", " + load.name);
      try {
        load.load();
        ADD_FAILURE() << "loaded";
      } catch (const platform::Exception& error) {
        EXPECT_EQ(error.Context().file, file);
        EXPECT_EQ(error.Context().read_file, c.picture);
        EXPECT_EQ(platform::Where(error), file);
      }
    }
  }
}

// The first fault in the text wins even when a later picture, checked on
// another thread, fails first.
TEST(MenuLoaderTest, EarliestFaultWinsWhateverFailsFirst) {
  TempDir dir;
  CurrentFolder in_dir(dir.path());
  dir.Write("ok.bmp", MakeKeyedBmp(3, 3, 0x123456));
  // Noise compresses badly, so the whole cut picture is decoded before its
  // missing end is found.
  constexpr int kSide = 1000;
  std::vector<std::uint32_t> noise(kSide * kSide);
  std::uint32_t seed = 12345;
  for (auto& pixel : noise) pixel = (seed = seed * 1664525u + 1013904223u) >> 8;
  std::vector<std::uint8_t> cut = raster_fixtures::EncodeJpeg(kSide, kSide, noise);
  cut.resize(cut.size() * 9 / 10);
  dir.Write("cut.jpg", cut);
  std::string text = BarePairs() + "[" + Pairs("cut.jpg", "", "", "", 0, 0) + "]";
  for (int i = 0; i < 100; ++i)
    text += "[" + Pairs("ok.bmp", "missing-" + std::to_string(i) + ".bmp", "", "", 0, 0) + "]";
  dir.Write("tree.ini", menu::MakeCodedFile(text));
  for (int run = 0; run < 3; ++run) {
    try {
      menu::LoadMenuKeepingFiles(dir.dir() + "tree.ini");
      ADD_FAILURE() << "the cut JPEG was taken";
    } catch (const platform::PictureError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("JPEG:", 0), 0u) << error.what();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "a later fault won: " << error.what();
    }
  }
}

// The pictures come from the bytes read at start: a file changed or gone
// later still shows as it was checked.
TEST(MenuLoaderTest, PicturesShowAsTheyWereChecked) {
  TempDir dir;
  CurrentFolder in_dir(dir.path());
  dir.Write("a.bmp", MakeKeyedBmp(4, 2, 0x112233));
  dir.Write("b.bmp", MakeKeyedBmp(2, 5, 0x445566));
  dir.Write("tree.ini", menu::MakeCodedFile(BarePairs() + "[" + Pairs("a.bmp", "", "b.bmp", "x.wav", 7, 8) + "]"));
  const auto root = menu::LoadMenuKeepingFiles(dir.dir() + "tree.ini");
  std::filesystem::remove(dir.path() / "a.bmp");
  dir.Write("b.bmp", std::string("gone bad"));
  const menu::MenuNode& item = *root->Child(0);
  EXPECT_EQ(root->Picture(menu::ItemLook::kNormal), nullptr);
  EXPECT_EQ(item.Picture(menu::ItemLook::kHover), nullptr);
  const auto normal = item.Picture(menu::ItemLook::kNormal);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->width, 4);
  EXPECT_EQ(normal->At(1, 1) & 0xFFFFFFu, 0x112233u);
  // Shared while someone shows it; decoded again once nobody does.
  EXPECT_EQ(item.Picture(menu::ItemLook::kNormal), normal);
  auto selected = item.Picture(menu::ItemLook::kSelected);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->height, 5);
  const std::vector<std::uint32_t> pixels = selected->pixels;
  EXPECT_EQ(item.Picture(menu::ItemLook::kSelected), selected);
  selected.reset();  // nobody shows it now
  EXPECT_EQ(item.Picture(menu::ItemLook::kSelected)->pixels, pixels);
}

}  // namespace
}  // namespace testing_support

// Reading the generated pictures and writing screenshots as PNG.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/desktop/Picture.h"
#include "tests/support/TempDir.h"

namespace sky::desktop {
namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: as a signed char, a byte such as 0x89 would be negative and index
  // before digits. Here it gives 8 and 9, so "89".
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

TEST(Png, ChecksumMatchesItsPublishedValue) {
  const std::string nine = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(nine.data()), nine.size()), 0xCBF43926u);
}

TEST(Png, TwoPixelsEncodeToTheExpectedFile) {
  Picture p{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  // Made independently with Python's zlib.compress(rows, 6): signature, IHDR (RGBA 8 bit), IDAT, IEND.
  EXPECT_EQ(Hex(EncodePng(p)),
            "89504e470d0a1a0a0000000d4948445200000002000000010806000000f4227f8a0000000e49444154789c63f8cfc000420d00"
            "0f7a037e77e97f970000000049454e44ae426082");
}

TEST(Png, LargePicturesAreCompressedAndSaveWhole) {
  // 200 x 100 RGBA rows are 80100 bytes of row data; one colour deflates to a few hundred.
  Picture p{200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 7)};
  std::string png = EncodePng(p);
  size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // 80100 is 100 rows of one filter byte and 200 * 4 colour bytes; stored without compression, the
  // file could not stay under 1000.
  EXPECT_LT(png.size(), 1000u);
  // The length 12 is needed: the text starts with zero bytes, and without it the string would end
  // at the first one and be empty.
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));

  skytest::TempDir dir;
  auto file = dir / "picture.png";
  std::string error;
  ASSERT_TRUE(SavePng(file, p, error)) << error;
  EXPECT_EQ(std::filesystem::file_size(file), png.size());
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
  EXPECT_FALSE(SavePng("/nonexistent-dir/x.png", p, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

TEST(PictureFile, ReadsRgbAndRgbaPictures) {
  Picture p;
  std::string error;
  // The pixel bytes carry their count, 6 for two RGB pixels. The reader adds alpha 255 to each
  // pixel, so 6 bytes become 8.
  ASSERT_TRUE(ParsePicture(std::string("P6\n# made by hand\n2 1\n255\n") + std::string("\x10\x20\x30\x40\x50\x60", 6),
                           "a.ppm", p, error))
      << error;
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.rgba, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255}));
  // Reads into the same Picture, so the four bytes expected below also show that the first
  // picture's eight are gone. The fourth byte is the file's own alpha, 4, not 255.
  ASSERT_TRUE(ParsePicture(std::string("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") +
                               std::string("\x01\x02\x03\x04", 4),
                           "b.pam", p, error))
      << error;
  EXPECT_EQ(p.rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(PictureFile, ReadsBottomUpAndTopDownBitmaps) {
  // 2 x 2, 24-bit, rows padded to 8 bytes; stored bottom row first: blue, green / red, white.
  auto bmp = [](std::int32_t height) {
    std::string s = "BM";
    // Writes the low n bytes of v, lowest first: le(54, 4) gives 36 00 00 00 in hex.
    auto le = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    };
    // File header, then the info header: size, width 2, height, planes, 24 bits, and the rest.
    for (auto [v, n] : {std::pair<std::uint32_t, int>{54 + 16, 4},
                        {0, 4},
                        {54, 4},
                        {40, 4},
                        {2, 4},
                        {std::uint32_t(height), 4},
                        {1, 2},
                        {24, 2},
                        {0, 4},
                        {16, 4},
                        {0, 4},
                        {0, 4},
                        {0, 4},
                        {0, 4}})
      le(v, n);
    // Two pixels of 3 bytes make 6, padded to 8 since bitmap rows end on a multiple of 4. The
    // explicit 8 keeps the zero bytes in the string.
    s += std::string("\xff\x00\x00\x00\xff\x00\x00\x00", 8);  // blue, green (BGR), padding
    s += std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8);  // red, white, padding
    return s;
  };
  Picture p;
  std::string error;
  // A positive height means the rows are stored bottom up, so the second stored row, red and
  // white, comes out first. With -2 below, the same bytes are read top down and blue and green
  // lead.
  ASSERT_TRUE(ParsePicture(bmp(2), "up.bmp", p, error)) << error;
  EXPECT_EQ(p.rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255}));
  ASSERT_TRUE(ParsePicture(bmp(-2), "down.bmp", p, error)) << error;
  EXPECT_EQ(p.rgba, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}));
  // 60 bytes are the 54 of the two headers and only 6 of the 16 pixel bytes.
  EXPECT_FALSE(ParsePicture(bmp(2).substr(0, 60), "short.bmp", p, error));
  EXPECT_EQ(error, "short.bmp: pixel data is cut short");
  // Heights no bitmap can have, INT_MIN above all (it has no positive twin to turn round to).
  const std::pair<std::int32_t, const char*> sizes[] = {
      {INT32_MIN, "odd.bmp: size 2 x -2147483648 out of range"},
      {INT32_MIN + 1, "odd.bmp: size 2 x -2147483647 out of range"},
      {0, "odd.bmp: size 2 x 0 out of range"},
  };
  // INT32_MIN + 1 can be negated, but 2147483647 rows are refused too. The message shows the
  // height with the sign it has in the file, and wins over the one about missing pixel data.
  for (const auto& [height, message] : sizes) {
    EXPECT_FALSE(ParsePicture(bmp(height), "odd.bmp", p, error)) << height;
    EXPECT_EQ(error, message);
  }
}

// The cases in the table share the name x.pam, P6 data too, and still get the message that fits
// their bytes: the leading bytes decide here, not the extension.
TEST(PictureFile, BrokenFilesAreRefusedNamingTheFileAndTheFault) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"text", "hello", "not a binary PPM"},
      {"ascii ppm", "P3\n1 1\n255\n0 0 0", "not a binary PPM"},
      {"short header", "P6\n2", "bad PPM header"},
      {"16-bit", "P6\n1 1\n65535\n", "only 8-bit"},
      {"cut short", "P6\n2 2\n255\n\x01\x02\x03", "cut short"},
      {"huge", "P6\n99999 2\n255\n", "size out of range"},
      {"zero", "P6\n0 2\n255\n", "size out of range"},
      {"no end", "P7\nWIDTH 1\nHEIGHT 1\n", "no ENDHDR"},
      {"bad key", "P7\nCOLOURS 3\nENDHDR\n", "unknown key COLOURS"},
      {"bad depth", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nENDHDR\n\x01\x02", "DEPTH must be 3"},
      {"bad number", "P7\nWIDTH -4\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\n", "WIDTH has a bad value '-4'"},
  };
  for (const Case& c : cases) {
    Picture p;
    std::string error;
    EXPECT_FALSE(ParsePicture(c.bytes, "boards/x.pam", p, error)) << c.what;
    EXPECT_NE(error.find("boards/x.pam: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  Picture p;
  std::string error;
  EXPECT_FALSE(LoadPicture("/nonexistent/board.pam", p, error));
  EXPECT_EQ(error, "/nonexistent/board.pam: cannot be read");
}

TEST(PictureFile, EveryShippedPictureReadsAndTheBoardsAreThere) {
  // Every entry of the folder must read as a picture, so a note or a subfolder put there fails the
  // test.
  for (const auto& e : std::filesystem::directory_iterator(SKY_CONTENT_DIR "/images")) {
    Picture p;
    std::string error;
    EXPECT_TRUE(LoadPicture(e.path(), p, error)) << error;
  }
  // The loop above cannot notice a file that is absent, so the boards are asked for by name.
  for (const char* board :
       {"board_skyline", "board_arrow", "board_quillfen", "board_fuel", "board_tyres", "board_jump"}) {
    Picture p;
    std::string error;
    EXPECT_TRUE(LoadPicture(std::filesystem::path(SKY_CONTENT_DIR "/images") / (std::string(board) + ".pam"), p, error))
        << error;
    EXPECT_EQ(p.width, 256) << board;
    EXPECT_EQ(p.height, 128) << board;
  }
}

// A widget whose picture is missing draws as a plain box of its colour: every picture a scene
// names ("sprite", "gameImage") must ship, under any of the names the renderer tries.
TEST(PictureFile, EveryPictureTheScenesNameIsShipped) {
  // Group 2 is the picture's name; the + after its class passes over empty names, so those are not
  // checked.
  const std::regex named("\"(sprite|gameImage)\"\\s*:\\s*\"([^\"]+)\"");
  std::set<std::string> checked;
  for (const auto& e : std::filesystem::directory_iterator(SKY_CONTENT_DIR "/scenes")) {
    std::ifstream in(e.path());
    // Must outlive the loop below, as the match iterators point into it.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m) {
      const std::string name = (*m)[2];
      // A name is tried once over all scenes, so a failure is reported only under the first scene
      // read that uses it.
      if (!checked.insert(name).second) continue;
      bool loaded = false;
      std::string error;
      for (const char* ext : {".pam", ".ppm", ".bmp"}) {
        Picture p;
        const auto file = std::filesystem::path(SKY_CONTENT_DIR "/images") / (name + ext);
        // A file that exists but does not load lets the next extension try; if none loads, the
        // check below prints the error.
        if (std::filesystem::exists(file) && (loaded = LoadPicture(file, p, error))) break;
      }
      EXPECT_TRUE(loaded) << e.path().filename().string() << " names the picture '" << name << "' " << error;
    }
  }
  EXPECT_GE(checked.size(), 5u) << "the scan found too few names to be reading the scenes";
}

}  // namespace
}  // namespace sky::desktop

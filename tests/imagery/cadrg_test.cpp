// The CADRG frame reader on frames the tests write (C4 and M4, absent
// subframes, the colour-table bound, the codebook offset 64, touching boxes,
// damaged headers, every kind of truncation), on the sample frame of the
// shared data, and the merge of the frames below a folder into a picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "imagery/cadrg.h"
#include "imagery/mergeops.h"
#include "picture/target.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "common/test_files.h"

namespace {

namespace fs = std::filesystem;
using imagery::CadrgBox;
using imagery::CadrgHeader;
using imagery::CadrgMemoryBytes;
using imagery::CadrgStatus;
using imagery::kCadrgFrameSide;
using imagery::kCadrgWhite;

// Six rows by six columns of subframes, each 256 by 256 pixels, make up the 1536-pixel frame;
// subframe k is row k / 6, column k % 6 wherever WriteFrame and ExpectedPixel number them.
constexpr int kSubframes = 36;

// A frame as the tests write it.
struct FrameSpec {
  std::string compression = "C4";
  // The colour-table count written into the band block; a frame with '1' here is refused as NotVq.
  char tables = '3';
  // 'G' marks the corners as geographic; any other kind, such as 'U', makes the header NoFrame.
  char cornerKind = 'G';
  // IGEOLO: north-west, north-east, south-east, south-west.
  std::string corners = "110000N0200000E110000N0210000E100000N0210000E100000N0200000E";
  // Written as a single digit at the last byte of the subheader; each comment adds 80 bytes the
  // reader must skip.
  int comments = 0;
  int colours = 4;
  // The entries as red, green, blue bytes; colour 1 is 0x00A000 once packed by Bgr. Entries from
  // the table's end up to colours are written as 7.
  std::vector<std::array<uint8_t, 3>> table = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}, {40, 40, 40}};
  // Non-zero values are written as the big-endian offset field instead of codebookAt, so the
  // reader's handling of odd field values can be tried while the codebook stays at codebookAt.
  uint32_t offsetField = 0;  // 0: the codebook offset itself
  // Also the length of the image data before the codebook: the offset field and, for M4, the mask
  // must fit in it.
  uint32_t codebookAt = 160;  // from the start of the image data
  // An absent subframe is not written at all. Only M4 frames also mark it in the mask, so the
  // tests set this for M4 frames and for the expected picture.
  std::array<bool, kSubframes> absent{};
  // Colour index of kernel pixel (kr, kc) of a code.
  std::function<uint8_t(int code, int kr, int kc)> kernel = [](int code, int kr, int kc) {
    // With the defaults, code 0 gives index 0 (red) at kernel (0, 0) and index 2 (blue) at kernel
    // (0, 1).
    return static_cast<uint8_t>((code + kr + 2 * kc) % 4);
  };
  // The 12-bit code of a half (0 left, 1 right) of pair j of code row i of
  // subframe (sr, sc).
  std::function<int(int sr, int sc, int i, int j, int half)> code = [](int sr, int sc, int i, int j, int half) {
    // Kept below 4096 so each value fits the 12 bits it is packed into.
    return (sr * 6 + sc + i * 7 + j * 3 + half * 5) % 4096;
  };
  // A non-negative value replaces only the declared image-data length; every present subframe is
  // still written, so the file can hold more than it says.
  long imageLength = -1;  // -1: up to the end of the last subframe
  // The three-character image count; "000" and " 1 " are refused as NoFrame.
  std::string numi = "001";
};

// Zero-pads v to n characters for the fixed-width number fields: Digits(400, 6) is "000400".
std::string Digits(long v, int n) {
  std::string s = std::to_string(v);
  return std::string(static_cast<size_t>(n) - s.size(), '0') + s;
}

constexpr long kHeaderLength = 400;

std::string WriteFrame(const FrameSpec& f) {
  const int colours = f.colours;
  // A fixed part of 433 bytes, 80 per comment, a 25-byte band block, three colour planes of one
  // byte per entry and 48 filler bytes. With the defaults: 433 + 25 + 12 + 48 = 518.
  const long subheaderLength = 433 + 80L * f.comments + 25 + 3L * colours + 48;
  int present = 0;
  for (bool a : f.absent) present += a ? 0 : 1;
  // The offset prefix, a 65536-byte codebook and 6144 bytes per present subframe; with the
  // defaults 160 + 65536 + 36 * 6144 = 286880.
  const long dataLength = f.imageLength >= 0 ? f.imageLength : f.codebookAt + 65536L + 6144L * present;

  // The file header: blanks with the signature at the start and its own length at 354..359, then
  // image count (3), subheader length (6) and data length (10) end at byte 379; the rest up to 400
  // is '0'.
  std::string b(360, ' ');
  b.replace(0, 9, "NITF02.00");
  b.replace(354, 6, Digits(kHeaderLength, 6));
  b += f.numi + Digits(subheaderLength, 6) + Digits(dataLength, 10);
  b.resize(kHeaderLength, '0');

  // The subheader's fixed part: "IM" at 0, the corner kind at 371, the 60 corner characters at
  // 372..431 and the comment count at 432.
  std::string sub(433, ' ');
  sub.replace(0, 2, "IM");
  sub[371] = f.cornerKind;
  sub.replace(372, 60, f.corners.substr(0, 60));
  sub[432] = static_cast<char>('0' + f.comments);
  b += sub;
  for (int c = 0; c < f.comments; ++c) b += std::string(80, 'c');
  // The band block: compression, a 4-byte rate, 1, filler, 'N', the table-count character and the
  // five-digit entry count, 25 bytes in all.
  b += f.compression + "0.75" + "1" + "  " + "      " + "N" + "   " + std::string(1, f.tables) + Digits(colours, 5);
  // Channel by channel: every entry's red first, then every green, then every blue.
  for (size_t ch = 0; ch < 3; ++ch)
    for (size_t k = 0; k < static_cast<size_t>(colours); ++k)
      b += static_cast<char>(k < f.table.size() ? f.table[k][ch] : 7);
  b += std::string(48, 'x');
  // Catches a change to the layout above that no longer matches the lengths written into the file
  // header.
  EXPECT_EQ(static_cast<long>(b.size()), kHeaderLength + subheaderLength);

  const uint32_t field = f.offsetField ? f.offsetField : f.codebookAt;
  std::string data(f.codebookAt, '\0');
  // The first four bytes of the image data, most significant first, as ReadBigEndian reads them.
  for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((field >> (8 * (3 - i))) & 0xFF);
  if (f.compression[0] == 'M') {
    // One mask byte in each 4-byte entry from offset 11, the last at 151, so an M4 frame needs a
    // codebookAt above 151; 0xFF marks the subframe absent.
    for (size_t k = 0; k < kSubframes; ++k) data[4 + 7 + 4 * k] = f.absent[k] ? '\xFF' : '\0';
  }
  std::string book(65536, '\0');
  // Four blocks of 16384 bytes, one per kernel row; in each, code c owns the four bytes from c *
  // 4, one per kernel column.
  for (int kr = 0; kr < 4; ++kr)
    for (int c = 0; c < 4096; ++c)
      for (int kc = 0; kc < 4; ++kc)
        book[static_cast<size_t>((kr * 4096 + c) * 4 + kc)] = static_cast<char>(f.kernel(c, kr, kc));
  data += book;
  for (int k = 0; k < kSubframes; ++k) {
    if (f.absent[static_cast<size_t>(k)]) continue;
    std::string s(6144, '\0');
    // 64 code rows of 32 pairs: each code paints a 4 by 4 kernel, so a row of pairs covers 32 * 2
    // * 4 = 256 pixels and 64 rows cover 256 rows.
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 32; ++j) {
        const int a = f.code(k / 6, k % 6, i, j, 0), c = f.code(k / 6, k % 6, i, j, 1);
        const size_t at = static_cast<size_t>((i * 32 + j) * 3);
        // Two 12-bit codes in three bytes: a = 0x123 and c = 0x456 give 0x12, 0x34, 0x56.
        s[at] = static_cast<char>(a >> 4);
        s[at + 1] = static_cast<char>(((a & 15) << 4) | (c >> 8));
        s[at + 2] = static_cast<char>(c & 0xFF);
      }
    data += s;
  }
  return b + data;
}

// Packs the entry with its first byte highest, 0xRRGGBB, the form the decoded pixels are compared
// in.
uint32_t Bgr(std::array<uint8_t, 3> c) { return (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]; }

// What the pixel (col, row), both from 1, of the frame should be.
uint32_t ExpectedPixel(const FrameSpec& f, int col, int row) {
  // Undoes the layout WriteFrame writes: pixel (5, 1) is subframe (0, 0), code row 0, pair 0,
  // right half (x % 8 = 4), so code 5 and kernel (0, 0).
  const int sr = (row - 1) / 256, sc = (col - 1) / 256;
  if (f.absent[static_cast<size_t>(sr * 6 + sc)]) return kCadrgWhite;
  const int y = (row - 1) % 256, x = (col - 1) % 256;
  const int code = f.code(sr, sc, y / 4, x / 8, (x % 8) / 4);
  const int index = f.kernel(code, y % 4, x % 4);
  // Indexes the codebook gives beyond the table's entry count are expected white, not read past
  // the table.
  if (index >= f.colours) return kCadrgWhite;
  return Bgr(f.table[static_cast<size_t>(index)]);
}

// The number of pixels that differ from the expected frame.
int Mismatches(const FrameSpec& f, const PixelArray& frame) {
  int bad = 0;
  for (int row = 1; row <= kCadrgFrameSide; ++row)
    for (int col = 1; col <= kCadrgFrameSide; ++col) bad += frame(col, row) != ExpectedPixel(f, col, row) ? 1 : 0;
  return bad;
}

// Covers the whole earth, so the overlap test never keeps a frame from being decoded.
const CadrgBox kWorld{-90, -180, 90, 180};

CadrgStatus Decode(const std::string& bytes, PixelArray& frame, CadrgBox& box, const CadrgBox& pic = kWorld) {
  CadrgMemoryBytes src(bytes);
  return imagery::DecodeCadrgFrame(src, pic, frame, box);
}

TEST(CadrgFrame, C4FrameDecodesEveryPixel) {
  const FrameSpec f;
  PixelArray frame;
  CadrgBox box;
  ASSERT_EQ(Decode(WriteFrame(f), frame, box), CadrgStatus::Decoded);
  EXPECT_EQ(frame.Width(), 1536);
  EXPECT_EQ(frame.Height(), 1536);
  // South, west, north, east as the corners give them: 10 N, 20 E, 11 N, 21 E.
  EXPECT_EQ(box, (CadrgBox{10, 20, 11, 21}));
  // By hand: the top-left pixel is kernel (0, 0) of code 0, index 0: red;
  // the pixel right of it index 2: blue; the fifth pixel of the first row is
  // the right code 5, kernel (0, 0): index 1, green.
  EXPECT_EQ(frame(1, 1), 0xFF0000u);
  EXPECT_EQ(frame(2, 1), 0x0000FFu);
  EXPECT_EQ(frame(5, 1), 0x00A000u);
  EXPECT_EQ(Mismatches(f, frame), 0);
}

TEST(CadrgFrame, AbsentSubframesOfAnM4FrameStayWhite) {
  FrameSpec f;
  f.compression = "M4";
  // Room for the offset field and the whole mask before the codebook.
  f.codebookAt = 4 + 151 + 20;
  // Subframes (0, 0), (1, 1), (3, 2) and (5, 5); pixel (256, 256) is the last of subframe 0 and
  // (1536, 1536) the last of subframe 35.
  for (int k : {0, 7, 20, 35}) f.absent[static_cast<size_t>(k)] = true;
  PixelArray frame;
  CadrgBox box;
  ASSERT_EQ(Decode(WriteFrame(f), frame, box), CadrgStatus::Decoded);
  EXPECT_EQ(frame(1, 1), kCadrgWhite);
  EXPECT_EQ(frame(256, 256), kCadrgWhite);
  EXPECT_EQ(frame(1536, 1536), kCadrgWhite);
  EXPECT_EQ(frame(257, 1), 0x00A000u);  // subframe (0, 1): code 1, index 1
  EXPECT_EQ(Mismatches(f, frame), 0);
}

TEST(CadrgFrame, ColourIndexesFromNelutOnLeaveWhite) {
  FrameSpec f;
  // The default kernel still yields indexes 0 to 3, so half the pixels have no colour.
  f.colours = 2;  // indexes 2 and 3 have no colour
  PixelArray frame;
  CadrgBox box;
  ASSERT_EQ(Decode(WriteFrame(f), frame, box), CadrgStatus::Decoded);
  EXPECT_EQ(frame(1, 1), 0xFF0000u);
  EXPECT_EQ(frame(2, 1), kCadrgWhite);
  EXPECT_EQ(Mismatches(f, frame), 0);
}

TEST(CadrgFrame, CodebookOffsetField) {
  struct Case {
    uint32_t field, at;
  };
  // 64 reads the codebook at 77; only the low 16 bits count.
  for (const Case c : {Case{64, 77}, Case{0x00010000u + 90, 90}, Case{0xFFFF0000u + 64, 77}, Case{12, 12}}) {
    FrameSpec f;
    f.offsetField = c.field;
    f.codebookAt = c.at;
    PixelArray frame;
    CadrgBox box;
    ASSERT_EQ(Decode(WriteFrame(f), frame, box), CadrgStatus::Decoded) << c.field;
    EXPECT_EQ(Mismatches(f, frame), 0) << c.field;
  }
}

TEST(CadrgFrame, CommentsAreSkipped) {
  FrameSpec f;
  f.comments = 3;
  PixelArray frame;
  CadrgBox box;
  ASSERT_EQ(Decode(WriteFrame(f), frame, box), CadrgStatus::Decoded);
  EXPECT_EQ(Mismatches(f, frame), 0);
}

TEST(CadrgFrame, OnlyFramesOverlappingThePictureAreDecoded) {
  struct Case {
    CadrgBox picture;
    CadrgStatus status;
  };
  const std::string bytes = WriteFrame(FrameSpec{});
  // Boxes that only share an edge or a corner with the frame count as outside; some overlap of
  // area is needed.
  const Case cases[] = {
      {{11, 20, 12, 21}, CadrgStatus::Outside},      // touches the north edge
      {{9, 20, 10, 21}, CadrgStatus::Outside},       // the south edge
      {{10, 21, 11, 22}, CadrgStatus::Outside},      // the east edge
      {{10, 19, 11, 20}, CadrgStatus::Outside},      // the west edge
      {{11, 21, 12, 22}, CadrgStatus::Outside},      // a corner
      {{30, 40, 31, 41}, CadrgStatus::Outside},      // far away
      {{10.999f, 20.999f, 12, 22}, CadrgStatus::Decoded},
      {{10.2f, 20.2f, 10.4f, 20.4f}, CadrgStatus::Decoded},  // inside
      {{0, 0, 50, 50}, CadrgStatus::Decoded},        // around
  };
  for (const Case& c : cases) {
    PixelArray frame;
    CadrgBox box;
    EXPECT_EQ(Decode(bytes, frame, box, c.picture), c.status)
        << c.picture.south << " " << c.picture.west << " " << c.picture.north << " " << c.picture.east;
  }
}

TEST(CadrgFrame, SouthernAndWesternCornersAreNegative) {
  FrameSpec f;
  // 33 30 00 S is -33.5; the frame's box runs from the most southern latitude, -34.5, to the most
  // northern, -33.5, and likewise for west and east.
  f.corners = "333000S0703000W333000S0693000W343000S0693000W343000S0703000W";
  CadrgHeader h;
  const std::string bytes = WriteFrame(f);
  CadrgMemoryBytes src(bytes);
  ASSERT_EQ(imagery::ReadCadrgHeader(src, h), CadrgStatus::Decoded);
  EXPECT_FLOAT_EQ(h.box.south, -34.5f);
  EXPECT_FLOAT_EQ(h.box.north, -33.5f);
  EXPECT_FLOAT_EQ(h.box.west, -70.5f);
  EXPECT_FLOAT_EQ(h.box.east, -69.5f);
  // Minutes and seconds: 35 59 58 is 35.99944.
  f.corners = "355958N0020003E355958N0044418E335559N0044418E335559N0020003E";
  const std::string algeria = WriteFrame(f);
  CadrgMemoryBytes src2(algeria);
  ASSERT_EQ(imagery::ReadCadrgHeader(src2, h), CadrgStatus::Decoded);
  // 35 + (59 + 58 / 60) / 60 = 35.99944.
  EXPECT_NEAR(h.box.north, 35 + (59 + 58 / 60.0) / 60, 1e-5);
  EXPECT_NEAR(h.box.west, 2 + 3 / 3600.0, 1e-5);
}

TEST(CadrgFrame, HeadersThatAreNoVqFrameAreRefused) {
  struct Case {
    const char* what;
    std::function<void(FrameSpec&)> change;
    CadrgStatus status;
  };
  const Case cases[] = {
      {"no image", [](FrameSpec& f) { f.numi = "000"; }, CadrgStatus::NoFrame},
      {"image count not digits", [](FrameSpec& f) { f.numi = " 1 "; }, CadrgStatus::NoFrame},
      {"corners not geographic", [](FrameSpec& f) { f.cornerKind = 'U'; }, CadrgStatus::NoFrame},
      {"corner field short after trimming",
       [](FrameSpec& f) { f.corners = "110000N0200000E110000N0210000E100000N0210000E100000N020000  "; },
       CadrgStatus::NoFrame},
      {"corner field blank in front",
       [](FrameSpec& f) { f.corners = " 10000N0200000E110000N0210000E100000N0210000E100000N0200000E"; },
       CadrgStatus::NoFrame},
      {"corner not digits",
       [](FrameSpec& f) { f.corners = "1100x0N0200000E110000N0210000E100000N0210000E100000N0200000E"; },
       CadrgStatus::NoFrame},
      {"box without area",
       [](FrameSpec& f) { f.corners = "110000N0200000E110000N0200000E100000N0200000E100000N0200000E"; },
       CadrgStatus::NoFrame},
      {"JPEG compressed", [](FrameSpec& f) { f.compression = "C3"; }, CadrgStatus::NotVq},
      {"uncompressed", [](FrameSpec& f) { f.compression = "NC"; }, CadrgStatus::NotVq},
      {"one colour table", [](FrameSpec& f) { f.tables = '1'; }, CadrgStatus::NotVq},
  };
  for (const Case& c : cases) {
    FrameSpec f;
    c.change(f);
    PixelArray frame;
    CadrgBox box;
    EXPECT_EQ(Decode(WriteFrame(f), frame, box), c.status) << c.what;
  }
  PixelArray frame;
  CadrgBox box;
  EXPECT_EQ(Decode("", frame, box), CadrgStatus::NoFrame);
  // A file of nines reads a header length of 999999, far past its 5000 bytes, which is Truncated
  // rather than NoFrame.
  EXPECT_EQ(Decode(std::string(5000, '9'), frame, box), CadrgStatus::Truncated);  // HL 999999 past the end
  EXPECT_EQ(Decode("not a chart at all", frame, box), CadrgStatus::NoFrame);
}

TEST(CadrgFrame, SubframesFromTheEndOfTheImageDataOnStayWhite) {
  FrameSpec f;
  // The image data ends in the third subframe: it starts before the end and
  // is read whole; the ones after it start past the end and are left white.
  f.imageLength = f.codebookAt + 65536L + 2 * 6144L + 10;
  std::string bytes = WriteFrame(f);
  PixelArray frame;
  CadrgBox box;
  ASSERT_EQ(Decode(bytes, frame, box), CadrgStatus::Decoded);
  FrameSpec seen = f;
  // What the decoder should show: subframes 0 to 2 as written, 3 to 35 white.
  for (int k = 3; k < kSubframes; ++k) seen.absent[static_cast<size_t>(k)] = true;
  EXPECT_EQ(Mismatches(seen, frame), 0);
  // Starting exactly one byte before the end (counted from 1: at the end)
  // leaves the subframe out as well.
  f.imageLength = f.codebookAt + 65536L + 2 * 6144L + 1;
  ASSERT_EQ(Decode(WriteFrame(f), frame, box), CadrgStatus::Decoded);
  seen.absent[2] = true;
  EXPECT_EQ(Mismatches(seen, frame), 0);
}

TEST(CadrgFrame, EveryTruncationIsRefusedWithoutHarm) {
  FrameSpec f;
  f.compression = "M4";
  f.absent[3] = true;
  const std::string bytes = WriteFrame(f);
  // Where the image data starts in this M4 frame: 400 + 433 + 25 + 12 + 48 = 918.
  const size_t data = static_cast<size_t>(kHeaderLength) + 433 + 25 + 12 + 48;
  // Cuts in the file header, the subheader, the band block, the tables, the
  // offset field, the mask, the codebook and the subframes.
  std::vector<size_t> cuts = {0, 100, 378, 379, 400, 832, 833, 850, 858, 860, data, data + 2, data + 100,
                              data + 160, data + 30000, data + 160 + 65536, data + 160 + 65536 + 6143};
  // Subframe 3 is absent, so the present subframes follow each other 6144 bytes apart; each cut
  // drops the last byte before the next subframe.
  for (size_t c = data + 160 + 65536 + 6144; c < bytes.size(); c += 6144) cuts.push_back(c - 1);
  cuts.push_back(bytes.size() - 1);
  for (size_t cut : cuts) {
    PixelArray frame;
    CadrgBox box;
    const CadrgStatus s = Decode(bytes.substr(0, cut), frame, box);
    EXPECT_NE(s, CadrgStatus::Decoded) << cut;
  }
  PixelArray frame;
  CadrgBox box;
  // The uncut frame decodes, so the refusals above come from the cuts alone.
  EXPECT_EQ(Decode(bytes, frame, box), CadrgStatus::Decoded);
}

TEST(CadrgFrame, ReadBigEndianTakesTheFirstByteAsMostSignificant) {
  const uint8_t b[] = {0x01, 0x02, 0x03, 0xFF};
  EXPECT_EQ(imagery::ReadBigEndian(b, 1), 0x01u);
  EXPECT_EQ(imagery::ReadBigEndian(b, 2), 0x0102u);
  EXPECT_EQ(imagery::ReadBigEndian(b, 4), 0x010203FFu);
  const uint8_t high[] = {0xFF, 0xFF, 0x00, 0x40};
  EXPECT_EQ(imagery::ReadBigEndian(high, 4), 0xFFFF0040u);
}

TEST(CadrgFrame, AStopBetweenSubframesEndsTheDecoding) {
  const std::string bytes = WriteFrame(FrameSpec{});
  CadrgMemoryBytes src(bytes);
  PixelArray frame;
  CadrgBox box;
  int asked = 0;
  // The callback is asked between subframes and returns true to go on; the third call returns
  // false, so decoding stops after three questions.
  EXPECT_EQ(imagery::DecodeCadrgFrame(src, kWorld, frame, box, [&] { return ++asked < 3; }), CadrgStatus::Stopped);
  EXPECT_EQ(asked, 3);
}

// The sample chart of the shared data: a real frame whose image data was cut
// off. Its headers read; the frame itself is passed over.
TEST(CadrgFrame, SampleFrameHeadersReadAndItsTruncatedDataIsPassedOver) {
  const std::string path = std::string(KSV_TEST_DATA) + "/rpf/RPFTOC01.ON2";
  const std::string bytes = ReadBytes(path);
  // The declared image end computed below lies far beyond these 22507 bytes.
  ASSERT_EQ(bytes.size(), 22507u);
  CadrgMemoryBytes src(bytes);
  CadrgHeader h;
  ASSERT_EQ(imagery::ReadCadrgHeader(src, h), CadrgStatus::Decoded);
  EXPECT_EQ(h.compression, "C4");
  EXPECT_EQ(h.colours, 216);
  EXPECT_NEAR(h.box.north, 35.99944, 1e-4);
  EXPECT_NEAR(h.box.south, 33.93306, 1e-4);
  EXPECT_NEAR(h.box.west, 2.00083, 1e-4);
  EXPECT_NEAR(h.box.east, 4.73833, 1e-4);
  EXPECT_EQ(h.imageData, 479u + 5413u);
  EXPECT_EQ(h.imageEnd, 479u + 5413u + 65767u);

  PixelArray frame;
  CadrgBox box;
  // A box overlapping the frame reaches the missing data and is Truncated, while one away from it
  // is Outside, so the overlap is judged from the headers before any image data is read.
  EXPECT_EQ(Decode(bytes, frame, box, CadrgBox{34, 3, 35, 4}), CadrgStatus::Truncated);
  EXPECT_EQ(Decode(bytes, frame, box, CadrgBox{50, 3, 51, 4}), CadrgStatus::Outside);
  // The table of contents beside it is no frame.
  const std::string toc = ReadBytes(std::string(KSV_TEST_DATA) + "/rpf/A.TOC");
  EXPECT_EQ(Decode(toc, frame, box), CadrgStatus::NoFrame);

  ResetTaskState();
  // The file form of the decoder works only while this task is marked busy; ResetTaskState before
  // and after keeps the mark from reaching other tests.
  gBusy = kTaskMergePictures;
  EXPECT_FALSE(imagery::DecodeCadrgFrame(path, 34, 3, 35, 4, frame, box));
  ResetTaskState();
}

class CadrgFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ksv-cadrg-XXXXXX").string();
    // mkdtemp replaces the Xs in place and creates the folder, so each test gets a folder of its
    // own.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ResetTaskState();
  }
  void TearDown() override {
    ResetTaskState();
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
};

TEST_F(CadrgFilesTest, FileDecodingNeedsARunningTaskAndAFrame) {
  const std::string path = dir_ + "/0001A011.TL1";
  WriteBytes(path, WriteFrame(FrameSpec{}));
  PixelArray frame;
  CadrgBox box;
  EXPECT_FALSE(imagery::DecodeCadrgFrame(path, 10, 20, 11, 21, frame, box));  // no task
  // The same file that was refused without a task now decodes.
  gBusy = kTaskMergePictures;
  EXPECT_TRUE(imagery::DecodeCadrgFrame(path, 10, 20, 11, 21, frame, box));
  EXPECT_EQ(box, (CadrgBox{10, 20, 11, 21}));
  EXPECT_EQ(Mismatches(FrameSpec{}, frame), 0);
  // An empty path, a missing file and a folder are all refused with false.
  EXPECT_FALSE(imagery::DecodeCadrgFrame("", 10, 20, 11, 21, frame, box));
  EXPECT_FALSE(imagery::DecodeCadrgFrame(dir_ + "/missing.tl1", 10, 20, 11, 21, frame, box));
  EXPECT_FALSE(imagery::DecodeCadrgFrame(dir_, 10, 20, 11, 21, frame, box));  // a folder
  // Stopped while decoding.
  EventLoopSeams loop = CurrentEventLoopSeams();
  // Stops the task from inside the decoder's event processing, so the decoding ends with false.
  loop.doEvents = [] { StopTask(); };
  ksv::SeamGuard guard(SetEventLoopSeams, loop);
  EXPECT_FALSE(imagery::DecodeCadrgFrame(path, 10, 20, 11, 21, frame, box));
}

TEST(CadrgFolder, OneLetterIsAFolderInTheDataFolder) {
  struct Case {
    const char* drive;
    const char* program;
    const char* folder;
  };
  const Case cases[] = {
      {"C", "/home/u/.local/share/kestavo", "/home/u/.local/share/kestavo/C"},
      {" d ", "/data/", "/data/d"},
      {"", "/data", ""},
      {"  ", "/data", ""},
      {"/charts/cadrg", "/data", "/charts/cadrg"},
      {"charts", "/data", "charts"},
      {"7", "/data", "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(imagery::CadrgFolder(c.drive, c.program), c.folder) << c.drive;
}

// The merge: a picture of 200 x 200 pixels over 19.5..21.5 E, 9.5..11.5 N
// (a grey map), and a frame over 20..21 E, 10..11 N whose four corner
// subframes have colours of their own.
class CadrgMergeTest : public CadrgFilesTest {
 protected:
  static constexpr uint32_t kGrey = 0xB0B0B0u;
  static FrameSpec CornerFrame() {
    FrameSpec f;
    f.colours = 5;
    f.table = {{240, 220, 60}, {220, 0, 0}, {0, 150, 0}, {0, 0, 220}, {30, 30, 30}};
    // The kernel returns the code itself, so each code is directly a colour index and every code
    // used stays below the five entries.
    f.kernel = [](int code, int, int) { return static_cast<uint8_t>(code); };
    f.code = [](int sr, int sc, int, int, int) {
      if (sr == 0 && sc == 0) return 1;  // north-west: red
      if (sr == 0 && sc == 5) return 2;  // north-east: green
      if (sr == 5 && sc == 5) return 3;  // south-east: blue
      if (sr == 5 && sc == 0) return 4;  // south-west: dark
      return 0;                          // yellow
    };
    return f;
  }
  // Pictype 3 is the kind LoadCadrg leaves alone; the default 2 is a map. Corners run north-west,
  // north-east, south-east, south-west, 100 pixels to a degree.
  std::unique_ptr<picture::MemoryPicture> Picture(int16_t type = 2) {
    picture::PicGeo g;
    g.Pictype = type;
    g.lon = {19.5f, 21.5f, 21.5f, 19.5f};
    g.lat = {11.5f, 11.5f, 9.5f, 9.5f};
    auto pic = std::make_unique<picture::MemoryPicture>(200, 200, g, "map");
    PixelArray px;
    EXPECT_TRUE(AllocPixelArray(px, 200, 200));
    // PixelArray counts from 1 in both directions.
    for (int32_t y = 1; y <= 200; ++y)
      for (int32_t x = 1; x <= 200; ++x) px(x, y) = kGrey;
    pic->WritePixels(px);
    pic->Commit();
    return pic;
  }
  // The picture's pixel at a position.
  static uint32_t At(picture::MemoryPicture& pic, float lon, float lat) {
    float x = 0, y = 0;
    EXPECT_TRUE(pic.LonLatToXY(lon, lat, x, y));
    PixelArray px;
    EXPECT_TRUE(pic.ReadPixels(px));
    // LonLatToXY gives 0-based coordinates, hence the + 1; the mask drops the top byte so only the
    // colour is compared. At 20.5 E, 10.5 N this reads about pixel (101, 101).
    return px(static_cast<int32_t>(x) + 1, static_cast<int32_t>(y) + 1) & 0xFFFFFFu;
  }
  imagery::CadrgInputs Inputs() {
    imagery::CadrgInputs in;
    in.folder = dir_ + "/C";
    // Collects each status text LoadCadrg reports, one per frame it takes.
    in.status = [this](const std::string& t) { statuses_.push_back(t); };
    return in;
  }
  std::vector<std::string> statuses_;
};

TEST_F(CadrgMergeTest, AFrameLandsAtItsCornersOnThePicture) {
  // Two levels deep: the folder is searched below its top, and the other files there are passed
  // over as no frames.
  WriteBytes(dir_ + "/C/RPF/ONC/0001A011.ON2", WriteFrame(CornerFrame()));
  WriteBytes(dir_ + "/C/RPF/A.TOC", "no frame");
  WriteBytes(dir_ + "/C/RPF/readme", "no frame either");
  auto pic = Picture();
  const render::PixelOpOutcome out = imagery::LoadCadrg(Inputs(), *pic);
  EXPECT_EQ(out.status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"CADRG"});
  EXPECT_EQ(gBusy, 0);  // the task ended
  ASSERT_EQ(statuses_.size(), 1u);
  EXPECT_NE(statuses_[0].find("0001A011.ON2"), std::string::npos);
  // The status names the frame without any folder.
  EXPECT_EQ(statuses_[0].find("/"), std::string::npos);  // the file name only

  // Each corner subframe at its corner, the middle yellow, the map around
  // the frame untouched.
  EXPECT_EQ(At(*pic, 20.05f, 10.95f), 0xDC0000u);
  EXPECT_EQ(At(*pic, 20.95f, 10.95f), 0x009600u);
  EXPECT_EQ(At(*pic, 20.95f, 10.05f), 0x0000DCu);
  EXPECT_EQ(At(*pic, 20.05f, 10.05f), 0x1E1E1Eu);
  EXPECT_EQ(At(*pic, 20.5f, 10.5f), 0xF0DC3Cu);
  for (const auto& [lon, lat] : {std::pair{19.7f, 10.5f}, std::pair{21.3f, 10.5f}, std::pair{20.5f, 11.3f},
                                  std::pair{20.5f, 9.7f}, std::pair{19.6f, 11.4f}})
    EXPECT_EQ(At(*pic, lon, lat), kGrey) << lon << " " << lat;

  if (const char* shots = std::getenv("KSV_SCREENSHOT_DIR"))
    pic->Image().save(QString::fromStdString(std::string(shots) + "/cadrg_merge.png"), "PNG");
}

TEST_F(CadrgMergeTest, ListsOfMoreThan32767FilesAreWorkedThroughWhole) {
  fs::create_directories(dir_ + "/C");
  // 32771 empty files, each refused as no frame, before the one real frame in the subfolder.
  for (int i = 0; i < 32768 + 3; ++i) WriteBytes(dir_ + "/C/f" + std::to_string(i) + ".tl1", "");
  // Found after every file of the folder itself.
  WriteBytes(dir_ + "/C/zz/0001A011.ON2", WriteFrame(CornerFrame()));
  auto pic = Picture();
  EXPECT_EQ(imagery::LoadCadrg(Inputs(), *pic).status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(At(*pic, 20.5f, 10.5f), 0xF0DC3Cu);
}

TEST_F(CadrgMergeTest, NoFramesStillOffersTheUnchangedPicture) {
  auto pic = Picture();
  // Even with nothing found the outcome is Drawn and the picture gets its title.
  const render::PixelOpOutcome out = imagery::LoadCadrg(Inputs(), *pic);  // the folder does not exist
  EXPECT_EQ(out.status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"CADRG"});
  EXPECT_EQ(At(*pic, 20.5f, 10.5f), kGrey);
  // A frame elsewhere in the world is passed over.
  FrameSpec far;
  // 50..51 N, 4..5 E lies outside the picture, so the frame is passed over and the grey stays.
  far.corners = "510000N0040000E510000N0050000E500000N0050000E500000N0040000E";
  WriteBytes(dir_ + "/C/far.on2", WriteFrame(far));
  EXPECT_EQ(imagery::LoadCadrg(Inputs(), *pic).status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(At(*pic, 20.5f, 10.5f), kGrey);
}

TEST_F(CadrgMergeTest, ThreeDimensionalPicturesAreLeftAlone) {
  WriteBytes(dir_ + "/C/0001A011.ON2", WriteFrame(CornerFrame()));
  auto pic = Picture(3);
  // Refreshes and the image are compared afterwards to show the picture was not redrawn or
  // changed.
  const int shown = pic->Refreshes();
  const QImage before = pic->Image();
  EXPECT_EQ(imagery::LoadCadrg(Inputs(), *pic).status, render::PixelOpStatus::Failed);
  EXPECT_TRUE(pic->OutputTitles().empty());
  EXPECT_EQ(pic->Refreshes(), shown);
  EXPECT_TRUE(pic->Image() == before);
}

TEST_F(CadrgMergeTest, AStopAsksNothing) {
  WriteBytes(dir_ + "/C/0001A011.ON2", WriteFrame(CornerFrame()));
  WriteBytes(dir_ + "/C/sub/0001A012.ON2", WriteFrame(CornerFrame()));
  auto pic = Picture();
  imagery::CadrgInputs in = Inputs();
  // The status callback runs as a frame is taken, so the task stops after the first frame; no
  // title is given and the busy mark is cleared.
  in.status = [](const std::string&) { StopTask(); };
  EXPECT_EQ(imagery::LoadCadrg(in, *pic).status, render::PixelOpStatus::Stopped);
  EXPECT_TRUE(pic->OutputTitles().empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(CadrgMergeTest, TheSettingsChooseFolderModeAndFactors) {
  // Keeps the globals at construction and puts them back in its destructor, which also runs when
  // an ASSERT leaves the test early.
  struct Restore {
    std::string drive = gAdrgDrive;
    float f1 = gMergeFactor1, f2 = gMergeFactor2;
    ~Restore() {
      appdirs::SetProgramFolder("");
      gAdrgDrive = drive;
      gMergeFactor1 = f1;
      gMergeFactor2 = f2;
    }
  } restore;
  appdirs::SetProgramFolder(dir_);
  gAdrgDrive = "C";
  gMergeFactor1 = 0.5f;
  gMergeFactor2 = 2;
  // The folder comes from the program folder and the one-letter drive setting, the factors from
  // the two merge factors; the mode is the one passed in.
  const imagery::CadrgInputs in = imagery::CadrgInputsFromGlobals(kResampleBlend);
  EXPECT_EQ(in.folder, dir_ + "/C");
  EXPECT_EQ(in.mode, kResampleBlend);
  EXPECT_EQ(in.factor1, 0.5f);
  EXPECT_EQ(in.factor2, 2.0f);

  // Installed as the merge dialog's CADRG source.
  gMergeFactor1 = gMergeFactor2 = 1;
  WriteBytes(dir_ + "/C/0001A011.ON2", WriteFrame(CornerFrame()));
  imagery::MergeOperations none;
  // Starts from an empty set of merge operations, so the loadCadrg found below can only come from
  // WireImageryCadrg.
  ksv::SeamGuard guard(imagery::SetMergeOperations, none);
  imagery::WireImageryCadrg();
  ASSERT_TRUE(imagery::CurrentMergeOperations().loadCadrg);
  auto pic = Picture();
  EXPECT_EQ(imagery::CurrentMergeOperations().loadCadrg(kResampleReplace, *pic).status,
            render::PixelOpStatus::Drawn);
  // With factors 1 and the replace mode the middle of the picture shows the frame's yellow,
  // 0xF0DC3C, exactly.
  EXPECT_EQ(At(*pic, 20.5f, 10.5f), 0xF0DC3Cu);
}

}  // namespace

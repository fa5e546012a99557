/*
 * Tests bytes::Writer, a little-endian encoder, and bytes::Reader, a bounds-checked decoder.
 * Sample writes one field of each kind, 25 bytes in all. The tests read those bytes back whole,
 * cut short at every length, past the end and from an empty source. A failed read returns zero or
 * an empty string and leaves ok() false.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Sample() {
  bytes::Writer w;
  w.u8(0xAB);
  w.i16(-2);
  w.u16(0xBEEF);
  w.i32(-123456);
  w.f32(45.5f);
  w.f64(-73.25);
  w.raw("name");
  return w.take();
}

TEST(Bytes, WriteReadRoundTrip) {
  std::string b = Sample();
  // 1 + 2 + 2 + 4 + 4 + 8 + 4 = 25 bytes, with no padding between fields.
  ASSERT_EQ(b.size(), 1u + 2 + 2 + 4 + 4 + 8 + 4);
  bytes::Reader r(b);
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.i16(), -2);
  EXPECT_EQ(r.u16(), 0xBEEF);
  EXPECT_EQ(r.i32(), -123456);
  EXPECT_EQ(r.f32(), 45.5f);
  EXPECT_EQ(r.f64(), -73.25);
  EXPECT_EQ(r.raw(4), "name");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.left(), 0u);
}

TEST(Bytes, LittleEndianLayout) {
  bytes::Writer w;
  w.i16(0x1234);
  w.i32(0x01020304);
  // Low byte first: 0x1234 becomes 34 12.
  EXPECT_EQ(w.str(), std::string("\x34\x12\x04\x03\x02\x01", 6));
}

TEST(Bytes, EveryTruncationIsReported) {
  std::string full = Sample();
  // Cut the record at every length short of complete: the reader must notice,
  // never read past the end, and hand back zero for the failed field.
  for (size_t n = 0; n < full.size(); ++n) {
    // n runs from 0 to 24, so every prefix falls short of the full record.
    bytes::Reader r(std::string_view(full).substr(0, n));
    r.u8();
    r.i16();
    r.u16();
    r.i32();
    r.f32();
    r.f64();
    std::string name = r.raw(4);
    EXPECT_FALSE(r.ok()) << n;
    // However many fields failed, the position stops at the end of the truncated data, never
    // beyond it.
    EXPECT_EQ(r.pos(), n) << n;
    EXPECT_TRUE(name.empty()) << n;
  }
}

TEST(Bytes, FailedReadGivesZeroAndStaysFailed) {
  std::string two("\x01\x02", 2);
  bytes::Reader r(two);
  // Four bytes are needed and only two remain.
  EXPECT_EQ(r.i32(), 0);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // at the end now
  EXPECT_FALSE(r.ok());
}

TEST(Bytes, SeekAndSkipBeyondTheEnd) {
  std::string b = Sample();
  bytes::Reader r(b);
  // Seeking exactly to the end is allowed; one byte further fails, as r2 shows below.
  r.seek(b.size());
  EXPECT_TRUE(r.ok());
  r.seek(0);
  r.skip(1);
  EXPECT_EQ(r.i16(), -2);
  r.skip(1000);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.pos(), b.size());
  bytes::Reader r2(b);
  r2.seek(b.size() + 1);
  EXPECT_FALSE(r2.ok());
}

TEST(Bytes, EmptySource) {
  bytes::Reader r{std::string_view()};
  // A zero-length read succeeds even with no data.
  EXPECT_EQ(r.raw(0), "");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.f64(), 0.0);
  EXPECT_FALSE(r.ok());
}

}  // namespace

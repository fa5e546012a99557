// Little-endian packed records: readers take a byte source so that tests can
// feed buffers and truncated files; every read reports running off the end.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bytes {

// Every read past the end clears ok() for good, moves the position to the end and returns zero or
// empty. A caller may therefore read a whole record and check ok() once.
class Reader {
 public:
  explicit Reader(std::string_view data) : d_(data) {}
  size_t pos() const { return p_; }
  size_t size() const { return d_.size(); }
  size_t left() const { return d_.size() - p_; }
  bool ok() const { return ok_; }
  // Seeking exactly to size() is allowed. Any position beyond it clamps to the end and fails.
  void seek(size_t p) { if (p > d_.size()) { ok_ = false; p_ = d_.size(); } else p_ = p; }
  void skip(size_t n) { seek(p_ + n); }
  template <class T> T get() {
    T v{};
    // With 3 bytes left, i32() returns 0, sets ok() false and leaves pos() at size().
    if (left() < sizeof(T)) { ok_ = false; p_ = d_.size(); return v; }
    // memcpy copies the bytes whatever the alignment of the position.
    std::memcpy(&v, d_.data() + p_, sizeof(T));
    p_ += sizeof(T);
    return v;
  }
  uint8_t u8() { return get<uint8_t>(); }
  int16_t i16() { return get<int16_t>(); }
  uint16_t u16() { return get<uint16_t>(); }
  int32_t i32() { return get<int32_t>(); }
  float f32() { return get<float>(); }
  double f64() { return get<double>(); }
  // n raw bytes.
  std::string raw(size_t n) {
    // A short raw read consumes nothing useful: it returns "" and moves to the end.
    if (left() < n) { ok_ = false; p_ = d_.size(); return {}; }
    std::string s(d_.substr(p_, n));
    p_ += n;
    return s;
  }
 private:
  std::string_view d_;
  size_t p_ = 0;
  bool ok_ = true;
};

// Appends each value's bytes in memory order to a growing string.
class Writer {
 public:
  template <class T> void put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    s_.append(b, sizeof(T));
  }
  void u8(uint8_t v) { put(v); }
  void i16(int16_t v) { put(v); }
  void u16(uint16_t v) { put(v); }
  void i32(int32_t v) { put(v); }
  void f32(float v) { put(v); }
  void f64(double v) { put(v); }
  void raw(std::string_view b) { s_.append(b); }
  const std::string& str() const { return s_; }
  // Moves the buffer out; call str() before take(), not after.
  std::string take() { return std::move(s_); }
 private:
  std::string s_;
};

}  // namespace bytes

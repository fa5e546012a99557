// A 24-bit BMP written row by row (bottom row first) to a temporary name and
// renamed onto the final name only when every row was written.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ksvcalc {

class BmpWriter {
 public:
  BmpWriter() = default;
  BmpWriter(const BmpWriter&) = delete;
  BmpWriter& operator=(const BmpWriter&) = delete;
  ~BmpWriter();  // removes the temporary file unless Commit succeeded

  bool Open(const std::string& path, int width, int height);
  // One row of width * 3 bytes (blue, green, red), bottom row first.
  bool WriteRow(const uint8_t* bgr);
  bool Commit();  // true when the file now exists under its final name

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string tempPath_;
  int width_ = 0;
  int height_ = 0;
  int rowsWritten_ = 0;
  std::vector<uint8_t> padded_;
};

}  // namespace ksvcalc

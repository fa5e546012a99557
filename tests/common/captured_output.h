// What the program writes on a standard stream (1 or 2) while a test step
// runs, read through a pipe. Programs started meanwhile inherit the stream:
// Take() returns once every one of them has closed it (they ended), so a
// started tool's output is caught whole without any waiting on a clock.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

class CapturedOutput {
 public:
  explicit CapturedOutput(int fd) : fd_(fd) {
    Flush();
    int fds[2];
    if (::pipe(fds) != 0) return;
    saved_ = ::dup(fd_);
    ::dup2(fds[1], fd_);
    ::close(fds[1]);
    reader_ = std::thread([this, in = fds[0]] {
      char buf[4096];
      ssize_t n;
      while ((n = ::read(in, buf, sizeof buf)) > 0) text_.append(buf, static_cast<size_t>(n));
      ::close(in);
    });
  }
  ~CapturedOutput() { Take(); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Puts the stream back and returns what was written to it.
  const std::string& Take() {
    if (saved_ >= 0) {
      Flush();
      ::dup2(saved_, fd_);
      ::close(saved_);
      saved_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    return text_;
  }

 private:
  static void Flush() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
  }
  int fd_;
  int saved_ = -1;
  std::thread reader_;
  std::string text_;
};

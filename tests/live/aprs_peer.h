// A one-shot APRS peer on 127.0.0.1 for the tests: an APRS-IS server or a
// packet engine that takes one connection, reads the opening and sends its
// text.
#pragma once
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "free_port.h"

// A monitor frame as the packet engine sends it: a 36-byte header with the
// sender and the destination, and the text, which ends with CR NUL.
inline std::string MonitorFrame(const std::string& from, std::string data, const std::string& to = "APRS") {
  data.push_back('\0');
  std::string h(36, '\0');
  h[4] = 'U';
  h.replace(8, from.size(), from);
  h.replace(18, to.size(), to);
  h[28] = static_cast<char>(data.size() & 255);
  h[29] = static_cast<char>(data.size() >> 8);
  return h + data;
}

// A one-shot peer on 127.0.0.1: takes the connection, reads the opening (up
// to the login's CR LF), sends its text in chunks and closes.
class Peer {
 public:
  explicit Peer(std::string text) : text_(std::move(text)) {
    fd_ = BoundLoopbackSocket(SOCK_STREAM, port);
    listen(fd_, 1);
    thread_ = std::thread([this] {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string got;
      char buf[256];
      while (got.size() < 40 || got.compare(got.size() - 2, 2, "\r\n") != 0) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
      opening_ = got;
      for (size_t p = 0; p < text_.size(); p += 1000) {
        const std::string chunk = text_.substr(p, 1000);
        if (send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
      }
      close(c);
      done_ = true;
    });
  }
  ~Peer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  bool done() const { return done_; }
  std::string opening() const { return done_ ? opening_ : std::string(); }
  int port = 0;

 private:
  std::string text_, opening_;
  int fd_ = -1;
  std::thread thread_;
  std::atomic<bool> done_{false};
};

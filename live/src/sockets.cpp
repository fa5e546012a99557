/*
 * Wraps the POSIX socket calls of the live GPS link: IPv4 name lookup to dotted text, a timed TCP
 * connect, non-blocking UDP sockets bound on every interface, datagram send and receive, and the
 * local IPv4 networks. Addresses pass between these functions as uint32_t in host byte order and
 * are converted only at the socket calls. Descriptors are ints where -1 means none. StartSockets
 * and StopSockets only track a started flag, and the poll timer is set through the current live
 * seams.
 */
#include "live/sockets.h"

#include "live/gps.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/strings.h"

namespace live {

// Holds 1 after StartSockets and 0 after StopSockets; it never counts past 1.
int32_t gSocketsStarted = 0;

void StartSockets() {
  if (gSocketsStarted < 1) gSocketsStarted = 1;
}

void StopSockets() {
  // The poll timer is stopped even when the sockets were never started.
  if (const auto& interval = CurrentLiveSeams().setPollInterval) interval(0);
  if (gSocketsStarted > 0) gSocketsStarted = 0;
}

void StartPollTimer() {
  if (const auto& interval = CurrentLiveSeams().setPollInterval) interval(kPollInterval__ms);
}

std::string ResolveHost(std::string_view name) {
  const std::string host = str::Trim(name);
  if (host.empty()) return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr) return {};
  std::string text;
  for (addrinfo* a = res; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET) continue;
    // Only the first IPv4 result is used: 0xC0A80001 becomes 192.168.0.1.
    const uint32_t v = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
    text = std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
           "." + std::to_string(v & 255);
    break;
  }
  freeaddrinfo(res);
  return text;
}

void CloseHandle(int& fd) {
  if (fd >= 0) {
    // Shutting down the read side comes before close, and fd is set to -1 so a second call does
    // nothing.
    shutdown(fd, SHUT_RD);
    close(fd);
  }
  fd = -1;
}

bool ParseDotted(std::string_view text, uint32_t& hostOrder) {
  const std::string t(text);
  in_addr a{};
  if (t.empty() || inet_pton(AF_INET, t.c_str(), &a) != 1) return false;
  hostOrder = ntohl(a.s_addr);
  return true;
}

int ConnectTcp(std::string_view host, int32_t port, int timeoutMs, const std::function<void()>& waitStep) {
  uint32_t address = 0;
  // The host may be a name or dotted text; a name that cannot be resolved gives empty text, which
  // ParseDotted rejects.
  if (port < 1 || port > 65535 || !ParseDotted(ResolveHost(host), address)) return -1;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = htonl(address);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return fd;
  if (errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  // The non-blocking connect is polled in 50 ms slices, so waitStep runs between slices and a 1000
  // ms timeout gives about 20 of them. A socket error, or a poll error other than EINTR, ends the
  // wait with -1.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  constexpr int kSliceMs = 50;
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int r = poll(&p, 1, kSliceMs);
    if (r > 0) {
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) return fd;
      break;
    }
    if (r < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= end) break;
    if (waitStep) waitStep();
  }
  close(fd);
  return -1;
}

int PendingBytes(int fd) {
  if (fd < 0) return -1;
  int n = 0;
  if (ioctl(fd, FIONREAD, &n) != 0) return -1;
  return n;
}

std::string ReadPending(int fd, size_t max) {
  const int n = PendingBytes(fd);
  if (n <= 0) return {};
  // At most max bytes are read; the rest stays pending for the next call. Nothing pending and a
  // failed read both give an empty string.
  std::string buf(std::min(static_cast<size_t>(n), max), '\0');
  const ssize_t got = read(fd, buf.data(), buf.size());
  if (got <= 0) return {};
  buf.resize(static_cast<size_t>(got));
  return buf;
}

int OpenUdpSocket(int32_t port) {
  if (port < 0 || port > 65535) return -1;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  // Lets another socket bind the same port; the result is not checked. Port 0 lets the system
  // choose one.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendDatagram(int fd, std::string_view bytes, uint32_t address, int32_t port) {
  if (fd < 0) return false;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = htonl(address);
  // A partial send counts as failure, and MSG_NOSIGNAL keeps a send error from raising SIGPIPE.
  return sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa) ==
         static_cast<ssize_t>(bytes.size());
}

bool ReceiveDatagram(int fd, std::string& bytes, uint32_t& sender) {
  if (fd < 0) return false;
  // A longer datagram is cut to this size by recvfrom. An empty datagram returns true with empty
  // bytes.
  char buf[1536];
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  const ssize_t n = recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
  if (n < 0) return false;
  bytes.assign(buf, static_cast<size_t>(n));
  sender = sa.sin_family == AF_INET ? ntohl(sa.sin_addr.s_addr) : 0;
  return true;
}

std::vector<LocalNet> LocalNets() {
  std::vector<LocalNet> nets;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return nets;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    // Interfaces without an IPv4 address or netmask are skipped.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || i->ifa_netmask == nullptr) continue;
    LocalNet n;
    n.address = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    n.mask = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    nets.push_back(n);
  }
  freeifaddrs(list);
  return nets;
}

}  // namespace live

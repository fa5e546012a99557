// The socket layer of the live inputs: POSIX sockets, all polled. Receiving
// sockets are non-blocking or read only for what is pending; the one connect
// (the GPS over TCP) is non-blocking with a time-out and lets events run
// while it waits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace live {

// State of the socket library: below 1 not started, 1 started. POSIX sockets
// need no start: StartSockets only records it.
extern int32_t gSocketsStarted;
void StartSockets();
// Stops the main window's poll timer, then the socket library.
void StopSockets();

// The poll timer's interval while the program runs.
inline constexpr int kPollInterval__ms = 200;
// Starts the main window's poll timer (through LiveSeams).
void StartPollTimer();

// The first IPv4 address of a host (blanks around the name removed) as
// dotted decimal text; "" when the lookup fails or the name is empty.
std::string ResolveHost(std::string_view name);

// Closes a socket or device handle when open and sets it to -1.
void CloseHandle(int& fd);

// Connects a TCP stream socket to host:port without ever blocking longer than
// timeoutMs; waitStep (may be empty) runs between slices of the wait so the
// window keeps answering. Returns the socket (left non-blocking) or -1.
int ConnectTcp(std::string_view host, int32_t port, int timeoutMs, const std::function<void()>& waitStep);

// The bytes waiting on a socket or device (FIONREAD); -1 on an error.
int PendingBytes(int fd);
// Reads what is pending, at most max bytes: every reader says how much one
// call may take, so a peer that sends without end costs bounded memory a
// call (nothing on an error or when 0 arrive).
std::string ReadPending(int fd, size_t max);

// A non-blocking UDP socket bound to any local address at port, address
// reuse allowed; -1 when it cannot be made or bound.
int OpenUdpSocket(int32_t port);
// An IPv4 address in host order from dotted text; nothing for other text.
bool ParseDotted(std::string_view text, uint32_t& hostOrder);
// Sends bytes to address:port (host order); false on an error.
bool SendDatagram(int fd, std::string_view bytes, uint32_t address, int32_t port);
// One pending datagram (at most 1536 bytes) and its sender; false when none
// is pending or on an error.
bool ReceiveDatagram(int fd, std::string& bytes, uint32_t& sender);

// The IPv4 addresses of this host's interfaces with their net masks (host
// order), loopback included.
struct LocalNet {
  uint32_t address = 0;
  uint32_t mask = 0;
};
std::vector<LocalNet> LocalNets();

}  // namespace live

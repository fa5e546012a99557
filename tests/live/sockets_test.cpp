/*
 * Tests the live socket and serial helpers over loopback and a pseudo-terminal: start and stop
 * counting of the socket library, host resolution, TCP connect and bounded non-blocking reads, UDP
 * datagrams, dotted addresses, local nets, serial device paths and raw serial opening. `Listener`
 * gives the TCP tests a listening loopback port to accept on. Bytes written from the far side take
 * time to arrive, so the tests poll up to 200 times 5 ms, about one second, before checking.
 */
#include "live/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "free_port.h"

#include <string>

#include "live/serial.h"

namespace {

// A listening TCP socket on 127.0.0.1 at a free port.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = BoundLoopbackSocket(SOCK_STREAM, port);
    listen(fd, 4);
  }
  ~Listener() { close(fd); }
};

TEST(Sockets, StartAndStop) {
  // Zeroing the counter first keeps the result independent of starts made by earlier tests.
  live::gSocketsStarted = 0;
  live::StartSockets();
  live::StartSockets();
  EXPECT_EQ(live::gSocketsStarted, 1);
  live::StopSockets();
  EXPECT_LT(live::gSocketsStarted, 1);
  live::StartSockets();
  EXPECT_EQ(live::gSocketsStarted, 1);
  live::StopSockets();
}

TEST(Sockets, ResolveHost) {
  EXPECT_EQ(live::ResolveHost(""), "");
  EXPECT_EQ(live::ResolveHost("   "), "");
  EXPECT_EQ(live::ResolveHost("  192.168.1.10 "), "192.168.1.10");
  EXPECT_EQ(live::ResolveHost("localhost"), "127.0.0.1");
  // The .invalid domain is reserved and never resolves, so the failure path returns an empty
  // string.
  EXPECT_EQ(live::ResolveHost("no-such-host.invalid"), "");
}

TEST(Sockets, ConnectAndReadPending) {
  Listener l;
  int steps = 0;
  int fd = live::ConnectTcp("127.0.0.1", l.port, 2000, [&] { ++steps; });
  ASSERT_GE(fd, 0);
  const int peer = accept(l.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // Nothing has been written yet, so the read returns at once with an empty string rather than
  // blocking.
  EXPECT_EQ(live::ReadPending(fd, 4096), "");
  ASSERT_EQ(write(peer, "$GP", 3), 3);
  for (int i = 0; i < 200 && live::PendingBytes(fd) < 3; ++i) usleep(5000);
  EXPECT_EQ(live::ReadPending(fd, 4096), "$GP");
  // At most max bytes a call; the rest waits for the next.
  ASSERT_EQ(write(peer, "$GPRMC", 6), 6);
  for (int i = 0; i < 200 && live::PendingBytes(fd) < 6; ++i) usleep(5000);
  EXPECT_EQ(live::ReadPending(fd, 4), "$GPR");
  // Six bytes were written and four were read, so two remain pending.
  EXPECT_EQ(live::PendingBytes(fd), 2);
  EXPECT_EQ(live::ReadPending(fd, 4), "MC");
  close(peer);
  // A closed peer reads as nothing pending.
  EXPECT_EQ(live::ReadPending(fd, 4096), "");
  live::CloseHandle(fd);
  // `CloseHandle` takes the descriptor by reference and resets it to -1.
  EXPECT_EQ(fd, -1);
}

TEST(Sockets, ConnectFailures) {
  Listener l;
  const int port = l.port;
  // Closing the listener leaves the port with nobody listening, so the first connect below is
  // refused.
  close(l.fd);
  l.fd = -1;
  EXPECT_EQ(live::ConnectTcp("127.0.0.1", port, 2000, nullptr), -1);    // refused
  EXPECT_EQ(live::ConnectTcp("", port, 2000, nullptr), -1);             // no address
  EXPECT_EQ(live::ConnectTcp("127.0.0.1", 0, 2000, nullptr), -1);       // no port
  // 70000 lies above the largest TCP port, 65535.
  EXPECT_EQ(live::ConnectTcp("127.0.0.1", 70000, 2000, nullptr), -1);
}

TEST(Sockets, UnicastExchangeOverLoopback) {
  const int pa = FreePort(SOCK_DGRAM), pb = FreePort(SOCK_DGRAM);
  int a = live::OpenUdpSocket(pa), b = live::OpenUdpSocket(pb);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  std::string bytes;
  uint32_t sender = 0;
  EXPECT_FALSE(live::ReceiveDatagram(b, bytes, sender));  // never blocks
  ASSERT_TRUE(live::SendDatagram(a, "0001\tx", 0x7F000001, pb));
  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) {
    got = live::ReceiveDatagram(b, bytes, sender);
    if (!got) usleep(5000);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(bytes, "0001\tx");
  EXPECT_EQ(sender, 0x7F000001u);
  live::CloseHandle(a);
  live::CloseHandle(b);
}

TEST(Sockets, ParseDottedAndLocalNets) {
  uint32_t a = 0;
  EXPECT_TRUE(live::ParseDotted("192.168.1.255", a));
  // Each octet becomes one byte, most significant first: 192=C0, 168=A8, 1=01, 255=FF.
  EXPECT_EQ(a, 0xC0A801FFu);
  EXPECT_FALSE(live::ParseDotted("somehost", a));
  EXPECT_FALSE(live::ParseDotted("", a));
  bool loopback = false;
  for (const live::LocalNet& n : live::LocalNets()) loopback |= n.address == 0x7F000001u;
  EXPECT_TRUE(loopback);
}

TEST(Serial, DevicePaths) {
  // Port number n maps to ttyUSB(n-1), so 12 gives ttyUSB11.
  EXPECT_EQ(live::SerialDevicePath(1, ""), "/dev/ttyUSB0");
  EXPECT_EQ(live::SerialDevicePath(12, ""), "/dev/ttyUSB11");
  // A pattern containing %d receives n-1; a path without it is used unchanged.
  EXPECT_EQ(live::SerialDevicePath(3, "/dev/ttyS%d"), "/dev/ttyS2");
  EXPECT_EQ(live::SerialDevicePath(3, "/dev/gps0"), "/dev/gps0");
}

TEST(Serial, PseudoTerminalReadsRaw) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  // Only the slave's path name is needed, because `OpenSerialDevice` opens the device anew by
  // name.
  close(slave);
  EXPECT_EQ(live::OpenSerialDevice(name, 0, 4800), -1);
  EXPECT_EQ(live::OpenSerialDevice(name, 1, 19200), -1);
  EXPECT_EQ(live::OpenSerialDevice("/dev/null-not-there", 1, 4800), -1);
  int fd = live::OpenSerialDevice(name, 1, 4800);
  ASSERT_GE(fd, 0);
  termios t{};
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  // Checks 8 data bits, no parity, no XON/XOFF flow control and a 4800 input speed.
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B4800));
  const std::string s = "$GPRMC,1*00\r\n";
  ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  std::string got;
  for (int i = 0; i < 200 && got.size() < s.size(); ++i) {
    got += live::ReadPending(fd, 4096);
    if (got.size() < s.size()) usleep(5000);
  }
  EXPECT_EQ(got, s);  // raw: CR LF arrive as sent
  live::CloseHandle(fd);
  close(master);
}

TEST(Serial, RegularFileIsNoPort) {
  std::string path = ::testing::TempDir() + "ksv-serial-XXXXXX";
  const int f = mkstemp(path.data());
  ASSERT_GE(f, 0);
  close(f);
  // An ordinary file is not a terminal, so opening it as a serial port fails.
  EXPECT_EQ(live::OpenSerialDevice(path, 1, 4800), -1);
  unlink(path.c_str());
}

}  // namespace

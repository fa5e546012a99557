/*
 * Finds and opens the serial device a GPS receiver is read from. SerialDevicePath maps a 1-based
 * port number to a device path. OpenSerialDevice opens it read-only and non-blocking as raw 8N1 at
 * 4800 or 9600 baud, with no flow control.
 */
#include "live/serial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace live {

std::string SerialDevicePath(int port, std::string_view setting) {
  const std::string s(setting);
  if (!s.empty()) {
    const size_t p = s.find("%d");
    if (p == std::string::npos) return s;
    // Only the first %d is replaced, with the 0-based number: setting /dev/ttyS%d and port 1 give
    // /dev/ttyS0. Without a setting, port 3 gives /dev/ttyUSB2.
    return s.substr(0, p) + std::to_string(port - 1) + s.substr(p + 2);
  }
  return "/dev/ttyUSB" + std::to_string(port - 1);
}

namespace {

speed_t SpeedConstant(int32_t speed) {
  switch (speed) {
    case 4800: return B4800;
    case 9600: return B9600;
    // 0 marks any other speed, so only 4800 and 9600 pass the range check and this lookup.
    default: return 0;
  }
}

}  // namespace

int OpenSerialDevice(const std::string& path, int port, int32_t speed) {
  if (port < 1 || port > 256 || speed < 4800 || speed > 9600) return -1;
  const speed_t baud = SpeedConstant(speed);
  if (baud == 0) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st{};
  termios t{};
  // Anything that is not a character device, or has no terminal attributes, is closed and refused.
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || tcgetattr(fd, &t) != 0) {
    close(fd);
    return -1;
  }
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  cfsetispeed(&t, baud);
  cfsetospeed(&t, baud);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    close(fd);
    return -1;
  }
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIC, &lines);  // a pseudo-terminal has no modem lines: ignored
  return fd;
}

}  // namespace live

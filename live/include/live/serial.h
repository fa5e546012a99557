// The serial source of the local GPS over termios: read only, raw 8N1, no
// flow control, DTR and RTS off. Pending bytes are counted with FIONREAD
// (ReadPending of sockets.h reads them).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace live {

// The device of port n (1..256): the setting's text when it names a path
// ("/dev/ttyS0"), or its pattern with "%d" for n-1, else /dev/ttyUSB<n-1>.
std::string SerialDevicePath(int port, std::string_view setting);

// Opens the device for reading at the given speed; -1 when the port or speed
// is out of range (1..256, 4800..9600), the device is no character device,
// cannot be opened or refuses the line settings.
int OpenSerialDevice(const std::string& path, int port, int32_t speed);

}  // namespace live

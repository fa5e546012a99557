// Streams and logs as real set-ups deliver them, with the fixes each reader
// takes from them: the local GPS (checksums checked, and not checked), the
// replay of the bytes as a GPS log and the route reader. A sentence ends at
// its line end: the AIS lines and other talkers a multiplexer puts between
// the GPS sentences never run on into them, a sentence cut by a line end
// gives nothing, a receiver's own sentence types that begin like GGA or RMC
// are none, and CR, LF and CR LF all end a line. A sentence begins at its
// "$" (a tag block or byte order mark before it is none of it), its type is
// read in either letter case, minutes of 60 or more are no position, and a
// high byte after the "*" is no checksum character.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The NMEA checksum of the text between "$" (or "!") and "*".
inline unsigned NmeaStreamSum(std::string_view body) {
  unsigned s = 0;
  for (const char c : body) s ^= static_cast<unsigned char>(c);
  return s;
}

inline std::string NmeaStreamHex(unsigned sum) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", sum & 0xFF);
  return b;
}

// lead + body + "*" + the checksum, without a line end.
inline std::string Sent(const std::string& body, char lead = '$') {
  return lead + body + "*" + NmeaStreamHex(NmeaStreamSum(body));
}

// An AIS sentence (as a multiplexer passes it on) whose checksum is `sum`:
// two characters of its payload are chosen to make it so.
inline std::string AisWithSum(unsigned sum) {
  const std::string head = "AIVDM,1,1,,B,13aEOK?P00PD2wVMdLDRhgvL28", tail = ",0";
  // The 64 characters of the payload's six-bit code.
  std::string code;
  for (char c = '0'; c <= 'W'; ++c) code += c;
  for (char c = '`'; c <= 'w'; ++c) code += c;
  for (const char a : code) {
    for (const char b : code) {
      const std::string body = head + a + b + tail;
      if (NmeaStreamSum(body) == (sum & 0xFF)) return Sent(body, '!');
    }
  }
  return {};
}

struct StreamFix {
  double lat, lon;
};

struct NmeaStream {
  std::string what;
  std::string bytes;
  // The fixes in order, [0] with RMC selected, [1] with GGA selected.
  std::vector<StreamFix> live[2];           // the local GPS, checksums checked
  std::vector<StreamFix> liveUnchecked[2];  // the local GPS, checksums not checked
  std::vector<StreamFix> replay[2];         // the bytes replayed as the GPS log
  // The bytes read as a route file; nothing where the route reader is not
  // asked.
  std::optional<std::vector<StreamFix>> route;
};

inline const std::vector<NmeaStream>& NmeaStreams() {
  static const std::vector<NmeaStream> kStreams = [] {
    std::vector<NmeaStream> rows;
    const std::string crlf = "\r\n";

    // A boat's multiplexer: the GPS sentences between AIS lines, a depth and
    // a wind sentence. The AIS line after the first GGA happens to carry
    // that GGA's sum, the one after the refused RMC (53.45 N 2.24 W, its
    // checksum wrong) that RMC's own sum.
    {
      const std::string ggaA = "GPGGA,101500.00,5326.100,N,00213.800,W,1,09,0.9,12.3,M,49.8,M,,";
      const std::string rmcB = "GPRMC,101501.00,A,5326.400,N,00214.000,W,5.2,270.1,141226,,,A";
      const std::string rmcC = "GPRMC,101502.00,A,5327.000,N,00214.400,W,5.2,270.1,141226,,,A";
      const std::string ggaD = "GPGGA,101503.00,5326.700,N,00214.200,W,1,09,0.9,12.1,M,49.8,M,,";
      const StreamFix a{53.435, -2.23}, b{53.44, -2.2333333}, c{53.45, -2.24}, d{53.445, -2.2366667};
      NmeaStream s;
      s.what = "a boat's multiplexer";
      s.bytes = Sent(ggaA) + crlf + AisWithSum(NmeaStreamSum(ggaA)) + crlf + Sent("SDDPT,12.3,0.5") + crlf +
                Sent(rmcB) + crlf + Sent("AIVDM,1,1,,A,15MgK45P3@G?fl0E`JbR0OwT0@MS,0", '!') + crlf + "$" + rmcC +
                "*" + NmeaStreamHex(NmeaStreamSum(rmcC) ^ 0x5A) + crlf + AisWithSum(NmeaStreamSum(rmcC)) + crlf +
                Sent("IIMWV,045.0,R,12.5,N,A") + crlf + Sent(ggaD) + crlf;
      s.live[0] = {b};
      s.live[1] = {a, d};
      s.liveUnchecked[0] = {b, c};
      s.liveUnchecked[1] = {a, d};
      s.replay[0] = {b};
      s.replay[1] = {a, d};
      s.route = std::vector<StreamFix>{a, d};  // GGA, the first met
      rows.push_back(s);
    }
    // A sentence cut by a line end ("*" on one line, its checksum on the
    // next): two broken pieces, then whole sentences.
    {
      const std::string cut = "GNRMC,101503.00,A,5213.12345,N,00512.34567,E,0.004,77.52,141226,,,A,V";
      const std::string rmc = "GNRMC,101504.00,A,5213.22345,N,00512.44567,E,0.004,77.52,141226,,,A,V";
      const std::string gga = "GNGGA,101504.00,5213.22345,N,00512.44567,E,1,12,0.8,4.1,M,46.0,M,,";
      const StreamFix r{52.2203908, 5.2074278};
      NmeaStream s;
      s.what = "a sentence cut by a line end";
      s.bytes = "$" + cut + "*\n" + NmeaStreamHex(NmeaStreamSum(cut)) + "\n" + Sent(rmc) + crlf + Sent(gga) + crlf;
      s.live[0] = s.liveUnchecked[0] = s.replay[0] = {r};
      s.live[1] = s.liveUnchecked[1] = s.replay[1] = {r};
      s.route = std::vector<StreamFix>{r};
      rows.push_back(s);
    }
    // Another receiver's own sentence types, named like GGA and RMC with a
    // letter more, between the real ones.
    {
      const StreamFix r{48.1173, 11.5166667}, g{48.1175, 11.5168333};
      NmeaStream s;
      s.what = "a receiver's own sentence types";
      s.bytes = Sent("GNGGAH,101505.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + crlf +
                Sent("GNRMCH,101505.00,A,4807.038,N,01131.000,E,0.0,0.0,141226,,,A") + crlf +
                Sent("GNRMC,101506.00,A,4807.038,N,01131.000,E,0.0,0.0,141226,,,A") + crlf +
                Sent("GNGGA,101506.00,4807.050,N,01131.010,E,1,08,0.9,545.4,M,46.9,M,,") + crlf;
      s.live[0] = s.liveUnchecked[0] = s.replay[0] = {r};
      s.live[1] = s.liveUnchecked[1] = s.replay[1] = {g};
      s.route = std::vector<StreamFix>{r};  // RMC, the first met
      rows.push_back(s);
    }
    // A receiver log with CR-only line ends: 60 RMC and GGA pairs of a walk,
    // over 8 kB, so one "line" would be longer than the line reader takes.
    {
      NmeaStream s;
      s.what = "a log with CR-only line ends";
      s.route.emplace();  // RMC, the first met
      for (int i = 0; i < 60; ++i) {
        char lat[16], lon[16], time[16];
        std::snprintf(lat, sizeof lat, "52%06.3f", 12.0 + 0.06 * i);
        std::snprintf(lon, sizeof lon, "005%06.3f", 30.0 + 0.12 * i);
        std::snprintf(time, sizeof time, "1016%02d.00", i);
        s.bytes += Sent(std::string("GNRMC,") + time + ",A," + lat + ",N," + lon + ",E,0.4,45.0,141226,,,A") + "\r";
        s.bytes += Sent(std::string("GNGGA,") + time + "," + lat + ",N," + lon + ",E,1,10,0.9,3.0,M,46.0,M,,") + "\r";
        const StreamFix f{52.2 + 0.001 * i, 5.5 + 0.002 * i};
        for (int m = 0; m < 2; ++m) {
          s.live[m].push_back(f);
          s.liveUnchecked[m].push_back(f);
          s.replay[m].push_back(f);
        }
        s.route->push_back(f);
      }
      rows.push_back(s);
    }
    // The program's own GPS log of a multi-GNSS receiver: RMC lines written
    // without the "*", under two "Start log" lines. No live source sends
    // this; the replay and the route read it.
    {
      const std::string r1 = "GNRMC,101507.00,A,4717.11399,N,00833.91590,E,0.0,0.0,141226,,,A";
      const std::string r2 = "GNRMC,101508.00,A,4717.12399,N,00833.92590,E,0.0,0.0,141226,,,A";
      const std::string r3 = "GNRMC,101509.00,A,4717.13399,N,00833.93590,S,0.0,0.0,141226,,,A";
      const std::string r4 = "GNRMC,101510.00,A,4717.14399,S,00833.94590,W,0.0,0.0,141226,,,A";
      const auto own = [](const std::string& body) { return "$" + body + NmeaStreamHex(NmeaStreamSum(body)); };
      const StreamFix f1{47.2852332, 8.5652650}, f2{47.2854, 8.5654317}, f4{-47.2857332, -8.5657650};
      NmeaStream s;
      s.what = "the program's own log of a GN receiver";
      s.bytes = "Start log 10:11:12 13-12-2026" + crlf + own(r1) + crlf + own(r2) + crlf +
                "Start log 10:20:00 13-12-2026" + crlf + own(r3) + crlf + own(r4) + crlf;
      s.replay[0] = {f1, f2, f4};  // r3 has no east or west
      s.route = std::vector<StreamFix>{f1, f2, f4};
      rows.push_back(s);
    }
    // A multi-GNSS receiver's log as it sends it, one RMC with a wrong
    // checksum among the others.
    {
      const std::string r1 = "GNRMC,083559.00,A,5213.12345,N,00512.34567,E,0.004,77.52,091202,,,A";
      const std::string bad = "GNRMC,083600.00,A,5214.12345,N,00512.34567,E,0.004,77.52,091202,,,A";
      const std::string r2 = "GNRMC,083601.00,A,5213.42345,N,00512.64567,E,0.004,77.52,091202,,,A";
      const std::string g1 = "GNGGA,083559.00,5213.12345,N,00512.34567,E,1,08,1.01,4.6,M,48.0,M,,";
      const std::string g2 = "GNGGA,083601.00,5213.42345,N,00512.64567,E,2,08,1.01,4.6,M,48.0,M,,";
      const StreamFix f1{52.2187242, 5.2057612}, fb{52.2353908, 5.2057612}, f2{52.2237242, 5.2107612};
      NmeaStream s;
      s.what = "a GN receiver's log";
      s.bytes = Sent(r1) + crlf + Sent(g1) + crlf + Sent("GNGSA,A,3,05,07,13,,,,,,,,,,1.9,1.0,1.6,1") + crlf +
                "$" + bad + "*" + NmeaStreamHex(NmeaStreamSum(bad) ^ 0x01) + crlf +
                Sent("GPGSV,1,1,02,05,45,120,40,07,30,240,38") + crlf + Sent(r2) + crlf + Sent(g2) + crlf;
      s.live[0] = s.replay[0] = {f1, f2};
      s.live[1] = s.liveUnchecked[1] = s.replay[1] = {f1, f2};
      s.liveUnchecked[0] = {f1, fb, f2};
      s.route = std::vector<StreamFix>{f1, f2};
      rows.push_back(s);
    }
    // A receiver that writes its sentences in lower case, as some do (and
    // the test logs of NMEA decoders).
    {
      const std::string r1 = "gprmc,101520.00,A,5212.000,n,00430.000,e,0.1,10.0,141226,,,A";
      const std::string g1 = "gpgga,101520.00,5212.000,n,00430.000,e,1,08,0.9,2.0,m,47.0,m,,";
      const std::string r2 = "gprmc,101521.00,A,5212.600,n,00430.600,e,0.1,10.0,141226,,,A";
      const std::string g2 = "gpgga,101521.00,5212.600,n,00430.600,e,1,08,0.9,2.0,m,47.0,m,,";
      const std::string r3 = "gnrmc,101522.00,A,5213.200,n,00431.200,e,0.1,10.0,141226,,,A";
      const std::string g3 = "gngga,101522.00,5213.200,n,00431.200,e,1,08,0.9,2.0,m,47.0,m,,";
      const StreamFix f1{52.2, 4.5}, f2{52.21, 4.51}, f3{52.22, 4.52};
      NmeaStream s;
      s.what = "a receiver writing lower case";
      for (const std::string* b : {&r1, &g1, &r2, &g2, &r3, &g3}) s.bytes += Sent(*b) + crlf;
      for (int m = 0; m < 2; ++m) s.live[m] = s.liveUnchecked[m] = s.replay[m] = {f1, f2, f3};
      s.route = std::vector<StreamFix>{f1, f2, f3};
      rows.push_back(s);
    }
    // A feed whose sentences carry a tag block (source and time) before the
    // "$", as networked and AIS feeds send them.
    {
      const std::string r1 = "GPRMC,101530.00,A,4807.038,N,01131.000,E,0.0,0.0,141226,,,A";
      const std::string g1 = "GPGGA,101530.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
      const std::string r2 = "GPRMC,101531.00,A,4807.638,N,01131.600,E,0.0,0.0,141226,,,A";
      const std::string g2 = "GPGGA,101531.00,4807.638,N,01131.600,E,1,08,0.9,545.4,M,46.9,M,,";
      const auto tag = [](const std::string& body) { return Sent(body, '\\') + "\\"; };
      const StreamFix f1{48.1173, 11.5166667}, f2{48.1273, 11.5266667};
      NmeaStream s;
      s.what = "tag blocks before the sentences";
      s.bytes = tag("s:r003669945,c:1241544035") + Sent(r1) + crlf + tag("s:r003669945,c:1241544035") + Sent(g1) +
                crlf + tag("s:r003669945,c:1241544036") + Sent(r2) + crlf + tag("s:r003669945,c:1241544036") +
                Sent(g2) + crlf;
      for (int m = 0; m < 2; ++m) s.live[m] = s.liveUnchecked[m] = s.replay[m] = {f1, f2};
      s.route = std::vector<StreamFix>{f1, f2};
      rows.push_back(s);
    }
    // A log saved by a Windows tool: a UTF-8 byte order mark before its
    // first sentence, an RMC whose position no other line gives.
    {
      const std::string r1 = "GPRMC,101540.00,A,5130.000,N,00010.000,W,0.0,0.0,141226,,,A";
      const std::string r2 = "GPRMC,101541.00,A,5130.600,N,00010.600,W,0.0,0.0,141226,,,A";
      const std::string g2 = "GPGGA,101541.00,5130.600,N,00010.600,W,1,08,0.9,11.0,M,47.0,M,,";
      const StreamFix f1{51.5, -0.1666667}, f2{51.51, -0.1766667};
      NmeaStream s;
      s.what = "a byte order mark before the first sentence";
      s.bytes = "\xEF\xBB\xBF" + Sent(r1) + crlf + Sent(r2) + crlf + Sent(g2) + crlf;
      s.live[0] = s.liveUnchecked[0] = s.replay[0] = {f1, f2};
      s.live[1] = s.liveUnchecked[1] = s.replay[1] = {f2};
      s.route = std::vector<StreamFix>{f1, f2};  // RMC, the first met
      rows.push_back(s);
    }
    // Minutes of 60 or more (a latitude of 48 degrees 67.5 minutes, a
    // longitude of 2 degrees 60 minutes) are no position on any path.
    {
      const std::string r1 = "GPRMC,101550.00,A,4830.000,N,00215.000,E,0.0,0.0,141226,,,A";
      const std::string r60 = "GPRMC,101551.00,A,4867.500,N,00215.000,E,0.0,0.0,141226,,,A";
      const std::string g60 = "GPGGA,101551.00,4830.000,N,00260.000,E,1,08,0.9,35.0,M,47.0,M,,";
      const std::string r2 = "GPRMC,101552.00,A,4831.200,N,00216.200,E,0.0,0.0,141226,,,A";
      const std::string g2 = "GPGGA,101552.00,4831.200,N,00216.200,E,1,08,0.9,35.0,M,47.0,M,,";
      const StreamFix f1{48.5, 2.25}, f2{48.52, 2.27};
      NmeaStream s;
      s.what = "minutes of 60 or more";
      for (const std::string* b : {&r1, &r60, &g60, &r2, &g2}) s.bytes += Sent(*b) + crlf;
      s.live[0] = s.liveUnchecked[0] = s.replay[0] = {f1, f2};
      s.live[1] = s.liveUnchecked[1] = s.replay[1] = {f2};
      s.route = std::vector<StreamFix>{f1, f2};
      rows.push_back(s);
    }
    // A checksum garbled on the line: a high byte after the "*" and one
    // checksum character. It is no sentence, checksums checked or not.
    {
      const std::string r1 = "GPRMC,101600.00,A,5000.000,N,00600.000,E,0.0,0.0,141226,,,A";
      const std::string r2 = "GPRMC,101601.00,A,5000.600,N,00600.600,E,0.0,0.0,141226,,,W";
      const std::string r3 = "GPRMC,101602.00,A,5001.200,N,00601.200,E,0.0,0.0,141226,,,A";
      const StreamFix f1{50.0, 6.0}, f3{50.02, 6.02};
      NmeaStream s;
      s.what = "a high byte for a checksum character";
      s.bytes = Sent(r1) + crlf + "$" + r2 + "*\x80" + NmeaStreamHex(NmeaStreamSum(r2)).substr(1) + crlf + Sent(r3) +
                crlf;
      s.live[0] = s.liveUnchecked[0] = s.replay[0] = {f1, f3};
      s.route = std::vector<StreamFix>{f1, f3};
      rows.push_back(s);
    }
    return rows;
  }();
  return kStreams;
}

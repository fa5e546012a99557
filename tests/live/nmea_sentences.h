// Sentences as receivers send them today, with the position each reader
// takes from them: the raw NMEA of an APRS report (RMC, GGA and GLL), the
// local GPS in RMC or in GGA mode (checksums checked) and the replay of a
// log in either mode. Fractional seconds, the talkers of every satellite
// system, the long GGA of the MTK and SkyTraq chips (82 to 87 characters)
// and what gives no position: a wrong checksum, a fix the sentence calls
// void, a sentence garbled by a receiver whose buffer overflowed, hemisphere
// letters that are none, coordinates without their whole degrees and
// minutes.
#pragma once
#include <vector>

struct RealSentence {
  const char* what;
  const char* sentence;  // as sent: "$", the fields, "*" and the checksum
  bool sumMatches;       // its checksum is that of its characters
  char type;             // 'R' RMC, 'G' GGA, 'L' GLL
  bool fix;              // a reader of its type takes a position
  double lat, lon;
};

inline const std::vector<RealSentence>& RealSentences() {
  static const std::vector<RealSentence> kSentences = {
      {"fractional seconds, RMC", "$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*29", true,
       'R', true, 48.1173000, 11.5166667},
      {"fractional seconds, GGA", "$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*69", true, 'G',
       true, 48.1173000, 11.5166667},
      {"multi-GNSS talker GN, RMC", "$GNRMC,083559.00,A,5213.12345,N,00512.34567,E,0.004,77.52,091202,,,A*48", true,
       'R', true, 52.2187242, 5.2057612},
      {"multi-GNSS talker GN, GGA", "$GNGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,*45", true,
       'G', true, 47.2852332, 8.5652650},
      {"GLONASS talker GL, RMC", "$GLRMC,101010.00,A,5545.1234,N,03737.5678,E,0.0,0.0,141226,,,A*48", true, 'R', true,
       55.7520567, 37.6261300},
      {"Galileo talker GA, GGA", "$GAGGA,101010.00,4150.1234,N,01230.5678,E,1,07,1.2,30.1,M,47.0,M,,*41", true, 'G',
       true, 41.8353900, 12.5094633},
      {"BeiDou talker GB, RMC", "$GBRMC,021114.00,A,3954.6789,N,11623.4567,E,0.1,,141226,,,A*6A", true, 'R', true,
       39.9113150, 116.3909450},
      {"BeiDou talker BD, GGA", "$BDGGA,021114.00,3114.1234,N,12128.5678,E,1,09,0.9,12.0,M,8.0,M,,*76", true, 'G', true,
       31.2353900, 121.4761300},
      {"GLL with status A", "$GPGLL,4916.45,N,12311.12,W,225444,A,A*5C", true, 'L', true, 49.2741667, -123.1853333},
      {"GLL without a status field", "$GPGLL,3751.65,S,14507.36,E*77", true, 'L', true, -37.8608333, 145.1226667},
      {"GGA of 82 characters", "$GPGGA,123519.000,4807.03812,N,01131.00045,E,2,12,0.78,545.4,M,46.9,M,10.8,0000*72",
       true, 'G', true, 48.1173020, 11.5166742},
      {"GGA of 83 characters", "$GNGGA,104549.040,2447.20382,N,12100.49901,E,2,18,0.62,1044.5,M,19.8,M,12.0,0123*55",
       true, 'G', true, 24.7867303, 121.0083168},
      {"GGA of 84 characters, south and west",
       "$GPGGA,235959.999,5213.123456,S,00512.345678,W,2,12,0.78,1545.4,M,46.9,M,1.0,0000*7E", true, 'G', true,
       -52.2187243, -5.2057613},
      {"GGA of 87 characters",
       "$GNGGA,235959.999,5213.123456,N,00512.345678,E,2,12,0.78,-1545.4,M,-46.9,M,10.0,0000*5F", true, 'G', true,
       52.2187243, 5.2057613},
      {"hemisphere letters in lower case", "$GPRMC,123519.00,A,4807.038,s,01131.000,w,022.4,084.4,230394,003.1,W,A*26",
       true, 'R', true, -48.1173000, -11.5166667},
      {"wrong checksum", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*00", false, 'R', false, 0,
       0},
      {"RMC status V", "$GPRMC,123519.00,V,4807.038,N,01131.000,E,,,230394,,,N*46", true, 'R', false, 0, 0},
      {"GGA fix quality 0", "$GPGGA,123519.00,4807.038,N,01131.000,E,0,00,99.99,,,,,,*52", true, 'G', false, 0, 0},
      {"GLL status V", "$GPGLL,4807.038,N,01131.000,E,123519.00,V,N*7E", true, 'L', false, 0, 0},
      {"GLL status neither A nor V", "$GPGLL,3728.0549,N,12213.8639,W,014413.076,N,V*50", true, 'L', false, 0, 0},
      {"garbled by a buffer overflow", "$GPRMC,000344.03,A,4808.9992,N,4,02.3*05", false, 'R', false, 0, 0},
      {"garbled, its checksum matching", "$GPRMC,000344.03,A,4808.9992,N,4,02.3*60", true, 'R', false, 0, 0},
      {"latitude hemisphere X", "$GPRMC,123519.00,A,4807.038,X,01131.000,E,022.4,084.4,230394,003.1,W,A*3F", true, 'R',
       false, 0, 0},
      {"longitude hemisphere O", "$GNGGA,092725.00,4717.11399,N,00833.91590,O,1,08,1.01,499.6,M,48.0,M,,*4F", true, 'G',
       false, 0, 0},
      {"empty longitude hemisphere", "$GPRMC,123519.00,A,4807.038,N,01131.000,,022.4,084.4,230394,003.1,W,A*6C", true,
       'R', false, 0, 0},
      {"latitude short of a degree digit", "$GPRMC,123519.00,A,487.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*19",
       true, 'R', false, 0, 0},
      {"longitude short of a degree digit", "$GPGGA,123519.00,4807.038,N,1131.000,E,1,08,0.9,545.4,M,46.9,M,,*59", true,
       'G', false, 0, 0},
  };
  return kSentences;
}

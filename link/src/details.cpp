/*
 * Composes the radio link window's detail texts from the results of the last link computation.
 * gLinkLines gets four lines: distance and bearings; terrain variation; propagation mode with the
 * worst clearance; then frequency, loss terms, system gains, worst reception and statistics.
 * gLossTerms keeps the loss terms on their own. LinkDetails runs ComputeLinkProfile first and
 * composes only when it gave at least one interval. ComposeLinkDetails reads gLink, gLinkBudget
 * and the profile globals as they stand, so it must follow a computation for the same units and
 * net.
 */
#include "link/details.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "core/pixels.h"
#include "core/text.h"
#include "link/geomag.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

std::array<std::string, 4> gLinkLines;
// Free space, obstruction, urban, forest and statistics terms in that order; element 5 is not
// written here.
std::array<std::string, 6> gLossTerms;

namespace {

const char* const kBreak = "\r\n ";  // a break inside a line: the next part starts with a blank
constexpr double kMilesPerKm = 0.6214;
constexpr double kNoDeclination = 1000;

std::string T(const char* dutch) { return Translate(dutch); }
std::string UnitName(int16_t unit) { return str::Trim(gUnits(unit).name); }

// " ( file bij az°el° winst = g dBi )", or empty without a pattern file.
std::string AntennaText(int16_t net, int16_t unit, double azimuth, double elevation, double gain) {
  const std::string file = str::Trim(gSystemAntenna(gNetSystem(net, unit)));
  if (file.empty()) return {};
  return " ( " + file + T(" bij ") + FormatSigned(azimuth, "0.0 ") + gDegText + FormatSigned(elevation, "0.00") +
         gDegText + T(" winst = ") + FormatSigned(gain, "0.0") + " dBi )";
}

// The obstruction term's model tag.
std::string ModelTag() {
  // No tag at model mode 2 or above; ITM when the worst clearance is -1 F1 or lower; Mix without
  // line of sight; else TR, or TRI in mode 1.
  if (gLink.ModelMode >= 2) return {};
  if (gWorstClearance <= -1) return " ITM";
  if (gLink.LosFlag != 1) return " Mix";
  return gLink.ModelMode == 1 ? std::string(" TR") + "I" : std::string(" TR");
}

}  // namespace

LinkProfileResult LinkDetails(int16_t unitA, int16_t unitB, int16_t net) {
  const LinkProfileResult r = ComputeLinkProfile(unitA, unitB, net);
  if (r.n < 1) return r;
  ComposeLinkDetails(unitA, unitB, net);
  return r;
}

void ComposeLinkDetails(int16_t unitA, int16_t unitB, int16_t net) {
  if (net < 1) {
    gLinkLines = {T(" Onmogelijk details weer te geven"), "", "", ""};
    return;
  }
  try {
    const KsvLinkParams& k = gLink;
    const std::string nameA = UnitName(unitA), nameB = UnitName(unitB);

    // For example, 12.34 km reads "12.3 km (7.7 miles)", since 12.34 × 0.6214 = 7.668.
    gLinkLines[0] = T(" Afstand tussen ") + nameA + T(" en ") + nameB + " is " +
                    vb::Format(gLinkDistance, "0.0 km (") + vb::Format(gLinkDistance * kMilesPerKm, "0.0 miles)") +
                    "\r\n" + T(" Azimuth Werkelijke Noorden = ") + FormatAzimuth(gAzimuthAB);
    const UnitRecord& a = gUnits(unitA);
    const double declination = GeoMagGetDecNow(a.lat, a.lon, a.elev);
    if (declination < kNoDeclination)
      gLinkLines[0] += T(",Azimuth Magnetische Noorden = ") + FormatAzimuth(gAzimuthAB - declination);

    gLinkLines[1] = T(" Variatie in terreinhoogte is ") + vb::Format(gProfileMaxElev - gProfileMinElev, "0.0 m");
    gLinkLines[0] += T(", Hoogtehoek = ") + FormatSigned(gElevAngleAB, "0.0000") + gDegText;

    std::string mode = T(" Propagatiemode is ");
    if (k.LosFlag != 0) {
      mode += T("zichtlijn, minimum afstand ");
    } else {
      mode += k.ScatterFlag != 0 ? T("verstrooiing") : T("buiging");
      // Profile elements 1 and 2 multiplied, times 0.9, are weighed against both horizon distances
      // together: a larger value reads as a double horizon.
      const double pathLength = 0.9 * gProfile[1] * gProfile[2];
      mode += pathLength > k.HorizonDistA + k.HorizonDistB ? T(", dubbele horizon") : T(" enkelvoudige opstruktie");
      mode += ", ";
    }
    gLinkLines[2] = mode + vb::Format(std::fabs(gWorstClearance), "0.0") + T("F1 bij ") +
                    vb::Format(gWorstClearanceKm, "0.0km");

    gLinkLines[3] = T(" Gemiddelde frequentie is ") + vb::Format(k.FreqMHz, "0.000 MHz") + kBreak;
    gLossTerms[0] = T("Vrije ruimte= ") + vb::Format(k.LossFreeSpace, "0.0 dB");
    gLossTerms[1] = T("Obstruktie= ") + FormatSigned(k.LossObstruction, "0.0 dB") + ModelTag();
    gLossTerms[2] = T("Stedelijk = ") + vb::Format(k.Urban, "0.0 dB");
    gLossTerms[3] = T("Bos = ") + vb::Format(k.Forest, "0.0 dB");
    // The statistics term is what remains of the total after the other four. For example, total
    // 140, free space 100, obstruction 20, urban 5 and forest 3 give +12.0 dB.
    gLossTerms[4] = T("Statistieken = ") +
                    FormatSigned(k.LossTotal - k.Urban - k.Forest - k.LossObstruction - k.LossFreeSpace, "0.0 dB");
    gLinkLines[3] += gLossTerms[0] + ", " + gLossTerms[1] + ", " + gLossTerms[2] + ", " + gLossTerms[3] + ", " +
                     gLossTerms[4] + kBreak + T("Totaal propagatieverlies is ") + vb::Format(k.LossTotal, "0.0 dB");
    if (k.ModelMode == 1) gLinkLines[3] += T(" (interferentiemode (optimistisch))");

    if (!gLinkBudget.ok) {
      // No system gains and no verdict: say why instead.
      gLinkLines[3] += kBreak + NoLinkBudgetText(gLinkBudget) + kBreak;
    } else {
      gLinkLines[3] += kBreak + T("Systeemwinst van ") + nameA + T(" tot ") + nameB + " is " +
                       FormatSigned(gGainAB, "0.0 dB") + AntennaText(net, unitA, gAzimuthAB, gElevAngleAB, gAntGainA) +
                       kBreak + T("Systeemwinst van ") + nameB + T(" tot ") + nameA + " is " +
                       FormatSigned(gGainBA, "0.0 dB") + AntennaText(net, unitB, gAzimuthBA, gElevAngleBA, gAntGainB) +
                       kBreak;

      // The margin of the weaker direction. The wording follows the margin rounded to a whole dB,
      // halves to even: 0.4 or 0.5 reads "komt overeen met", while -0.6 rounds to -1 and reads 0.6
      // dB below.
      const double margin = std::min(gGainAB, gGainBA) - k.LossTotal;
      const double rounded = vb::RoundHalfEven(margin);
      std::string reception = T("Slechtste ontvangst ");
      if (rounded < 0)
        reception += "is " + vb::Format(std::fabs(margin), "0.0 dB") + T(" onder de");
      else if (rounded > 0)
        reception += "is " + vb::Format(std::fabs(margin), "0.0 dB") + T(" over de");
      else
        reception += T("komt overeen met");
      gLinkLines[3] += reception + T(" noodzakelijk signaal voor verbinding") + kBreak;
    }

    // The low two bits of StatMode: any nonzero value adds the time percentage, and 3 adds the
    // locations too; the situations are always given.
    const int32_t variability = k.StatMode & 3;
    if (variability != 0) gLinkLines[3] += vb::Format(k.PctTime, "0.000") + T("% van de tijd, ");
    if (variability == 3) gLinkLines[3] += vb::Format(k.PctLocations, "0.000") + T("% van de locaties, ");
    gLinkLines[3] += vb::Format(k.PctSituations, "0.000") + T("% van de situaties");
    if (k.WarningCode > 0) gLinkLines[3] += kBreak + T("Waarschuwing") + " " + std::to_string(k.WarningCode);
  } catch (const std::out_of_range& e) {
    // A unit, net or system outside the tables: the texts stay as far as composed.
    std::cerr << "link details: composition ended: " << e.what() << '\n';
  }
}

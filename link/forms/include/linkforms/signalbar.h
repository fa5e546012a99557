// The spread of the path loss of the shown link over time, locations and
// situations, as a bar graph: one bar per dB of loss under a normal curve
// whose median is the loss at 50 % and whose spread is the loss at 84.1 %
// less the median; green where the system gain covers the loss, red beyond.
#pragma once
#include <cstdint>
#include <string>

#include "forms/picturebox.h"
#include "link/pathloss.h"

// The quantities of the graph, dB.
struct SignalDistribution {
  double gain = 0;      // G: gGainAB, the loss that puts the signal at B's threshold
  double lossReq = 0;   // Lreq: the loss at the net's own percentages
  double loss50 = 0;    // L50: all three percentages 50
  double loss84 = 0;    // L84: all three percentages 84.1
  double sigma = 1;     // Max(1, L84 - L50)
  double left = 0;      // hi': the axis at the left edge (large losses)
  double right = 0;     // lo': the axis at the right edge
  double margin = 0;    // G - Lreq
  PathLossResult failure;  // the first failed propagation call, if any
};

// Computes the distribution of the current link in the net with two more
// propagation calls (50 % and 84.1 %) and a last one with the net's own
// percentages, which are put back in every case.
SignalDistribution ComputeSignalDistribution(int16_t net);
// The verdict and the margin text: " Sukses" or " Mislukking", and
// " (Marge = " with the signed margin in dB and ")".
std::string SignalVerdict(double margin);
std::string SignalMarginText(double margin);

// Draws the graph of the link between the units in the net into the picture.
// Nothing happens without a computed link (the third details line empty) or
// without a net; a link whose budget is not known (gLinkBudget) gets no graph
// and no verdict, only the reason. A failed propagation call is returned for
// the caller to show once.
PathLossResult DrawSignalBar(forms::PictureBox& picture, int16_t net, int16_t unitA, int16_t unitB);

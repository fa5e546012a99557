// Merging geo-referenced pictures into a picture by geographic position:
// every picture file of a folder whose geo-reference overlaps the target,
// or one picture into another. The target's clean picture is copied into a
// pixel array, each source is resampled into it (ResampleArray) between the
// target's four corners located in the source, and the array is written back.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "picture/target.h"
#include "render/pixelops.h"

namespace render {

// The captions the results are offered under; the second is not translated.
inline constexpr const char* kMergeFolderTitleText = "Samengevoegde afbeelding";
inline constexpr const char* kMergeIntoTitleText = "merged picture";

// The geo-reference companion of a picture file: its picture type (0 when it
// has none, or one whose corners cannot be used), corners 1..4 in elements
// 0..3 (untouched for 0).
int16_t ReadGeoCompanion(const std::string& picturePath, std::array<float, 4>& lat, std::array<float, 4>& lon);

// Whether two corner sets overlap: a corner or the centre of either lies
// inside the other.
bool PicturesOverlap(const std::array<float, 4>& latA, const std::array<float, 4>& lonA,
                     const std::array<float, 4>& latB, const std::array<float, 4>& lonB);

// "Geen afbeelding met geo-referentie gevonden in <folder>/<filter>".
std::string NoMergePictureText(const std::string& folder, const std::string& filter);

struct MergeFolderInputs {
  std::string folder;               // gMergePath
  std::string filter = "*.png";     // gMergeFilter
  int16_t mode = kResampleReplace;  // 0 copy, 1 blend, 2 multiply, 3 bits
  float factor1 = 1, factor2 = 1;   // gMergeFactor1, gMergeFactor2 (the blend's opacity)
  bool whiteTransparent = true;     // gPngWhiteTrans
  // The status line while files are chosen and painted. Empty: SetStatus.
  std::function<void(const std::string&)> status;
};

// Paints every overlapping picture of the folder, in the order listed, as
// task 10 with nearest-pixel sampling; the target shows the array after each
// file. Offers the result under "Samengevoegde afbeelding". When no file of
// the folder overlaps with its companion, or none of them loads, nothing is
// painted or asked: Refused with NoMergePictureText. A stop keeps what was
// shown and asks nothing.
PixelOpOutcome MergePictures(const MergeFolderInputs& in, picture::PictureTarget& target);

struct MergeIntoInputs {
  int16_t mode = kResampleReplace;
  float factor1 = 1, factor2 = 1;  // applied with bilinear sampling
  bool nearestAndWhite = false;    // nearest-pixel sampling and white transparency
};

// Paints the source picture into the target as task 10 and offers the result
// under "merged picture". Failed when either picture cannot be read.
PixelOpOutcome MergeIntoPicture(picture::PictureTarget& source, picture::PictureTarget& target,
                                const MergeIntoInputs& in);

}  // namespace render

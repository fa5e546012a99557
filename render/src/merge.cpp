// Merging pictures by geographic position.
#include "render/merge.h"

#include <algorithm>

#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "picture/geofile.h"
#include "picture/georef.h"
#include "platform/paths.h"

namespace render {

namespace {

// Asks CornerLonLatToXY, with picture type 2 and a zero picture size, whether the position falls
// within the four corners; only the returned flag is used and the x and y it writes are thrown
// away.
bool Inside(const std::array<float, 4>& lat, const std::array<float, 4>& lon, float latitude, float longitude) {
  float x = 0, y = 0;
  return picture::CornerLonLatToXY(lat, lon, 2, 0, 0, latitude, longitude, x, y);
}

// The plain average of the four corner values, taken as the picture's centre.
float Mean(const std::array<float, 4>& a) { return (a[0] + a[1] + a[2] + a[3]) / 4; }

// Whether a corner or the centre of B lies inside A.
bool AnyInside(const std::array<float, 4>& latA, const std::array<float, 4>& lonA,
               const std::array<float, 4>& latB, const std::array<float, 4>& lonB) {
  // The corners are tried first; the centre then catches a picture B that reaches into A although
  // none of B's corners lies inside A.
  for (int k = 0; k < 4; ++k)
    if (Inside(latA, lonA, latB[k], lonB[k])) return true;
  return Inside(latA, lonA, Mean(latB), Mean(lonB));
}

// The four x and y values are the positions in src of dst's four corners, and the whole of dst is
// filled from the area they enclose.
void Resample(PixelArray& dst, const PixelArray& src, const float (&x)[4], const float (&y)[4], int16_t mode,
              float f1, float f2, bool nearest, bool white) {
  ResampleArray(dst, 0, 0, dst.Width(), dst.Height(), src, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], mode,
                f1, f2, false, nearest, white);
}

}  // namespace

// Returns 0 when the geo-reference cannot be read, leaving lat and lon as they were; otherwise
// returns the picture type the record holds.
int16_t ReadGeoCompanion(const std::string& picturePath, std::array<float, 4>& lat, std::array<float, 4>& lon) {
  const picture::GeoReferenceRead r = picture::ReadGeoReference(picturePath);
  if (r.status != picture::GeoReferenceStatus::Read) return 0;
  lat = r.record.geo.lat;
  lon = r.record.geo.lon;
  return r.record.geo.Pictype;
}

// Both directions are needed: when A lies wholly within B, no corner or centre of B is inside A,
// but A's corners are inside B.
bool PicturesOverlap(const std::array<float, 4>& latA, const std::array<float, 4>& lonA,
                     const std::array<float, 4>& latB, const std::array<float, 4>& lonB) {
  return AnyInside(latA, lonA, latB, lonB) || AnyInside(latB, lonB, latA, lonA);
}

std::string NoMergePictureText(const std::string& folder, const std::string& filter) {
  return Translate("Geen afbeelding met geo-referentie gevonden in ") + folder + "/" + filter;
}

// Works in two passes inside one task frame: first the folder is listed and the georeferenced
// pictures that overlap the target are kept, then each kept picture is resampled onto the target's
// pixels and written back.
PixelOpOutcome MergePictures(const MergeFolderInputs& in, picture::PictureTarget& target) {
  std::string shown;
  // The last text shown is kept in shown so that the painting pass can start its own lines from it
  // when the caller supplies a status hook.
  auto status = [&](const std::string& text) {
    shown = text;
    if (in.status)
      in.status(text);
    else
      SetStatus(text);
  };
  return InTaskFrame(kTaskMergePictures, "picture merge", [&] {
    PixelOpOutcome out;
    PixelArray px;
    if (!target.ReadPixels(px)) return out;
    const picture::PicGeo tg = target.Geo();
    const std::vector<std::string> names = paths::MatchFiles(in.folder, in.filter);
    gProgressMax = static_cast<float>(names.size());
    std::vector<std::string> chosen;
    // gBusy falls to 0 when the user stops the task during DoEvents, which ends the listing early.
    for (size_t k = 0; k < names.size() && gBusy > 0; ++k) {
      SetProgress(static_cast<float>(k + 1));
      DoEvents();
      const std::string path = in.folder + "/" + names[k];
      std::array<float, 4> lat{}, lon{};
      const int16_t type = ReadGeoCompanion(path, lat, lon);
      if ((type == 1 || type == 2) && PicturesOverlap(tg.lat, tg.lon, lat, lon)) {
        chosen.push_back(path);
        status(std::to_string(chosen.size()) + "/" + std::to_string(names.size()) + " - " + path);
      }
    }
    if (gBusy == 0) {
      out.status = PixelOpStatus::Stopped;
      return out;
    }
    if (chosen.empty()) {
      out.status = PixelOpStatus::Refused;
      out.message = NoMergePictureText(in.folder, in.filter);
      return out;
    }
    // The painting is a task of its own within the listing's frame, counted
    // in the target's rows.
    BeginTask(kTaskMergePictures);
    gProgressMax = static_cast<float>(px.Height());
    // With a caller's hook the head is the last listed text; otherwise it is the global status
    // text.
    const std::string head = in.status ? shown : gStatusText;
    size_t painted = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
      PixelArray src;
      // A picture that cannot be loaded is passed over and is not counted as painted.
      if (!LoadImageFile(chosen[i], src)) continue;
      ++painted;
      SetProgress(2);
      status(head + " " + std::to_string(i + 1) + "/" + std::to_string(chosen.size()));
      std::array<float, 4> lat{}, lon{};
      const int16_t type = ReadGeoCompanion(chosen[i], lat, lon);
      float x[4], y[4];
      // Each target corner is mapped into the source picture's pixels, so the four points mark the
      // source area that covers the target.
      for (int k = 0; k < 4; ++k) {
        picture::CornerLonLatToXY(lat, lon, type, src.Width(), src.Height(), tg.lat[k], tg.lon[k], x[k], y[k]);
      }
      Resample(px, src, x, y, in.mode, in.factor1, in.factor2, true, in.whiteTransparent);
      // On a stop the picture just resampled is not written back; pictures painted before it have
      // already been written.
      if (gBusy < 1) break;
      SetProgress(gProgressMax);
      target.WritePixels(px);
      target.ShowDrawing();
    }
    // When every chosen picture failed to load, the outcome is the same refusal as an empty
    // listing.
    if (gBusy > 0 && painted == 0) {
      out.status = PixelOpStatus::Refused;
      out.message = NoMergePictureText(in.folder, in.filter);
    } else if (gBusy > 0) {
      out.status = PixelOpStatus::Drawn;
      out.output = target.ChooseOutput(Translate(kMergeFolderTitleText));
    } else {
      out.status = PixelOpStatus::Stopped;
    }
    return out;
  });
}

// Maps the target's corners into the source picture using the source's geo-reference and size,
// then resamples the source into the target's pixels.
PixelOpOutcome MergeIntoPicture(picture::PictureTarget& source, picture::PictureTarget& target,
                                const MergeIntoInputs& in) {
  return InTaskFrame(kTaskMergePictures, "picture merge", [&] {
    PixelOpOutcome out;
    SetProgress(2);
    DoEvents();
    const picture::PicGeo sg = source.Geo(), tg = target.Geo();
    int32_t sw = 0, sh = 0;
    source.PicSize(sw, sh);
    float x[4], y[4];
    for (int k = 0; k < 4; ++k) picture::LonLatToPicXY(sg, sw, sh, tg.lon[k], tg.lat[k], x[k], y[k]);
    PixelArray src, px;
    // If either set of pixels cannot be read, the outcome is returned with its default status.
    if (source.ReadPixels(src) && target.ReadPixels(px)) {
      gProgressMax = static_cast<float>(px.Height());
      // One setting turns on both nearest-pixel sampling and white-as-transparent.
      Resample(px, src, x, y, in.mode, in.factor1, in.factor2, in.nearestAndWhite, in.nearestAndWhite);
      if (gBusy > 0) {
        SetProgress(gProgressMax);
        target.WritePixels(px);
        target.ShowDrawing();
        out.status = PixelOpStatus::Drawn;
        out.output = target.ChooseOutput(kMergeIntoTitleText);
      } else {
        out.status = PixelOpStatus::Stopped;
      }
    }
    return out;
  });
}

}  // namespace render

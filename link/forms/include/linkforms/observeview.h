// The observation views of the radio link: the terrain between the two units
// as seen from unit A, drawn by the 3-D views of the imagery windows, and the
// flights along the link. The radio link window's "&Observeer" menu reaches
// them only through these seams; an item whose member is empty stays
// disabled, and a call of it does nothing beyond the link window's own steps.
#pragma once
#include <cstdint>
#include <functional>

namespace forms {
class Form;
class PictureBox;
}  // namespace forms

struct ObservationSeams {
  // Draws the view from the observer toward the target with the view angle in
  // degrees. picture is the box to draw into, or nullptr when gPicBuilding is
  // set and a new picture window is to be made; stereo -1 draws a stereo
  // pair, 0 the colour view; flight 0 draws one view.
  std::function<void(forms::PictureBox* picture, int16_t net, int16_t observer, int16_t target, float angle,
                     int16_t stereo, int16_t flight)>
      drawObservationView;
  // Renders the frames of a flight from the observer toward the target into
  // the animation window (stereo -1 or 0).
  std::function<void(float angle, int16_t observer, int16_t target, int16_t net, int16_t stereo)>
      startObservationView;
  // Closes the animation window (after a flight was rendered).
  std::function<void()> unloadAnimation;
  // Plays the frames of the last flight at the rate in frames per second.
  std::function<void(double rate)> playFlight;
  // Shows the options of the views and flights modally, owned by the window.
  std::function<void(forms::Form& owner)> showOptions;
};
ObservationSeams SetObservationSeams(ObservationSeams seams);
const ObservationSeams& CurrentObservationSeams();

// The observation views on the windows: one view into a picture box (the
// radio link window's own picture, or a new picture window), the flight
// rendered into the animation window, and the playback of its frames. These
// are the entry points of the radio link window's "&Observeer" menu and of
// the main window's "Vlucht"; InstallObservationViews hands them to the radio
// link window (ObservationSeams of linkforms/observeview.h).
#pragma once
#include <cstdint>

namespace forms {
class PictureBox;
}

// Draws the view from the observer unit toward the target unit, or with
// flight above 0 records a flight, into picture. With gPicBuilding set (and
// picture nullptr) a new picture window "Zicht<n>" is made for it. Nothing is
// drawn, and nothing is said, for the same unit, a unit off the map picture or
// no map picture. stereo is an Int16 Boolean (-1 a red/cyan pair).
void DrawObservationView(forms::PictureBox* picture, int16_t net, int16_t observer, int16_t target,
                         float angle__deg, int16_t stereo, int16_t flight);
// Renders a flight into the animation window, which stays open afterwards.
void StartObservationView(float angle__deg, int16_t observer, int16_t target, int16_t net, int16_t stereo);
// Plays the frames of the last flight in the animation window at the rate in
// frames per second (0.1 to 10), until the window is closed or a key is
// pressed; at the first missing frame it pauses.
void PlayFlight(double rate);
// Closes the animation window.
void UnloadAnimation();

// Installs the views into the radio link window's menu and the questions of
// the flights (the overwrite question, the frame in the animation caption).
// The new windows of the views are numbered from "Zicht1" again.
void InstallObservationViews();

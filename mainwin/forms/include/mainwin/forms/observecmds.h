// The observation views and flights: the radio link window's "&Observeer"
// items and the main window's "Vlucht", which plays the last flight.
#pragma once

// Installs them once at start-up (part of WireSubsystems).
void WireObservationViews();

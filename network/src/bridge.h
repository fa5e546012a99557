// What the network operations take from the foundation (settings globals,
// text layer, helpers, message boxes) and a few private helpers.
#pragma once
#include <string>
#include <string_view>

#include "core/globals.h"
#include "core/grids.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/startup_settings.h"
#include "core/text.h"
#include "core/ui.h"

namespace netdetail {

// AddRecentFile(gNetFile): the recent-file list takes the network path, which
// is lower-cased and trimmed in place.
void AddNetToRecentFiles();

}  // namespace netdetail
using netdetail::AddNetToRecentFiles;

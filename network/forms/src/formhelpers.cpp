/*
 * Collects the loaded picture windows, leaving out the one whose caption equals the world map
 * title, and checks whether a form pointer still names a loaded form.
 */
#include "formhelpers.h"

#include <algorithm>

#include "core/forms/wintext.h"
#include "core/globals.h"
#include "forms/form.h"

namespace netforms {

std::vector<forms::Form*> OpenPictureWindows() {
  std::vector<forms::Form*> pics;
  for (forms::Form* f : forms::Forms()) {
    if (!f || !f->IsLoaded() || f->Name() != "frmPic") continue;
    if (GetCaptionU(f) == gWorldMapTitle) continue;
    pics.push_back(f);
  }
  return pics;
}

bool FormAlive(const forms::Form* form) {
  const auto& all = forms::Forms();
  // The pointer is looked up in the form list before IsLoaded is called, so a form no longer
  // listed is never touched.
  return form && std::find(all.begin(), all.end(), form) != all.end() && form->IsLoaded();
}

}  // namespace netforms

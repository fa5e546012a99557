// What the map overlays (rings, grids) share: the long-task frame that ends
// on every path, the stop test after each line, and the small interface font.
#pragma once
#include <string>

#include "core/helpers.h"
#include "core/task.h"
#include "draw/canvas.h"

namespace render::overlay {

// Begins a long task and ends it when leaving the scope, also after a
// failure.
class TaskFrame {
 public:
  explicit TaskFrame(int16_t code) { BeginTask(code); }
  ~TaskFrame() { EndTask(); }
  TaskFrame(const TaskFrame&) = delete;
  TaskFrame& operator=(const TaskFrame&) = delete;
};

// Lets pending events run; True when the user stopped the task.
inline bool StopRequested() {
  DoEvents();
  return gBusy == 0;
}

// The small interface font, plain, on a canvas.
inline void SetSmallFont(forms::Canvas& c, const std::string& name, double size, int32_t charset) {
  forms::Font f = c.DrawFont();
  if (!name.empty()) f.Name = name;
  if (size > 0) f.Size = size;
  f.Bold = false;
  f.Italic = false;
  f.Charset = charset;
  c.SetDrawFont(f);
}

}  // namespace render::overlay

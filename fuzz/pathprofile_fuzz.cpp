// The path viewer's reader of path-profile files on arbitrary bytes: the
// stage stays within its range, the points stay in the profile, and the
// values of the drawing and the path reversal run on whatever was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pathview/drawing.h"
#include "pathview/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pathview::ViewerProfile p;
  const pathview::LoadResult r =
      pathview::ReadPathText(std::string_view(reinterpret_cast<const char*>(data), size), p);
  if (r.stage < 0 || r.stage > pathview::kMaxPoints + 1) std::abort();
  if (r.failed == (r.stage == pathview::kMaxPoints + 1)) std::abort();
  const int n = pathview::PointCount(p);
  if (n < 1 || n > pathview::kMaxPoints) std::abort();
  if (static_cast<int>(p.dist.size()) != pathview::kMaxPoints + 1) std::abort();
  const pathview::ProfileLayout l = pathview::ComputeLayout(p, pathview::ViewOptions{}, 600, 400);
  if (l.Drawn() && l.n != n) std::abort();
  const int at = pathview::CursorPointAt(p, l.minClearanceDist);
  if (at < 1 || at > pathview::kMaxPoints) std::abort();
  const auto names = p.names;
  pathview::SwapPathEnds(p);
  pathview::SwapPathEnds(p);
  if (p.names != names) std::abort();
  return 0;
}

/* A stand-in for the calculation library: records the tile-reader calls in
   the file named by KSV_FAKE_CALC_LOG and computes plain map statistics. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "ksvcalc32/ksvcalc32.h"

/* Each call opens the file, appends one line and closes it again, so lines pile up across calls;
   with the variable unset or the file not opened, the line is dropped silently. */
static void LogLine(const char* line) {
  const char* path = getenv("KSV_FAKE_CALC_LOG");
  if (!path) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fputs(line, f);
  fclose(f);
}

/* Asked with 0, it answers KSVCALC_VERSION; any other value gets 1. */
int32_t callback(intptr_t value) { return value == 0 ? KSVCALC_VERSION : 1; }

int32_t gettopo30(KsvGrid16* grid, const char* tilePath, double colOffset, double rowOffset,
                  double cellWidth, double cellHeight, uint8_t southern) {
  char line[2048];
  /* Fields are pipe-separated: offsets rounded to whole numbers, cell sizes to six decimals, then
     the grid's shape as nx x ny. */
  snprintf(line, sizeof line, "gettopo30|%s|%.0f|%.0f|%.6f|%.6f|%d|%dx%d\n", tilePath, colOffset,
           rowOffset, cellWidth, cellHeight, southern, grid->nx, grid->ny);
  LogLine(line);
  return 1;
}

int32_t getdted(KsvGrid16* grid, const char* cellPath, int32_t compactForm, int32_t colOffset,
                int32_t rowOffset, float xScale, float yScale) {
  char line[2048];
  snprintf(line, sizeof line, "getdted|%s|%d|%d|%d|%.6f|%.6f|%dx%d\n", cellPath, compactForm,
           colOffset, rowOffset, xScale, yScale, grid->nx, grid->ny);
  LogLine(line);
  return 1;
}

/* hmin and hmax are not reset here, so they only widen from the values the caller left in map. */
int32_t getmapstat(KsvMapRecord* map, const KsvGrid16* grid, int16_t noData) {
  double sum = 0;
  long count = 0;
  for (long i = 0; i < (long)grid->nx * grid->ny; ++i) {
    int16_t v = grid->data[i];
    if (v == noData) continue;
    if (v < map->hmin) map->hmin = v;
    if (v > map->hmax) map->hmax = v;
    sum += v;
    ++count;
  }
  /* For data {5, noData, 7}, hmoy becomes 6; if every node is noData, hmoy keeps its old value. */
  if (count > 0) map->hmoy = (float)(sum / count);
  return 1;
}

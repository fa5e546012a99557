/*
 * Empties a list control, then adds every antenna pattern file name that AntennaFileNames gives.
 */
#include "linkforms/antennalist.h"

#include "link/antenna.h"

void FillAntennaList(forms::ListControl& list) {
  list.Clear();
  for (const std::string& name : AntennaFileNames()) list.AddItem(name);
}

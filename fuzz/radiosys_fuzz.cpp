// The radio-systems library file on arbitrary bytes: every name it lists is
// found; an entry added is listed last and found with its fields, and takes
// nothing from the entries before it; an entry removed is gone and the
// others stay in their order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "network/radiosys.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = (fuzz::PrivateStores(), fuzz::ScratchDir() + "Radiosys.dat");
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const std::vector<std::string> names = ListRadioSystems(path);
  for (const std::string& n : names)
    if (!FindRadioSystem(path, n) || FindRadioSystem(path, n)->name != n) std::abort();

  // An entry whose name is in no group yet (the fields hold what a typed
  // field may: blanks, TAB, line breaks).
  RadioSysEntry e{"Fuzz \xC3\xA9 system", " 5 ", "0,5", "1\t2", "2.15", "dipole.ant", "10", "0.1"};
  bool taken = false;
  for (const std::string& n : names) taken = taken || cp::EqualsNoCase(n, e.name);
  std::string existing;
  const RadioSysResult added = AddRadioSystem(path, e, &existing);
  if (taken) {
    if (added != RadioSysResult::Duplicate || !cp::EqualsNoCase(existing, e.name)) std::abort();
  } else {
    if (added != RadioSysResult::Done) std::abort();
    std::vector<std::string> after = ListRadioSystems(path);
    if (after.empty() || after.back() != e.name) std::abort();
    after.pop_back();
    if (after.size() < names.size() || !std::equal(names.begin(), names.end(), after.begin())) std::abort();
    const auto found = FindRadioSystem(path, e.name);
    if (!found || found->power != "5" || found->lineLoss != "1 2" || found->antenna != "dipole.ant" ||
        found->extraLoss != "0.1" || found->height != "10")
      std::abort();
  }

  // Removing the first name keeps every other group in its order.
  const std::vector<std::string> now = ListRadioSystems(path);
  if (now.empty()) return 0;
  const std::string gone = now.front();
  if (RemoveRadioSystem(path, gone) != RadioSysResult::Done) std::abort();
  std::vector<std::string> kept;
  for (const std::string& n : now)
    if (!cp::EqualsNoCase(n, gone)) kept.push_back(n);
  if (ListRadioSystems(path) != kept) std::abort();
  return 0;
}

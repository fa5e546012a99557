// The language tables of a multi-language build on arbitrary bytes: read from
// the scrambled cache "language.bin" alone, and from "languages_utf8.txt"
// with the cache rebuilt from it (the rebuild question answered yes). The
// language in use is one the table counts, and every entry translates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/text.h"
#include "core/ui.h"
#include "fuzz_support.h"

namespace {

int ended = 0;

void Load(int16_t index) {
  textlayer::ResetTextLayer();
  gCodePageConstant = "codepage=mul";
  gLanguageIndex = index;
  ended = 0;
  LoadLanguage();
  if (ended > 1) std::abort();
  if (ended == 1) return;  // "No Language file!": the program would end here
  if (gLanguageTexts.empty() || gLanguageIndex < 0) std::abort();
  for (size_t n = 0; n < gLanguageTexts.size() && n < 64; ++n) Translate("H_X" + std::to_string(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string prog = [] {
    const std::string dir = fuzz::PrivateStores();
    UiSeams ui;
    ui.msgBox = [](const std::string&, int style, const std::string&) {
      return (style & 7) == vbYesNo ? static_cast<int>(vbYes) : static_cast<int>(vbOK);
    };
    SetUiSeams(ui);
    textlayer::TextLayerSeams t;
    t.endProgram = [] { ++ended; };
    textlayer::SetTextLayerSeams(t);
    return dir;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int16_t index = size > 0 ? static_cast<int16_t>(data[0] % 5) : 1;
  std::error_code ec;

  std::filesystem::remove(prog + "languages_utf8.txt", ec);
  fuzz::WriteFile(prog + "language.bin", textlayer::Scramble(bytes));
  Load(index);

  std::filesystem::remove(prog + "language.bin", ec);
  fuzz::WriteFile(prog + "languages_utf8.txt", bytes);
  Load(index);
  textlayer::ResetTextLayer();
  return 0;
}

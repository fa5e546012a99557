// What the colour editor was opened with by a coverage dialog: the probe
// waits for the modal editor, notes its caption, owner and colour mode, and
// closes it with "Annuleren".
#pragma once
#include <QTimer>
#include <cstdint>
#include <string>

#include "core/globals.h"
#include "forms/forms.h"
#include "render/forms/frmColors.h"
#include "render/palette.h"  // gColorMode

struct ColourEditorProbe {
  std::string caption;
  forms::Form* owner = nullptr;
  int16_t mode = -1;

  // Arms the probe for the next modal colour editor.
  void Arm() {
    QTimer::singleShot(0, [this] {
      auto* editor = static_cast<frmColors*>(forms::FindForm("frmColors"));
      if (!editor) return;
      caption = editor->Caption();
      owner = editor->Owner();
      mode = gColorMode;
      editor->Command3.SetValue(true);
    });
  }
};

// Internal helpers shared by the layer's sources.
#pragma once
#include <QColor>
#include <cstdint>

class QEvent;
class QKeyEvent;

namespace forms {
class Form;
// An RGB Long (system colours resolved) as a QColor.
QColor ToQColor(int32_t colour);
// Qt mouse buttons as the toolkit's Button values (1 left, 2 right, 4 middle).
int MouseButtonOf(int qtButton);
int MouseButtonsOf(int qtButtons);
// The character code a key press gives to KeyPress (0: none).
int KeyAsciiOf(const QKeyEvent* e);
// A form's key preview sees each key once: the control with the focus shows
// it to the form first. A key that control leaves goes on to the widgets
// around it (a container control, the form's window), which must not show
// the form the same key again. Noted by the control that showed it;
// forgotten when the form's window has had it.
void NoteKeyPreviewed(const Form* form, const QEvent* e);
bool KeyPreviewed(const Form* form, const QEvent* e);
void ForgetKeyPreviewed();
}  // namespace forms

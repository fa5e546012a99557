// Internal helpers shared by the layer's sources.
#pragma once
#include <QColor>
#include <cstdint>

class QEvent;
class QObject;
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
// the form the same key again. Noted by the control that showed it, with the
// widget that had it (receiver); seen again by a widget around that one;
// forgotten when the form's window has had it or a control took it. Each key
// has its own note: a key delivered while another is being handled (its
// release, run by a handler's DoEvents) leaves the other's note alone.
void NoteKeyPreviewed(const Form* form, const QEvent* e, QObject* receiver);
bool KeyPreviewed(const Form* form, const QEvent* e, const QObject* receiver);
void ForgetKeyPreviewed(const QEvent* e);
}  // namespace forms

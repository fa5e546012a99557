/*
 * Moves a form, when it first opens, to the position windowplace::FirstPosition computes from the
 * main window's child-area corner, the form's size and the screen size. Nothing moves when there
 * is no main window, when it is not visible, or when the form is the main window itself.
 */
#include "core/forms/windowplace.h"

#include "core/windowplace.h"
#include "forms/form.h"

void PlaceAtFirstOpening(forms::Form& form) {
  forms::MDIForm* main = forms::MDIForm::Instance();
  if (!main || !main->Visible() || &form == main) return;
  const windowplace::Position p =
      windowplace::FirstPosition(main->ChildAreaLeft(), main->ChildAreaTop(), form.Width(), form.Height(),
                                 forms::Screen::Width(), forms::Screen::Height());
  form.Move(p.left, p.top);
}

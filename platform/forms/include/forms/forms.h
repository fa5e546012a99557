// The whole forms layer in one include.
#pragma once
#include "draw/scale.h"
#include "draw/surface.h"
#include "forms/clipboard.h"
#include "forms/constants.h"
#include "forms/control.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "forms/msgbox.h"
#include "forms/picturebox.h"
#include "forms/printer.h"

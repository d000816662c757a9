// The native controls of a dialog template, one Qt widget per control kind (custom controls are
// made by the dialog from their window class), and the text and check state that the dialog
// reads and writes on them whatever their kind.
#pragma once

#include "platform/dialog_template.h"
#include "platform/win_types.h"

#include <functional>
#include <string>
#include <string_view>

class QFont;
class QWidget;

// Makes the widget of a template control inside parent at its pixel rectangle. `command` is
// what a click sends: buttons and check boxes always, bitmaps with SS_NOTIFY.
QWidget* CreateControlWidget(const ControlTemplate& control, const Rect& pixels, QWidget* parent,
    std::function<void()> command);

// A control's text: an edit's contents, a button's or a static's caption.
std::string ControlText(const QWidget* control);
void SetControlText(QWidget* control, std::string_view text);

// A progress bar's position within 0 … range; nothing for any other control.
void SetControlProgress(QWidget* control, int position, int range);

// A check box's state: 0 unchecked, 1 checked; 0 for any other control.
int ControlCheck(const QWidget* control);
void SetControlCheck(QWidget* control, int state);

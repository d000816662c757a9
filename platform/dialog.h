// Dialog: the stand-in for the framework's dialog class. A dialog is built from a template in
// dialog units; its controls are created in template order and addressed by id. It exchanges
// texts between controls and members (DoDataExchange), routes commands — button clicks, the
// Enter and Esc keys, accelerators, menu items — through a command table, and runs modally
// (DoModal, ended by EndDialog) or modelessly (Create, ended by DestroyWindow).
#pragma once

#include "platform/dialog_template.h"
#include "platform/dialog_units.h"
#include "platform/window.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Dialog;
class ListView;

// One direction of a data exchange: from the controls into the members (save) or back.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) { }
    Dialog& TheDialog() const { return dialog_; }
    bool Saving() const { return save_; }

private:
    Dialog& dialog_;
    bool save_;
};

// An edit control's text and a string member.
void DDX_Text(DataExchange& exchange, int controlId, std::string& value);
// A window object of the dialog's own takes over the custom control's window (subclassing), the
// first time only; from then on the control's messages go to it.
void DDX_Control(DataExchange& exchange, int controlId, Window& control);

class Dialog : public Window {
public:
    explicit Dialog(DialogTemplate dialogTemplate, Window* parent = nullptr);
    ~Dialog() override;

    // Creates the window and its controls, initialises it (OnInitDialog) and shows it; returns
    // the result EndDialog gave, or -1 when the window could not be created (a custom control of
    // an unknown class).
    int DoModal();
    // The modeless form: creates, initialises and shows the window and returns at once.
    bool Create();
    // Ends a modal run with the result; a modeless dialog is hidden.
    void EndDialog(int result);
    // Closes the window for good; the object stays and can be created again.
    void DestroyWindow();
    // The result EndDialog set; 0 before.
    int Result() const { return result_; }

    // The user cannot make the client area smaller than this (the minimum tracking size).
    void SetMinimumClientSize(Size size);

    // Paints what is invalid now, for a window shown just before work that keeps the user
    // interface thread busy.
    void UpdateWindow();

    // Data exchange between controls and members; false when there is no window.
    bool UpdateData(bool saveAndValidate = true);

    // Sends a command as a click on control `id`, Enter (IDOK) or Esc (IDCANCEL) would.
    void SendCommand(int id);
    // A key sequence in Qt's portable text form ("Ctrl+O", "Alt+Left", "F1") that sends a
    // command. When a control has the command's id, the keys do nothing while that control is
    // disabled or hidden, as its click could not happen then.
    void AddAccelerator(std::string_view keys, int commandId);
    // Adds an item to the window's menu, for as long as the window lives; choosing it calls
    // OnSysCommand(id). Desktops give no program a say in their window menu, so the item shows
    // in the window's context menu.
    void AppendSystemMenuItem(unsigned id, std::string_view text);
    // Greys a menu item out (or back in); a greyed item cannot be chosen.
    void EnableSystemMenuItem(unsigned id, bool enable);
    bool IsSystemMenuItemEnabled(unsigned id) const;
    // Accepts files dropped onto the window (OnDropFiles, with the MK_ flags held at the drop).
    void DragAcceptFiles(bool accept);
    // The window's big and small icon from an icon resource.
    void SetIcon(int iconResourceId);

    // The window's title (SetWindowText on the dialog), which is also its accessible name.
    void SetCaption(std::string_view text);

    // Controls by id.
    bool HasItem(int id) const;
    std::string ItemText(int id) const;
    void SetItemText(int id, std::string_view text);
    bool IsItemEnabled(int id) const;
    void EnableItem(int id, bool enable);
    // Whether the control is shown when its window is (its visible style), not whether it is on
    // screen now.
    bool IsItemVisible(int id) const;
    void ShowItem(int id, bool show);
    // A progress bar's position within 0 … range; a range of 0 shows work of unknown length.
    void SetItemProgress(int id, int position, int range);
    int IsButtonChecked(int id) const;
    void CheckButton(int id, int state);
    // The control's rectangle in the dialog's client coordinates; empty for no control.
    Rect ItemRect(int id) const;
    void MoveItem(int id, const Rect& rect, bool repaint);
    // The list view of a list view control; null for any other id.
    ListView* ListViewItem(int id) const;
    // The window object of a custom control; null for any other id.
    Window* CustomItem(int id) const;
    // The native widget of a control, for the platform's own use and for tests.
    QWidget* ItemWidget(int id) const;

    const DialogTemplate& Template() const { return template_; }
    // The base units of the dialog's font; zero before the window is created.
    BaseUnits DialogBaseUnits() const { return baseUnits_; }

    // Handlers, in the framework's slot order.
    virtual void DoDataExchange(DataExchange& exchange);
    // Exchanges data to the controls; the result says whether the framework sets the focus.
    virtual bool OnInitDialog();
    // Enter: exchanges data from the controls and ends with IDOK.
    virtual void OnOK();
    // Esc: ends with IDCANCEL.
    virtual void OnCancel();
    // The close request (the window's close button, Alt+F4): OnCancel.
    virtual void OnClose();
    virtual void OnSysCommand(unsigned id);
    virtual void OnDropFiles(const std::vector<std::string>& paths, unsigned keyFlags);

protected:
    // The command table: what a command id runs. Filled by the derived dialog's constructor.
    void MapCommand(int id, std::function<void()> handler);

private:
    struct Native;
    bool CreateWindowAndControls();
    QWidget* Item(int id) const;

    DialogTemplate template_;
    Window* parentWindow_;
    std::unique_ptr<Native> native_;
    std::map<int, std::function<void()>> commands_;
    BaseUnits baseUnits_;
    int result_ = 0;
};

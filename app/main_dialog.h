// CMainDialog: the viewer's main window. It hosts the key grid, the product and limit lists, the
// licence and support panes and the key path field; it shows keys (ShowKeyFile, around the shared
// presentation operation), steps through the key's folder, copies the key to the floppy, prints
// the registration card and makes the customer rows editable. Its controls follow the window's
// size through CAnchorLayout.
#pragma once

#include "app/anchor_layout.h"
#include "app/command_states.h"
#include "app/folder_list.h"
#include "platform/dialog.h"
#include "present/key_view.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCompareDialog;
class COverviewWindow;

// The main window's template: 532 × 356 dialog units, caption "ZN Clavora", its controls in tab
// order with their anchors.
using MainControl = AnchoredControl;
DialogTemplate MainDialogTemplate();
const std::vector<MainControl>& MainDialogControls();

class CMainDialog : public Dialog {
public:
    // The key path given on the command line is shown at the end of the initialisation.
    explicit CMainDialog(std::string commandLinePath = {});
    ~CMainDialog() override;

    // Shows the key file at path: the temporary copy, the presentation into the grid, lists and
    // panes, the button rules, and string 107 with the precise cause as details when no
    // container accepts the file. Nothing happens when no file is at path.
    void ShowKeyFile(const std::string& path);
    // Rebuilds the folder list around path; Next and Previous follow whether it can step.
    void BuildFolderList(const std::string& path);
    // A key named from outside the window — command line, second start, a dropped file — is
    // shown and the folder list built around it.
    void OpenKeyFile(const std::string& path);
    // Shows what can still be read of the damaged key file at path, unverified: the warning line
    // with the damage above the grid, the values in grey, and no card or copy of it.
    void ShowSalvagedKey(const std::string& path);

    // Commands.
    void OnOpen();
    void OnNext();
    void OnPrevious();
    void OnRefresh();
    void CopyToFloppy();
    void OnPrint();
    void PrintCard();
    void OnEnable();
    void OnAbout();
    // Compares the key on screen with another key file, asked for with the Open command's
    // dialog; nothing without a key on screen.
    void OnCompare();
    // Compares the key on screen with the key file at path in the compare window, both read as
    // this window reads keys; a file that cannot be shown is reported as ShowKeyFile reports it.
    void CompareWith(const std::string& path);
    // Whether a verified key is on screen (the last ShowKeyFile showed one), which comparing
    // needs.
    bool KeyOnScreen() const { return shownKey_ == ShownKey::Checked; }
    // The compare window; null until the first comparison.
    CCompareDialog* CompareWindow() const { return compare_.get(); }
    // The folder overview of the shown key's folder; without a key, of a folder the user picks.
    void OnOverview();
    // The folder overview of a folder, in the one overview window.
    void OpenOverview(const std::string& folder);
    COverviewWindow* Overview() const { return overview_.get(); }

    bool CardTemplatePresent() const { return cardTemplatePresent_; }
    const std::string& CardTemplatePath() const { return cardTemplatePath_; }
    const KeyView& View() const { return view_; }
    CGridCtrl& Grid() { return view_.grid; }
    const FolderList& Folders() const { return folders_; }
    const CAnchorLayout& Layout() const { return layout_; }

    void DoDataExchange(DataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnSize(int width, int height) override;
    void OnSysCommand(unsigned id) override;
    // A drop opens the key; with Ctrl held it compares the key on screen with it.
    void OnDropFiles(const std::vector<std::string>& paths, unsigned keyFlags) override;

private:
    // Presents the key at path into the view with the card template as it is now.
    PresentResult Present(const std::string& path, KeyReading reading);
    // The refusal box; true when the user asked for the readable part of a damaged file.
    bool ShowRefusal(const PresentResult& result);
    void FillLists();
    // The facts the commands' states follow, as the window is now.
    MainWindowFacts Facts() const;
    // Shows and enables every button and menu item as the facts call for (CommandStatesFor),
    // with the damage warning line above the grid; every handler that changed a fact calls it.
    void UpdateCommandStates();
    // What is on screen changed to `shown`: the explicit step that unticks "copy after print"
    // for a key on the floppy, then the commands' states.
    void SetShownKey(ShownKey shown);
    // The temporary copy of the key just opened: made (0), or the errno value of its failure.
    void NoteKeyCopy(int error);
    // Why Refresh and the floppy copy cannot use the temporary copy (which file, and the
    // system's reason); empty when they can.
    std::string KeyCopyProblem() const;
    // The Open command's file dialog, starting in the floppy folder when asked; the chosen path.
    std::optional<std::string> AskForKeyFile(bool startOnFloppy);

    KeyView view_;
    FolderList folders_;
    CAnchorLayout layout_;
    std::string commandLinePath_;
    std::string cardTemplatePath_;
    bool cardTemplatePresent_ = false;
    int rememberSeller_ = 0;
    int keyCopyError_ = 0;
    ShownKey shownKey_ = ShownKey::None;
    std::unique_ptr<CCompareDialog> compare_;
    std::unique_ptr<COverviewWindow> overview_;
};

// The main window: construction, initialisation, data exchange, closing and the resize layout.
#include "app/main_dialog.h"

#include "app/about_dialog.h"
#include "app/compare_dialog.h"
#include "app/overview_window.h"
#include "app/placement.h"
#include "app/resource_ids.h"
#include "platform/app_paths.h"
#include "platform/list_view.h"
#include "platform/message_box.h"
#include "platform/window_placement.h"
#include "present/card_template.h"
#include "present/key_grid.h"
#include "present/string_table.h"

#include <algorithm>
#include <filesystem>

namespace {

// The card template the window uses: the one found, else where it would be put beside the
// executable.
std::string CardTemplateLocation()
{
    if (std::optional<std::string> found = FindCardTemplate())
        return *found;
    return CardTemplateCandidates().front();
}

int ReadRememberSeller(const std::string& path)
{
    std::optional<Profile> cardTemplate = LoadCardTemplate(path);
    return cardTemplate ? RememberSeller(*cardTemplate) : 0;
}

void SetUpList(ListView* list, const ListColumn (&columns)[3])
{
    if (!list)
        return;
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int column = 0; column < 3; ++column)
        list->InsertColumn(column, columns[column].title, LVCFMT_LEFT, columns[column].width);
}

}  // namespace

CMainDialog::CMainDialog(std::string commandLinePath)
    : Dialog(MainDialogTemplate()), commandLinePath_(std::move(commandLinePath)),
      cardTemplatePath_(CardTemplateLocation()),
      rememberSeller_(ReadRememberSeller(cardTemplatePath_))
{
    MapCommand(ID_FILE_OPEN, [this] { OnOpen(); });
    MapCommand(ID_APP_CLOSE, [this] { OnCancel(); });
    MapCommand(IDC_OPEN, [this] { OnOpen(); });
    MapCommand(IDC_NEXT, [this] { OnNext(); });
    MapCommand(IDC_PREVIOUS, [this] { OnPrevious(); });
    MapCommand(IDC_REFRESH, [this] { OnRefresh(); });
    MapCommand(IDC_COPY_TO_FLOPPY, [this] { CopyToFloppy(); });
    MapCommand(IDC_PRINT, [this] { OnPrint(); });
    MapCommand(IDC_ENABLE, [this] { OnEnable(); });
    MapCommand(IDC_LOGO, [this] { OnAbout(); });
    MapCommand(ID_COMPARE_KEYS, [this] { OnCompare(); });
    MapCommand(IDM_OVERVIEW, [this] { OnOverview(); });

    // The desktop's ways to the same commands; each does nothing while its button is disabled.
    AddAccelerator("Ctrl+O", ID_FILE_OPEN);
    AddAccelerator("F5", IDC_REFRESH);
    AddAccelerator("Alt+Left", IDC_PREVIOUS);
    AddAccelerator("Alt+Right", IDC_NEXT);
    AddAccelerator("Ctrl+P", IDC_PRINT);
    AddAccelerator("F1", IDC_LOGO);
    AddAccelerator("Ctrl+D", ID_COMPARE_KEYS);
    AddAccelerator("Ctrl+Shift+O", IDM_OVERVIEW);
    DragAcceptFiles(true);
}

// The compare window is complete here, where its owner ends.
CMainDialog::~CMainDialog() = default;

void CMainDialog::DoDataExchange(DataExchange& exchange)
{
    Dialog::DoDataExchange(exchange);
    BindToDialogItem(exchange, IDC_KEY_GRID, view_.grid);
    DDX_Text(exchange, IDC_LICENCE_INFO, view_.licenceInfo);
    DDX_Text(exchange, IDC_SUPPORT_INFO, view_.supportInfo);
    DDX_Text(exchange, IDC_KEY_PATH, view_.currentPath);
}

bool CMainDialog::OnInitDialog()
{
    Dialog::OnInitDialog();

    if (std::string_view about = LoadText(IDS_ABOUT_MENU); !about.empty())
        AppendSystemMenuItem(IDM_ABOUTBOX, about);
    AppendSystemMenuItem(IDM_COMPARE, LoadText(IDS_COMPARE_MENU));
    AppendSystemMenuItem(IDM_OVERVIEW, LoadText(IDS_OVERVIEW_MENU));

    SetIcon(IDR_MAINFRAME);

    std::optional<std::string> cardTemplate = FindCardTemplate();
    cardTemplatePresent_ = cardTemplate.has_value();
    if (cardTemplate)
        cardTemplatePath_ = *cardTemplate;
    view_.cardTemplatePresent = cardTemplatePresent_;

    // The user's choice starts ticked wherever there is a card to print.
    CheckButton(IDC_COPY_AFTER_PRINT, cardTemplatePresent_ ? 1 : 0);

    SetUpList(ListViewItem(IDC_PRODUCTS), PRODUCT_LIST_COLUMNS);
    SetUpList(ListViewItem(IDC_LIMITS), LIMIT_LIST_COLUMNS);

    // The framework's standard message when memory runs out.
    if (!SetUpKeyGrid(view_.grid, cardTemplatePresent_, rememberSeller_))
        ShowMessageBox(
            this, LoadText(IDS_OUT_OF_MEMORY), LoadText(IDS_APP_TITLE), MB_OK | MB_ICONERROR);

    layout_.AddControls(*this, MainDialogControls());

    UpdateCommandStates();
    SetMinimumClientSize(layout_.SmallestClient());
    ApplyPlacement(*Widget(), LoadPlacement());

    if (!commandLinePath_.empty())
        OpenKeyFile(commandLinePath_);
    return true;
}

// Enter does nothing in this window.
void CMainDialog::OnOK() { }

// Esc, Exit and command 32772 keep what the fields show and end the window; the placement is
// kept only at the close request.
void CMainDialog::OnCancel()
{
    UpdateData(true);
    EndDialog(IDOK);
}

void CMainDialog::OnClose()
{
    if (QWidget* window = Widget())
        SavePlacement(CapturePlacement(*window));
    Dialog::OnClose();
}

void CMainDialog::OnSize(int, int)
{
    layout_.Apply(*this);
    if (view_.grid.Exists()) {
        const int fixedWidth = view_.grid.ColumnWidth(0);
        // The grid's new size may have brought or taken away a scroll bar.
        view_.grid.SettleScrollBars();
        view_.grid.SetColumnWidth(
            1, std::max(view_.grid.ClientRect().Width() - fixedWidth, fixedWidth));
    }
    Invalidate();
}

void CMainDialog::OnSysCommand(unsigned id)
{
    if ((id & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else if ((id & 0xFFF0) == IDM_COMPARE)
        OnCompare();
    else if ((id & 0xFFF0) == IDM_OVERVIEW)
        OnOverview();
}

void CMainDialog::OnAbout()
{
    CAboutDialog about(this);
    about.DoModal();
}

void CMainDialog::OnDropFiles(const std::vector<std::string>& paths, unsigned keyFlags)
{
    if (paths.empty())
        return;
    // A dropped folder is looked at as a whole.
    std::error_code error;
    if ((keyFlags & MK_CONTROL) && KeyOnScreen())
        CompareWith(paths.front());
    else if (std::filesystem::is_directory(paths.front(), error))
        OpenOverview(paths.front());
    else
        OpenKeyFile(paths.front());
}

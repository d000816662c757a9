// Filling the key view from a data tree key (legacy and wrapped tree files). The order of the
// steps matters: the key type is written first as standard and replaced by "old" when the expiry
// date is implausible or the key carries the legacy serial number.
#include "datatree/datatree.h"
#include "platform/profile.h"
#include "present/card_template.h"
#include "present/code_tables.h"
#include "present/key_date.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/key_schema.h"
#include "present/key_view.h"
#include "present/tree_format.h"
#include "present/win_format.h"

namespace {

// The fields of one key tree, addressed by their ids below the key node (or below its customer
// node).
class KeyFields {
public:
    // Keeps the top node without owning it; every lookup starts again from it.
    explicit KeyFields(TreeNode* top) : top_(top) { }

    // Only presence counts: a flag field such as trial or support is set by the node existing,
    // whatever its value.
    bool Has(PropId id) const { return Node(id) != nullptr; }
    // The path is ID_KEY_ROOT, the field id and a 0 terminator. It is null when the key node or
    // the field is missing.
    TreeNode* Node(PropId id) const
    {
        const PropId path[] = {ID_KEY_ROOT, id, 0};
        return DT_FindNode(top_, path);
    }
    // A null format leaves the text to FormatTreeValue's own default for the value's type.
    std::string Text(PropId id, const char* format = nullptr) const
    {
        const PropId path[] = {ID_KEY_ROOT, id, 0};
        return FormatTreeValue(top_, path, format);
    }
    // Formats one item of the serial field's value by its index; FillFromTree joins three of them
    // with dashes.
    std::string SerialPart(uint32_t index, const char* format) const
    {
        const PropId path[] = {ID_KEY_ROOT, KEY_SERIAL, 0};
        return FormatTreeItem(top_, path, index, format);
    }
    // Customer fields sit one level deeper, below the ID_CUSTOMER node inside the key node.
    std::string CustomerText(PropId id) const
    {
        const PropId path[] = {ID_KEY_ROOT, ID_CUSTOMER, id, 0};
        return FormatTreeValue(top_, path);
    }
    int32_t Number(PropId id) const
    {
        const PropId path[] = {ID_KEY_ROOT, id, 0};
        return TreeNumber(top_, path);
    }
    // False when the field is missing or unreadable. The caller then uses neither the date nor the
    // row.
    bool Date(PropId id, TreeDate* date) const
    {
        const PropId path[] = {ID_KEY_ROOT, id, 0};
        return ReadTreeDate(top_, path, date);
    }

private:
    // Not owned; the tree must outlive the KeyFields object.
    TreeNode* top_;
};

// TreeNumber as a 32-bit value, for the number formats.
uint32_t Bits(int32_t number) { return static_cast<uint32_t>(number); }

// Each child of node makes one list item: the low 16 bits of its id, a name for that code, and
// the third column from the integer of its value.
template <typename NameOf, typename ThirdColumn>
void AddChildItems(std::vector<ListItem>& list, TreeNode* first, NameOf nameOf, ThirdColumn third)
{
    // Walks first and its later siblings; a null first adds nothing.
    for (TreeNode* child = first; child != nullptr; child = DT_NextSibling(child, nullptr)) {
        // Only the low 16 bits are the item code. For example, an id of 0x0003002A gives code
        // 0x2A, shown as 42.
        uint32_t code = DT_GetNodeId(child, nullptr) & 0xFFFFu;
        int32_t number = TreeNumber(DT_FindProp(child, nullptr, 0));
        list.push_back({SignedText(code), std::string(nameOf(code)), third(number)});
    }
}

}  // namespace

void FillFromTree(KeyView& view, TreeNode* top, const PresentContext& context)
{
    CGridCtrl& grid = view.grid;
    const KeyFields key(top);

    // This must stay before the expiry and legacy serial checks, because either of them overwrites
    // it with the old type.
    SetRowValue(grid, ROW_TYPE, CodeText(CT_KEY_TYPE, KEY_TYPE_STANDARD));
    SetRowValue(grid, ROW_DESCRIPTION, key.Text(KEY_DESCRIPTION));
    SetRowValue(grid, ROW_VERSION, key.Text(KEY_VERSION, "%u"));
    SetRowValue(
        grid, ROW_APPLICATION_ID, IdText(Bits(key.Number(KEY_APPLICATION_ID)), "%d (%06Xh)"));
    SetRowValue(grid, ROW_APPLICATION_NAME, key.Text(KEY_APPLICATION_NAME));
    SetRowValue(grid, ROW_DAYS_OF_USE, key.Text(KEY_DAYS_OF_USE, "%u"));

    TreeDate date;
    // Without an expiry field the expiry row and the type are left untouched.
    if (key.Date(KEY_EXPIRY, &date)) {
        if (IsPlausibleDate(date)) {
            SetRowValue(grid, ROW_EXPIRY, FormatShortDate(date));
        } else {
            // An implausible date is still shown, as raw numbers, and marks the key as old.
            SetRowValue(grid, ROW_EXPIRY, FormatNumericDate(date));
            SetRowValue(grid, ROW_TYPE, CodeText(CT_KEY_TYPE, KEY_TYPE_OLD));
        }
    }
    // A creation date is shown only when plausible; unlike expiry there is no numeric fallback and
    // no type change.
    if (key.Date(KEY_CREATED, &date) && IsPlausibleDate(date))
        SetRowValue(grid, ROW_CREATED, FormatShortDate(date));

    SetRowValue(grid, ROW_TRIAL, YesNoText(key.Has(KEY_TRIAL)));
    SetRowValue(grid, ROW_SUPPORT, YesNoText(key.Has(KEY_SUPPORT)));
    SetRowValue(grid, ROW_LICENCE_TYPE, CodeText(CT_LICENCE_TYPE, key.Number(KEY_LICENCE_TYPE)));
    std::string licences = key.Text(KEY_LICENCE_COUNT);
    // A missing or empty licence count shows as "1".
    SetRowValue(grid, ROW_LICENCE_COUNT, licences.empty() ? "1" : licences);
    view.licenceInfo = key.Text(KEY_LICENCE_INFO);
    view.supportInfo = key.Text(KEY_SUPPORT_INFO);

    if (key.Has(KEY_LEGACY_SERIAL)) {
        SetRowValue(grid, ROW_SERIAL, key.Text(KEY_LEGACY_SERIAL));
        SetRowValue(grid, ROW_TYPE, CodeText(CT_KEY_TYPE, KEY_TYPE_OLD));
    } else {
        // Example: serial items 1, 0x2A and 0xFF give "0001-00002A-000000FF".
        SetRowValue(grid, ROW_SERIAL,
            key.SerialPart(0, "%04X") + "-" + key.SerialPart(1, "%06X") + "-" +
                key.SerialPart(2, "%08X"));
    }

    SetRowValue(grid, ROW_REQUEST_GUID, key.Text(KEY_REQUEST_GUID));
    SetRowValue(grid, ROW_PARENT_GUID, key.Text(KEY_PARENT_GUID));
    SetRowValue(grid, ROW_RESELLER, key.Text(KEY_RESELLER));
    // The customer node's presence drives both the Personal row and the choice of licence owner at
    // the end.
    bool hasCustomer = key.Has(ID_CUSTOMER);
    SetRowValue(grid, ROW_PERSONAL, YesNoText(hasCustomer));
    const std::pair<KeyRow, PropId> customerRows[] = {{ROW_COMPANY, CUSTOMER_COMPANY},
        {ROW_NAME, CUSTOMER_NAME}, {ROW_COUNTRY, CUSTOMER_COUNTRY}, {ROW_CITY, CUSTOMER_CITY},
        {ROW_ADDRESS, CUSTOMER_ADDRESS}, {ROW_PHONE, CUSTOMER_PHONE}, {ROW_FAX, CUSTOMER_FAX},
        {ROW_EMAIL, CUSTOMER_EMAIL}, {ROW_WEB_SITE, CUSTOMER_WEB_SITE}};
    for (auto [row, id] : customerRows)
        SetRowValue(grid, row, key.CustomerText(id));

    SetRowValue(grid, ROW_PRODUCT_ID, IdText(Bits(key.Number(KEY_PRODUCT_ID)), "%d (%06Xh)"));
    SetRowValue(grid, ROW_PRODUCT_VERSION, key.Text(KEY_PRODUCT_VERSION));
    SetRowValue(grid, ROW_PURCHASE_FORM, CodeText(CT_PURCHASE_FORM, key.Number(KEY_PURCHASE_FORM)));
    SetRowValue(grid, ROW_SALES_CHANNEL, CodeText(CT_SALES_CHANNEL, key.Number(KEY_SALES_CHANNEL)));
    SetRowValue(grid, ROW_PARTNER_ID, IdText(Bits(key.Number(KEY_PARTNER_ID)), "%d (%04Xh)"));
    SetRowValue(grid, ROW_PARTNER_NAME, key.Text(KEY_PARTNER_NAME));
    SetRowValue(grid, ROW_PARENT_NUMBER, key.Text(KEY_PARENT_NUMBER, "%u"));
    SetRowValue(grid, ROW_CATEGORY, CodeText(CT_CATEGORY, key.Number(KEY_CATEGORY)));

    // The top node's children after the key node are the product entries.
    const PropId keyPath[] = {ID_KEY_ROOT, 0};
    // Products are the siblings that follow the key node under the top node. Without a key node
    // the product list stays empty.
    if (TreeNode* keyNode = DT_FindNode(top, keyPath))
        AddChildItems(view.products, DT_NextSibling(keyNode, nullptr), ProductName, EditionText);
    // Limits are the children of the ID_LIMITS node. Each amount shows as its 32-bit pattern
    // rather than through the edition names used for products.
    if (TreeNode* limits = key.Node(ID_LIMITS))
        AddChildItems(
            view.limits, DT_FirstChild(limits, nullptr, 0),
            [](uint32_t code) { return CodeText(CT_LIMIT, code); },
            [](int32_t amount) { return SignedText(Bits(amount)); });

    // The company row is read back from the grid, so the customer rows must be filled first.
    // Without a customer, the template owner is used only when the view has a template and the
    // context supplies one. Otherwise the row is left as it was.
    if (hasCustomer)
        SetRowValue(grid, ROW_LICENCE_OWNER, GetRowValue(grid, ROW_COMPANY));
    else if (view.cardTemplatePresent && context.cardTemplate != nullptr)
        SetRowValue(grid, ROW_LICENCE_OWNER, TemplateLicenseOwner(*context.cardTemplate));
}

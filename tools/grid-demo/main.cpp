// grid-demo: a grid of several thousand rows to look at and to drive — a fixed header row and
// row-number column, Chinese and Latin texts, per-cell colours and fonts, right-aligned numbers
// and status images — with a focus cell and a selection to start from.
//
//   grid-demo [--rows N] [--screenshot OUT.png] [--size WIDTHxHEIGHT]
//   grid-demo --pair
//
// --pair shows two grids side by side instead, a read-only one and an editable one, to copy,
// paste and drag cells between (grid_pair.h).
// With --screenshot the window is drawn once through its own paint message and saved as a PNG
// at the screen's device pixel ratio (QT_SCALE_FACTOR=2 gives a 2× picture); the program then
// ends instead of running.
#include "grid_pair.h"

#include "grid/grid_ctrl.h"
#include "platform/device_context.h"
#include "platform/system_metrics.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Status images drawn at the screen's pixel ratio, so that they stay sharp at 2×.
class StatusImages : public GridImageList {
public:
    // Makes three discs: green, amber and red. Their indexes 0 to 2 match the `state` that Fill
    // stores as each status cell's image. Each bitmap is SIDE × ratio device pixels, truncated,
    // tagged with the ratio, so it covers 14 logical pixels: 28 × 28 at ratio 2, 21 × 21 at 1.5.
    explicit StatusImages(double ratio)
    {
        const std::array<QColor, 3> colours = {
            QColor(0, 150, 70), QColor(230, 160, 0), QColor(200, 30, 30)};
        for (const QColor& colour : colours) {
            QImage image(int(SIDE * ratio), int(SIDE * ratio), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(colour.darker(140));
            painter.setBrush(colour);
            // The 1.5 inset keeps the one-pixel outline inside the 14-pixel square, leaving a disc
            // 11 across.
            painter.drawEllipse(QRectF(1.5, 1.5, SIDE - 3, SIDE - 3));
            images_.push_back(image);
        }
    }
    int ImageCount() const override { return int(images_.size()); }
    // Every index reports the same box, from 0 to SIDE - 1 on each axis.
    Rect ImageRect(int) const override { return Rect{0, 0, SIDE - 1, SIDE - 1}; }
    void Draw(DeviceContext& dc, int index, Point topLeft) const override
    {
        // Each image is drawn 2 pixels below `topLeft`.
        dc.DrawImage(images_[size_t(index)], Point{topLeft.x, topLeft.y + 2});
    }

private:
    static constexpr int SIDE = 14;
    std::vector<QImage> images_;
};

// Right-aligned: used for the number column 0 and the licence count column 3.
constexpr uint32_t NUMBER_FORMAT = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr uint32_t TEXT_FORMAT = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

const char* const HEADINGS[] = {
    "#", "产品 Product", "版本", "许可证数", "到期日期", "状态", "经销商 Reseller", "备注"};
const char* const PRODUCTS[] = {"Tavrix 扫描器 DOS 版", "Tavrix 监控程序", "Tavrix 控制中心",
    "Tavrix 更新程序", "Tavrix 邮件网关", "Tavrix File Server"};
const char* const RESELLERS[] = {"北京 软件服务有限公司", "Shanghai Digital Ltd.", "广州 网络安全",
    "Chengdu Systems", "深圳 科技"};
const char* const STATES[] = {"有效", "即将到期", "已过期"};

void Fill(CGridCtrl& grid, int rows)
{
    const int columns = int(std::size(HEADINGS));
    grid.SetColumnTotal(columns);
    grid.SetRowTotal(rows + 1);
    grid.SetFrozenRows(1);
    grid.SetFrozenColumns(1);
    // Eight widths, one per HEADINGS entry.
    const int widths[] = {56, 190, 60, 80, 96, 96, 190, 150};
    for (int column = 0; column < columns; ++column) {
        grid.SetColumnWidth(column, widths[column]);
        grid.SetCellText(0, column, HEADINGS[column]);
        CellData format;
        format.row = 0;
        format.column = column;
        format.mask = GCF_FORMAT;
        // Headings are centred, except column 0, which is right-aligned like the numbers below it.
        format.format = column == 0 ? NUMBER_FORMAT : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        grid.StoreCell(format);
    }
    // Both variants copy the font of cell (1, 1), so they follow whatever font the grid already
    // has. main sets it before calling Fill.
    LogFont bold = grid.CellFont(1, 1);
    bold.weight = FW_BOLD;
    LogFont italic = grid.CellFont(1, 1);
    italic.italic = 1;
    for (int row = 1; row <= rows; ++row) {
        const int n = row - 1;
        // (n × 7) % 10 runs through 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 for n = 0 to 9. So in every ten
        // rows seven get state 0, two get state 1 (values 7 and 8), and one gets state 2 (value
        // 9). For example, n = 7 gives 49 % 10 = 9, which is state 2.
        const int state = (n * 7) % 10 < 7 ? 0 : ((n * 7) % 10 < 9 ? 1 : 2);
        // Examples: n = 5 has version "4.5", and n = 13 has date "2027/2/14", with no zero
        // padding. Column 7 holds the renewal note only when n % 11 == 0, and is empty otherwise.
        const std::string texts[] = {std::to_string(row), PRODUCTS[n % 6],
            std::to_string(3 + n % 4) + "." + std::to_string(n % 10),
            std::to_string(5 + (n * 37) % 995),
            std::to_string(2026 + n % 3) + "/" + std::to_string(1 + n % 12) + "/" +
                std::to_string(1 + n % 28),
            STATES[state], RESELLERS[n % 5], n % 11 == 0 ? "续订 renewal" : ""};
        for (int column = 0; column < columns; ++column) {
            CellData cell;
            cell.row = row;
            cell.column = column;
            cell.mask = GCF_TEXT | GCF_FORMAT;
            cell.text = texts[column];
            cell.format = column == 0 || column == 3 ? NUMBER_FORMAT : TEXT_FORMAT;
            // The status cell also carries `state` as its image index into StatusImages.
            if (column == 5) {
                cell.mask |= GCF_IMAGE;
                cell.image = state;
            }
            grid.StoreCell(cell);
        }
        // Even rows are shaded, leaving out the number column.
        if (row % 2 == 0)
            for (int column = 1; column < columns; ++column)
                grid.SetCellBackColor(row, column, Rgb(244, 247, 252));
        // Only state-2 rows get red status text.
        if (state == 2)
            grid.SetCellTextColor(row, 5, Rgb(190, 0, 0));
        grid.SetCellFont(row, 1, bold);
        if (n % 11 == 0)
            grid.SetCellFont(row, 7, italic);
    }
}

// "900x420" gives 900 and 420. "900X420", "900x420x1", "0x10" and "ax10" all fail, because the
// split is on lowercase 'x' and both parts must be positive integers.
bool ParseSize(const QString& text, int& width, int& height)
{
    const QStringList parts = text.split(u'x');
    bool okWidth = false;
    bool okHeight = false;
    if (parts.size() == 2) {
        width = parts[0].toInt(&okWidth);
        height = parts[1].toInt(&okHeight);
    }
    // When there are not exactly two parts, both flags stay false and width and height are left
    // unchanged.
    return okWidth && okHeight && width > 0 && height > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("grid-demo");
    QCommandLineParser parser;
    parser.setApplicationDescription("A large grid to look at and to drive.");
    parser.addHelpOption();
    // With a default value, value("rows") yields "5000" when the option is not given.
    parser.addOption({"rows", "Rows below the header (default 5000).", "N", "5000"});
    parser.addOption({"screenshot", "Save one picture of the window and end.", "OUT.png"});
    parser.addOption({"size", "Window size (default 900x420).", "WIDTHxHEIGHT", "900x420"});
    parser.addOption({"pair", "Two grids side by side, one editable."});
    // process() prints help or an unknown-option error, then ends the program itself.
    parser.process(app);
    // --pair returns before --rows, --size or --screenshot are looked at, so those are ignored
    // alongside it.
    if (parser.isSet("pair"))
        return RunGridPair(420, 300);

    bool rowsOk = false;
    const int rows = parser.value("rows").toInt(&rowsOk);
    int width = 0;
    int height = 0;
    // --rows 0 is accepted and leaves only the header row. Bad values end with status 2.
    if (!rowsOk || rows < 0 || !ParseSize(parser.value("size"), width, height)) {
        std::fprintf(stderr, "grid-demo: --rows takes a count and --size WIDTHxHEIGHT\n");
        return 2;
    }

    RegisterGridWindowClass();
    CGridCtrl grid;
    WindowWidget widget(grid);
    widget.setWindowTitle("Grid demo");
    widget.setAccessibleName("Grid demo");
    // The font is set before Fill, which derives its bold and italic fonts from a cell's font.
    grid.SetFont(MessageFont(), false);
    Fill(grid, rows);
    // The ratio is read from the widget that will draw the images. `images` stays alive until main
    // returns, and the grid keeps only its address.
    StatusImages images(widget.devicePixelRatioF());
    grid.SetImageList(&images);
    grid.SetFocusedCell(3, 2);
    grid.SelectSpan(CellSpan{5, 3, 7, 6});
    widget.resize(width, height);
    widget.show();

    if (parser.isSet("screenshot")) {
        // Lets the show and its pending events run before grab() renders the widget into a pixmap.
        QApplication::processEvents();
        const QPixmap picture = widget.grab();
        if (!picture.save(parser.value("screenshot"), "PNG")) {
            std::fprintf(stderr, "grid-demo: cannot write %s\n",
                parser.value("screenshot").toLocal8Bit().constData());
            // Status 1 when the PNG cannot be written. Otherwise status 0, and the event loop
            // never runs.
            return 1;
        }
        return 0;
    }
    return QApplication::exec();
}

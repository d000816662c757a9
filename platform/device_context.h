// DeviceContext: the stand-in for a GDI device context. It carries the selected font
// description and answers text measurements; over a QPainter it belongs to whatever the painter
// draws on (widget, image, printer), and the measuring-only form uses the screen's font metrics.
// Logical units are device pixels (MM_TEXT).
#pragma once

#include "platform/log_font.h"
#include "platform/win_types.h"

#include <memory>
#include <string_view>

class QPainter;

// GetTextMetrics' answer, in logical units.
struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // height above the em square inside the cell
    int externalLeading = 0;  // extra space the face asks for between lines
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;
    int overhang = 0;
};

class DeviceContext {
public:
    // A context that only measures, with the screen's metrics. Null when there is no Qt GUI
    // application to ask — the caller then has "no device context".
    static std::unique_ptr<DeviceContext> ForMeasuring();
    // A context over a painter that stays active for the context's lifetime.
    explicit DeviceContext(QPainter& painter);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Selects a font made from the description and returns the description it replaced.
    // A new context starts with the desktop's message font.
    LogFont SelectFont(const LogFont& font);
    const LogFont& SelectedFont() const;

    // Extent of a single line of UTF-8 text in the selected font: advance width and cell height.
    Size GetTextExtent(std::string_view utf8) const;
    TextMetrics GetTextMetrics() const;

private:
    DeviceContext();
    struct Backend;
    std::unique_ptr<Backend> backend_;
};

/*
 * Builds the page as one string: a style block with a class for each colour, then one span per
 * cell, put out row by row to fill an 80-column grid. A cell's attribute byte picks class names,
 * which the style block ties to the VGA palette. Text is turned into UTF-8 first and escaped
 * after.
 */
#include "commands/htmlwriter.h"

#include <cstdio>

#include "commands/vgacolours.h"
#include "platform/cp437.h"

namespace {

std::string Hex(const Rgb& c) {
    // Seven characters and the closing zero fill the buffer exactly.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.R, c.G, c.B);
    return text;
}

void AppendEscaped(std::string& out, const std::string& utf8) {
    for (char c : utf8) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

std::string Styles() {
    std::string css =
        "body{margin:0;background:#000}"
        ".m{display:grid;grid-template-columns:repeat(80,8px);grid-auto-rows:16px;width:640px;"
        "font:16px/16px monospace}"
        ".m span{overflow:hidden;white-space:pre;text-align:center}"
        "@keyframes k{50%{color:transparent}}.k{animation:k 1s step-end infinite}";
    for (int i = 0; i < 16; ++i) css += ".f" + std::to_string(i) + "{color:" + Hex(VgaPalette[size_t(i)]) + "}";
    for (int i = 0; i < 8; ++i) css += ".b" + std::to_string(i) + "{background:" + Hex(VgaPalette[size_t(i)]) + "}";
    return css;
}

}  // namespace

std::string MakeMapPage(const MapRecord& map) {
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
    AppendEscaped(page, platform::Cp437ToUtf8(map.Name.Get()));
    page += "</title>\n<style>" + Styles() + "</style></head>\n<body><div class=\"m\">\n";
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 80; ++column) {
            // Cells are stored column first, but the grid fills along rows, so the row loop is the
            // outer one.
            const MapCell& cell = map.Cells[column][row];
            // Attribute 0x1E, for example, gives f14 and b1.
            page += "<span class=\"f" + std::to_string(cell.Attr & 15) + " b" + std::to_string((cell.Attr >> 4) & 7) +
                    (Blinks(cell.Attr) ? " k" : "") + "\">";
            std::string glyph;
            platform::AppendUtf8(glyph, cell.Char == 0 ? U' ' : platform::Cp437ToUnicode(cell.Char));
            AppendEscaped(page, glyph);
            page += "</span>";
        }
        // White space alone between grid items is not shown, so this break only splits the source
        // into lines.
        page += '\n';
    }
    return page + "</div></body></html>\n";
}

#include "sampleworld/sample.h"

#include <cstdint>
#include <string_view>

#include "items/itemfile.h"
#include "mapstore/mapfile.h"
#include "shell/config.h"
#include "shell/worldfile.h"
#include "spots/hotspots.h"

namespace sampleworld {

namespace {

// The map window: the template's frame lies around it.
constexpr uint8_t WinX1 = 3, WinY1 = 2, WinX2 = 78, WinY2 = 19;

constexpr uint8_t Grass = 0x02, Path = 0x06, Wall = 0x07, Water = 0x19, Roof = 0x04;
constexpr uint8_t Lettering = 0x0E, Wood = 0x06, Frame = 0x1B;

// Drawing on CurMap's cells, in screen coordinates (the map window's cells
// are the screen's cells).
void Put(int column, int row, uint8_t character, uint8_t attribute) {
    MapCell& cell = CurMap.Cells[column - 1][row - 1];
    cell.Char = character;
    cell.Attr = attribute;
}

void Fill(int x1, int y1, int x2, int y2, uint8_t character, uint8_t attribute) {
    for (int row = y1; row <= y2; ++row) {
        for (int column = x1; column <= x2; ++column) Put(column, row, character, attribute);
    }
}

void Text(int column, int row, std::string_view text, uint8_t attribute) {
    for (const char c : text) Put(column++, row, static_cast<uint8_t>(c), attribute);
}

void MakeHard(int x1, int y1, int x2, int y2) {
    for (int row = y1; row <= y2; ++row) {
        for (int column = x1; column <= x2; ++column) CurMap.Cells[column - 1][row - 1].Hard = 1;
    }
}

// A building of single-line walls; its outline is hard.
void Building(int x1, int y1, int x2, int y2, uint8_t attribute) {
    Fill(x1, y1, x2, y2, ' ', attribute);
    for (int column = x1 + 1; column < x2; ++column) {
        Put(column, y1, 0xC4, attribute);
        Put(column, y2, 0xC4, attribute);
    }
    for (int row = y1 + 1; row < y2; ++row) {
        Put(x1, row, 0xB3, attribute);
        Put(x2, row, 0xB3, attribute);
    }
    Put(x1, y1, 0xDA, attribute);
    Put(x2, y1, 0xBF, attribute);
    Put(x1, y2, 0xC0, attribute);
    Put(x2, y2, 0xD9, attribute);
    MakeHard(x1, y1, x2, y1);
    MakeHard(x1, y2, x2, y2);
    MakeHard(x1, y1, x1, y2);
    MakeHard(x2, y1, x2, y2);
}

void HotSpotAt(int column, int row, std::string_view command) {
    HotSpot spot;
    spot.Column = static_cast<uint8_t>(column);
    spot.Row = static_cast<uint8_t>(row);
    spot.Command.SetClean(command);
    AppendHotSpot(spot);
    CurMap.Cells[column - 1][row - 1].Hard = 0;
}

// "GN number,column,row" with the column and row counted from the window's corner.
std::string GateTo(unsigned number, int column, int row) {
    return "GN " + std::to_string(number) + "," + std::to_string(column - WinX1 + 1) + "," +
           std::to_string(row - WinY1 + 1);
}

// A new map is first written blank at the end of the map file, as the editor
// creates one; the drawing is then saved over it.
bool StartMap(unsigned number, std::string_view name) {
    CurRow = static_cast<uint16_t>((number - 1) / 240 + 1);
    CurCol = static_cast<uint16_t>((number - 1) % 240 + 1);
    if (!SaveMap()) return false;
    CurMap.Name.SetClean(name);
    Fill(WinX1, WinY1, WinX2, WinY2, 0xB0, Grass);
    return true;
}

bool DrawSquare() {
    if (!StartMap(SquareNumber, "Town Square")) return false;
    CurMap.RandomKre.SetClean("*3TOWN#9");
    CurMap.Chance = 12;
    Fill(WinX1, 10, WinX2, 11, 0xB1, Path);           // the road east to the gate
    Fill(39, WinY1, 41, WinY2, 0xB1, Path);            // the road north to the shop
    Fill(34, 8, 46, 13, 0xB1, Path);                   // the square itself
    Fill(38, 9, 42, 12, 0xF7, Water);                  // the fountain
    MakeHard(38, 9, 42, 12);
    Building(6, 3, 24, 8, Roof);
    Text(10, 5, "TOWN HALL", Lettering);
    Building(6, 13, 24, 18, Wall);
    Text(11, 15, "STABLES", Lettering);
    Building(52, 13, 72, 18, Roof);
    Text(57, 15, "THE INN", Lettering);
    HotSpotAt(40, 9, "KRE \"*3TOWN#2\"");           // the fountain's wish
    Put(15, 8, 0xB1, Path);                            // the town hall's door
    HotSpotAt(15, 8, "KRE \"*3TOWN#1\"");
    HotSpotAt(WinX2, 10, GateTo(GateNumber, WinX1 + 1, 10));
    HotSpotAt(WinX2, 11, GateTo(GateNumber, WinX1 + 1, 11));
    HotSpotAt(40, WinY1, GateTo(ShopNumber, 40, WinY2 - 1));
    return true;
}

bool DrawGate() {
    if (!StartMap(GateNumber, "East Gate")) return false;
    Fill(WinX1, 10, WinX2, 11, 0xB1, Path);
    Fill(30, WinY1, 33, WinY2, 0xDB, Wall);            // the town wall
    MakeHard(30, WinY1, 33, WinY2);
    Fill(30, 10, 33, 11, 0xB1, Path);                  // the gate in it
    for (int row = WinY1; row <= WinY2; row += 2) Put(31, row, 0xDC, Wall);
    Text(26, 8, "EAST GATE", Lettering);
    // Specials on the field outside the walls: the marsh where anything may
    // happen to a traveller.
    Fill(50, 13, 70, 18, 0xB2, 0x03);
    for (int row = 13; row <= 18; ++row) {
        for (int column = 50; column <= 70; ++column) {
            CurMap.Cells[column - 1][row - 1].Special = static_cast<uint8_t>(1 + (column + row) % 5);
        }
    }
    Text(55, 12, "the old marsh", 0x03);
    HotSpotAt(WinX1, 10, GateTo(SquareNumber, WinX2 - 1, 10));
    HotSpotAt(WinX1, 11, GateTo(SquareNumber, WinX2 - 1, 11));
    HotSpotAt(31, 10, "KRE \"*3GATE#1\"");          // the guard asks for a toll
    return true;
}

bool DrawShop() {
    if (!StartMap(ShopNumber, "Ye Olde Shoppe")) return false;
    Fill(39, 14, 41, WinY2, 0xB1, Path);
    Building(20, 3, 60, 14, Wood);
    Fill(21, 4, 59, 13, 0xFA, 0x08);                   // the floor
    Text(33, 5, "YE OLDE SHOPPE", Lettering);
    Fill(28, 8, 52, 8, 0xCD, Wood);                    // the counter
    MakeHard(28, 8, 52, 8);
    Put(40, 14, ' ', Wood);                            // the door
    CurMap.Cells[39][13].Hard = 0;
    HotSpotAt(40, WinY2, GateTo(SquareNumber, 40, WinY1 + 1));
    HotSpotAt(40, 7, "KRE \"*3SHOP#1\"");           // the shopkeeper
    CurMap.Cells[33][9].Item = 1;                      // the lantern, before the counter
    CurMap.Cells[45][9].Item = 2;                      // the key
    return true;
}

// The shop's goods: a lantern kept in the inventory, and a key whose
// ownership the engine keeps in a bit of a player byte.
bool WriteItems() {
    ItemRecord lantern = DefaultItem;
    lantern.Symbol = 0x0F;  // a sun-like star
    lantern.Colour = 14;
    lantern.Storage = StoreInInventory;
    lantern.Command.SetClean("KRE \"*3SHOP#2\"");
    ItemRecord key = DefaultItem;
    key.Symbol = 0x0C;  // the female sign, a key's bow and bit
    key.Colour = 11;
    key.Storage = StoreInBit;
    key.FlagByte = 12;
    key.FlagBit = 3;
    key.Command.SetClean("KRE \"*3SHOP#3\"");
    return CreateItemFile(lantern) && WriteItem(2, key);
}

bool SaveCurrentMap(std::string& problem) {
    if (WriteMap()) return true;
    problem = "could not write the map " + std::string(CurMap.Name.Get());
    return false;
}

void DrawTemplate() {
    WorldHeader.MapWindow = MapWindowRect{WinX1, WinY1, WinX2, WinY2};
    for (int column = 1; column <= 80; ++column) {
        for (int row = 1; row <= 20; ++row) {
            const bool edge = column < WinX1 || column > WinX2 || row < WinY1 || row > WinY2;
            TemplateCell& cell = WorldHeader.Template[column - 1][row - 1];
            cell.Char = edge ? 0xB1 : ' ';
            cell.Attr = edge ? Frame : 0x0F;
        }
    }
    const std::string_view title = " Harbour Town ";
    for (size_t i = 0; i < title.size(); ++i) {
        WorldHeader.Template[33 + i][0] = TemplateCell{static_cast<uint8_t>(title[i]), 0x1E};
    }
}

}  // namespace

bool WriteSampleWorld(const std::string& directory, std::string& problem) {
    WorldDir = directory;
    if (WorldDir.empty() || WorldDir.back() != '/') WorldDir += '/';
    LoadWorld();
    WorldHeader.Name.SetClean("Harbour Town");
    DrawTemplate();
    if (!SaveWorldHeader()) {
        problem = "could not write VWORLD.DAT";
        return false;
    }
    if (!WriteItems()) {
        problem = "could not write ITEMS.DAT";
        return false;
    }
    for (bool (*draw)() : {DrawSquare, DrawGate, DrawShop}) {
        if (!draw()) {
            problem = "could not add a map to VMAP.DAT";
            return false;
        }
        if (!SaveCurrentMap(problem)) return false;
    }
    CurRow = static_cast<uint16_t>((SquareNumber - 1) / 240 + 1);
    CurCol = static_cast<uint16_t>((SquareNumber - 1) % 240 + 1);
    if (!SaveWorldHeader() || !SavePosition()) {
        problem = "could not write the world file or tessamir.dat";
        return false;
    }
    return true;
}

}  // namespace sampleworld

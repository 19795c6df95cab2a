#pragma once
// The toolkit's seven cursors, drawn for this program and kept as PNG resources with
// their hot spots; a Qt cursor shape stands in when a picture cannot be loaded.
#include <cstdint>

class QCursor;

constexpr int16_t crRaczka = 1;
constexpr int16_t crChwyt = 2;
constexpr int16_t crLupka = 3;
constexpr int16_t crPalec = 4;
constexpr int16_t crZakres = 5;
constexpr int16_t crZakaz = 6;
constexpr int16_t crUsun = 7;

// Fills the cursor table (indices 1..7).
void ZaladujKursory();
// The unit's start-up (ZaladujKursory) and shut-down (the table emptied): rows of
// ui/ui_units.cpp.
void InicjujKursory();
void ZakonczKursory();
// The cursor at an index of the table; the arrow for any other index.
QCursor KursorEkranu(int16_t index);

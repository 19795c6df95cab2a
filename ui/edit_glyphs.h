#pragma once
// The edit control's six button glyphs, made at the toolkit's start-up and freed at its
// stop, process-wide and reached by name: "DATA" (date), "CZAS" (time), "KATALOG"
// (folder), "KSIAZKA" (book), "LUPKA" (magnifier) and "GUMKA" (eraser). Nothing in this
// program shows them; a caller puts one on the button it attaches to an edit
// (TQVEdit::SetPrzycisk, QAbstractButton::setIcon).
//
// Each glyph is drawn in code, 16 x 16 like the toolkit's other button glyphs, twice: on
// the 1x pixel grid and on the 2x one. The two pixmaps go into one QIcon, which gives a
// button the one that matches its screen's density, so neither is ever a scaled copy of
// the other and both stay sharp.
class QIcon;
class QString;

constexpr int RozmiarObrazkaEdycji = 16;

// The glyph of that name (exactly as above); a null icon for any other name and while
// the unit is stopped.
QIcon ObrazekEdycji(const QString& p_Nazwa);

// The unit's start-up (the six glyphs drawn) and shut-down (freed): rows of
// ui/ui_units.cpp.
void InicjujObrazkiEdycji();
void ZakonczObrazkiEdycji();

#pragma once
// Evaluation of an object path ("Adres.Miasto", "Pozycje[3].Nazwa", "^Nazwa") into a
// Variant, over the object tree, its fields and the classes' published properties.
#include "platform/rtl/variant.h"

#include <QString>
#include <cstdint>

class TObject;

// Splits off the first member: the path keeps the text before the first '.' or '[';
// rest receives the text after a '.' or from the '[' on. Without either, rest is empty.
void OdetnijCzlonSciezki(QString& path, QString& rest);

// The value at a path below an object. The empty result is empty text with
// p_PreferujTekst, else Null; a path that does not resolve gives Unassigned with
// p_SprawdzSciezke, else the empty result. Never raises for a path that does not
// resolve; errors of the field and property reads pass through. Takes no lock.
void WartoscWgSciezki(TObject* object, const QString& path, bool p_PreferujTekst, Variant& result,
                      bool p_SprawdzSciezke);

class TPole;
class TObiektBazowy;
class TClassDescriptor;
using TClass = const TClassDescriptor*;

// The parent step at the start of a path ("^", "^Nazwa", "^^Pozycje[2]"), as ObiektIPole
// takes it: True when the path starts with it, and p_Cel is then where the path leads
// from p_Obiekt's parent: the parent itself (field -1) for "^" alone, else what the
// parent's ObiektIPole gives for the rest; nil when there is no parent.
bool KrokDoRodzica(TObiektBazowy& p_Obiekt, const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz,
                   TObiektBazowy*& p_Cel);

// The steps of a path walk that records (TObiekt) and lists complete. Their units
// install these; while a hook is missing, the walk treats the step as not found.
struct TKrokiSciezki {
    // Field n of a record as a Variant (TObiekt.GetVariantowo); False when X is no record.
    bool (*WartoscPolaRekordu)(TObiektBazowy* X, int16_t n, Variant& value) = nullptr;
    // Field object n of a record when it has been created (nothing is created), else nil.
    TPole* (*IstniejacePole)(TObiektBazowy* cur, int16_t n) = nullptr;
    // The field class of field n of a record (TypPolaNr); nil when unknown.
    TClass (*TypPolaNr)(TObiektBazowy* cur, int16_t n) = nullptr;
    // Where a field object leads: a pointer field's target (nil for none), any other
    // field object itself.
    TObject* (*CelPola)(TPole* pole) = nullptr;
    // Whether cur is a list (TListaBazowa).
    bool (*JestLista)(TObiektBazowy* cur) = nullptr;
    // The item that the inner text of a list step selects (a number, "Max" or a
    // selector); nil when none.
    TObiektBazowy* (*ElementListy)(TObiektBazowy* lista, const QString& selektor) = nullptr;
};
TKrokiSciezki& KrokiSciezki();

#pragma once
// Evaluation of an object path ("Adres.Miasto", "Pozycje[3].Nazwa", "^Nazwa") into a
// Variant, over the object tree, its fields and the classes' published properties.
#include "platform/rtl/variant.h"

#include <QString>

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

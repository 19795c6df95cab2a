#pragma once
// What the CSV writer and reader of lists share (list_csv_write.cpp, list_csv_read.cpp):
// the bytes that mean something in the form, the entries of the arrays that choose a
// row's fields or a header's columns, and the field kinds whose values go between the
// field and the bytes without a text.
#include "objectmodel/core/ascii_values.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/var_rec.h"

#include <QString>
#include <cstdint>
#include <limits>

class TObiekt;
class TObiektBazowy;
class TClassDescriptor;
using TClass = const TClassDescriptor*;

namespace listacsv {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char Cudzyslow = '"';

// ---- array-of-const entries ----

inline bool JestNumerem(const TVarRec& V)
{
    return V.Kind() == vtInteger;
}

// A path or a column name: any of the three string kinds (read by VarRecNaTekst).
inline bool ArgumentJestTekstem(const TVarRec& V)
{
    return V.Kind() == vtString || V.Kind() == vtAnsiString || V.Kind() == vtUnicodeString;
}

// A field number; a number no field can have becomes -2, which names no field.
inline int16_t NumerPola(const TVarRec& V)
{
    const int32_t n = V.VInteger();
    return n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max() ? int16_t(n)
                                                                                               : int16_t(-2);
}

// "%s: Błędny typ indeksu" with the marker.
[[noreturn]] void BlednyTypIndeksu(const QString& p_Znacznik);

// One entry: a field number goes to p_Numer, a path or a name to p_Tekst; any other kind
// is the error "%s: Błędny typ indeksu" with p_Znacznik.
template <class TNaNumer, class TNaTekst>
void WedlugWpisu(const TVarRec& V, const char* p_Znacznik, TNaNumer&& p_Numer, TNaTekst&& p_Tekst)
{
    if (JestNumerem(V))
        p_Numer(NumerPola(V));
    else if (ArgumentJestTekstem(V))
        p_Tekst(VarRecNaTekst(V));
    else
        BlednyTypIndeksu(QString::fromLatin1(p_Znacznik));
}

// The item as a record, or nil: the class descriptors answer this for every row much
// more cheaply than a dynamic_cast.
TObiekt* JakoRekordCSV(TObiektBazowy* p_Element);

// The field kinds whose values go between the field and the bytes without a text.
enum TRodzajPola : uint8_t { rpInny, rpByte, rpSmallint, rpWord, rpInteger, rpCardinal, rpInt64, rpDouble, rpDate, rpDateTime };

// What a write and a read take once: the settings of the texts of numbers and dates, and
// the field classes of the kinds above (exactly those classes: a derived field class may
// have texts of its own).
struct TUstawieniaCSV {
    TDatyAscii Daty;
    // The process's decimal separator as ASCII (0: another character).
    char SeparatorDziesietny = 0;
    TClass Klasy[rpDateTime + 1] = {};

    TUstawieniaCSV();

    TRodzajPola Rodzaj(TClass p_Klasa) const
    {
        for (int r = rpByte; r <= rpDateTime; ++r)
            if (Klasy[r] == p_Klasa)
                return TRodzajPola(r);
        return rpInny;
    }
};

}  // namespace listacsv

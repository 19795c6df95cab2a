#pragma once
// Writing and reading one field value on its own through the binary and text form
// steps, with a writer or reader context over a memory stream.
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/field_base.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/streams.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <initializer_list>
#include <ostream>

namespace polatest {

// The process's default settings set for one test and put back afterwards.
class TUstawieniaDomyslne {
public:
    explicit TUstawieniaDomyslne(const TFormatSettings& p_Ustawienia) { SetDefaultFormatSettings(p_Ustawienia); }
    ~TUstawieniaDomyslne() { ResetDefaultFormatSettings(); }
};

inline QByteArray Bajty(std::initializer_list<uint8_t> lista)
{
    QByteArray wynik;
    for (uint8_t b : lista)
        wynik.append(static_cast<char>(b));
    return wynik;
}

// "C4 85" for readable failures.
inline std::string Hex(const QByteArray& bajty)
{
    return bajty.toHex(' ').toUpper().toStdString();
}

inline QByteArray ZapiszBinarnie(TPole& p_Pole, int16_t p_Opcje = 0)
{
    TMemoryStream strumien;
    TZapisywaczDanych zapisywacz;
    zapisywacz.OpcjeZapisu = p_Opcje;
    p_Pole.ZapiszWStrumieniu(&strumien, &zapisywacz);
    return strumien.Bytes();
}

inline void WczytajBinarnie(TPole& p_Pole, const QByteArray& p_Bajty, bool p_ANSI = false)
{
    TMemoryStream strumien;
    strumien.SetBytes(p_Bajty);
    TOdczytywaczDanych odczytywacz;
    odczytywacz.FOdczytANSI = p_ANSI;
    p_Pole.WczytajZeStrumienia(&strumien, &odczytywacz);
}

inline QByteArray ZapiszTekstowo(TPole& p_Pole)
{
    TMemoryStream strumien;
    {
        TZapisywaczTekstu zapisywacz(&strumien);
        p_Pole.ZapiszTekstowo(zapisywacz.Strumien, &zapisywacz);
        zapisywacz.Flush();
    }
    return strumien.Bytes();
}

// Reads the value from the text; answers the token that stands after it (0 at the end).
inline char WczytajTekstowo(TPole& p_Pole, const QByteArray& p_Tekst)
{
    TMemoryStream strumien;
    strumien.SetBytes(p_Tekst);
    TOdczytywaczTekstu odczytywacz(&strumien);
    p_Pole.WczytajTekstowo(&strumien, &odczytywacz);
    return odczytywacz.Parser->Token();
}

}  // namespace polatest

// Test-case rows of these tests print as their name.
template <class T>
    requires requires(const T& t) { { t.nazwa } -> std::convertible_to<const char*>; }
void PrintTo(const T& p_Przypadek, std::ostream* os)
{
    *os << p_Przypadek.nazwa;
}

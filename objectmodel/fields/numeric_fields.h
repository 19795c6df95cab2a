#pragma once
// Field classes that hold a Boolean or a number. The binary form is the value's bytes,
// little-endian, at the type's width; the text form a raw number token (Boolean: a
// quoted letter). Out-of-range numbers raise in the text form and are cut to the
// field's width through the text and Variant views.
#include "objectmodel/core/field_base.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TPoleBoolean : public TPole {
    TAVRIX_CLASS(TPoleBoolean, TPole)
public:
    using TPole::TPole;

    bool Wartosc = false;

    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& Wartosc) override;
    // "T" or "N"; written through TekstNaBoolean.
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZerujDane() override;
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
    // False orders before True.
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;

    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;
};

// Abstract bases of the numbers (no operations of their own).
class TPoleNumeryczne : public TPole {
    TAVRIX_CLASS(TPoleNumeryczne, TPole)
public:
    using TPole::TPole;
};

class TPoleCalkowitoliczbowe : public TPoleNumeryczne {
    TAVRIX_CLASS(TPoleCalkowitoliczbowe, TPoleNumeryczne)
public:
    using TPoleNumeryczne::TPoleNumeryczne;
};

class TPoleZmiennoprzecinkowe : public TPoleNumeryczne {
    TAVRIX_CLASS(TPoleZmiennoprzecinkowe, TPoleNumeryczne)
public:
    using TPoleNumeryczne::TPoleNumeryczne;
};

// The integer classes share one shape; each is declared with its value type.
#define TAVRIX_INTEGER_FIELD(Name, Type)                                                            \
    class Name : public TPoleCalkowitoliczbowe {                                                    \
        TAVRIX_CLASS(Name, TPoleCalkowitoliczbowe)                                                  \
    public:                                                                                         \
        using TPoleCalkowitoliczbowe::TPoleCalkowitoliczbowe;                                       \
        Type Wartosc = 0;                                                                           \
        Variant PobierzJakoVariant() override;                                                      \
        void UstawJakoVariant(const Variant& Wartosc) override;                                     \
        QString PobierzJakoString() override;                                                       \
        void UstawJakoString(const QString& Wartosc) override;                                      \
        void ZerujDane() override;                                                                  \
        QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;          \
        void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;                               \
        int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;                \
        void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;          \
        void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;      \
        void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;             \
        void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;          \
    };

// Byte, SmallInt, Word, Integer: text through the platform's 32-bit integer conversion,
// cut to the width; the text form refuses values outside the type ("za duża wartość").
TAVRIX_INTEGER_FIELD(TPoleByte, uint8_t)
TAVRIX_INTEGER_FIELD(TPoleSmallint, int16_t)
TAVRIX_INTEGER_FIELD(TPoleWord, uint16_t)
// The text form keeps the low 32 bits without a check.
TAVRIX_INTEGER_FIELD(TPoleInteger, int32_t)
// Text read as a 64-bit integer, low 32 bits kept; a text that is no integer raises
// "błędna wartość Cardinal: %s" and leaves the value unchanged. Variant: 64-bit.
TAVRIX_INTEGER_FIELD(TPoleCardinal, uint32_t)
TAVRIX_INTEGER_FIELD(TPoleInt64, int64_t)

#undef TAVRIX_INTEGER_FIELD

class TPoleDouble : public TPoleZmiennoprzecinkowe {
    TAVRIX_CLASS(TPoleDouble, TPoleZmiennoprzecinkowe)
public:
    using TPoleZmiennoprzecinkowe::TPoleZmiennoprzecinkowe;

    double Wartosc = 0.0;

    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& Wartosc) override;
    // The shortest float text with the process's default settings; written through
    // TekstNaDouble ("'%s' nie jest poprawną liczbą zmiennoprzecinkową" on failure).
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZerujDane() override;
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
    // -1 also when the two do not order (NaN).
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;

    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // The shortest text that reads back to the same value, with '.' as the decimal point.
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    // A float token; or an integer token, joined with "," and the next token when a ','
    // follows (a comma written as the decimal separator).
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;
};

// The shortest text of a float (15 significant digits, more only when needed to read
// back to the same double) with the given settings' decimal separator.
QString NajkrotszyTekstDouble(double value, const TFormatSettings& fs);

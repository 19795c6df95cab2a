#pragma once
// Field classes that hold a text: TPoleString (UTF-16), TPoleRawByteString (8-bit bytes,
// by convention Windows-1250) and TPoleWideString (WideString). Each gives its value in
// the three views of the field contract, compares it, and writes and reads it in the
// binary, text and XML forms through the contexts' string primitives.
#include "objectmodel/core/field_base.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The LocaleID that TPoleString::Porownaj uses without a comparison context.
extern uint32_t DomyslnyLocaleID;

class TPoleString : public TPole {
    TAVRIX_CLASS(TPoleString, TPole)
public:
    using TPole::TPole;

    QString Wartosc;

    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& Wartosc) override;
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZerujDane() override;
    // The text; with a mask, the mask formatted with the text as its one argument.
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
    // With a context its LocaleID and case mode; without one DomyslnyLocaleID, case ignored.
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    // Text criteria by the text order; others by the contract's Variant rule.
    int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) override;

    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    void WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz) override;
};

class TPoleRawByteString : public TPole {
    TAVRIX_CLASS(TPoleRawByteString, TPole)
public:
    using TPole::TPole;

    QByteArray Wartosc;

    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& Wartosc) override;
    // The bytes decoded from / the text encoded in Windows-1250 ("?" for what has no form).
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    // The bytes as they are.
    QByteArray PobierzJakoAnsi() override;
    void UstawJakoAnsi(const QByteArray& Wartosc) override;
    void ZerujDane() override;
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
    // Unsigned byte order, ASCII letters folded unless the context says case matters.
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;

    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    void WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz) override;
};

class TPoleWideString : public TPole {
    TAVRIX_CLASS(TPoleWideString, TPole)
public:
    using TPole::TPole;

    QString Wartosc;

    Variant PobierzJakoVariant() override;
    void UstawJakoVariant(const Variant& Wartosc) override;
    // The value's UTF-8 bytes read as Windows-1250 characters, and back.
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZerujDane() override;
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
    // With a context the wide order; without one ordinal, case ignored.
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) override;

    // Always UTF-8, whatever the writer's options.
    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    void WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz) override;
};

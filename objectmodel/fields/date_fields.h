#pragma once
// Field classes that hold a point in time as a TDateTime: TPoleDate keeps whole days,
// TPoleTime the fraction, TPoleDateTime both. The text and XML forms use the class
// kernel's fixed settings (yyyy-MM-dd, hh:mm:ss); JakoString and unmasked display the
// process's default settings.
#include "objectmodel/core/field_base.h"
#include "platform/rtl/datetime.h"

#include <QString>

class TPoleDateTimeBazowe : public TPole {
    TAVRIX_CLASS(TPoleDateTimeBazowe, TPole)
public:
    using TPole::TPole;

    TDateTime Wartosc = 0.0;

    // A date Variant.
    Variant PobierzJakoVariant() override;
    void ZerujDane() override;
    // No mask: JakoString; a mask: the date formatting of the value by it.
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) override;
    void KopiujDane(TPole* Pole, TKopierDanych* Kopier) override;
    // As Doubles: -1 also when unordered.
    int16_t Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;

    // The eight bytes of the Double, little-endian; reading keeps the subclass's part.
    void ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz) override;
    void WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // The XML text (a quoted value or the element text) through TekstXMLNaWartosc.
    void WczytajXMLowo(TStream* Strumien, TOdczytywaczXML* Odczytywacz) override;
    // TekstXMLDoZapisu with the writer's ZapisujPustyCzas, as Unicode text.
    void ZapiszXMLowo(TStream* Strumien, TZapisywaczXML* Zapisywacz) override;

    // The text of the value in the text form (kernel settings).
    virtual QString TekstDoZapisu() const = 0;
    // The text of the value in the XML form.
    virtual QString TekstXMLDoZapisu(bool p_ZapisujPustyCzas) const;
    // The value that a text of the text form / of the XML form gives.
    virtual TDateTime TekstNaWartosc(const QString& p_Tekst) const = 0;
    virtual TDateTime TekstXMLNaWartosc(const QString& p_Tekst) const = 0;

protected:
    // The part of a value that this class keeps (whole days, fraction, all).
    virtual TDateTime Przytnij(TDateTime p_Wartosc) const { return p_Wartosc; }

    // The text form: the text through the writer's Unicode text; reading the reader's
    // 8-bit text, taken as Windows-1250.
    void ZapiszTekstDaty(TZapisywaczTekstu* Zapisywacz);
    void WczytajTekstDaty(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz);
};

class TPoleDate : public TPoleDateTimeBazowe {
    TAVRIX_CLASS(TPoleDate, TPoleDateTimeBazowe)
public:
    using TPoleDateTimeBazowe::TPoleDateTimeBazowe;

    void UstawJakoVariant(const Variant& Wartosc) override;
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;

    QString TekstDoZapisu() const override;
    QString TekstXMLDoZapisu(bool p_ZapisujPustyCzas) const override;
    TDateTime TekstNaWartosc(const QString& p_Tekst) const override;
    TDateTime TekstXMLNaWartosc(const QString& p_Tekst) const override;

protected:
    TDateTime Przytnij(TDateTime p_Wartosc) const override;
};

class TPoleTime : public TPoleDateTimeBazowe {
    TAVRIX_CLASS(TPoleTime, TPoleDateTimeBazowe)
public:
    using TPoleDateTimeBazowe::TPoleDateTimeBazowe;

    void UstawJakoVariant(const Variant& Wartosc) override;
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;

    QString TekstDoZapisu() const override;
    QString TekstXMLDoZapisu(bool p_ZapisujPustyCzas) const override;
    TDateTime TekstNaWartosc(const QString& p_Tekst) const override;
    TDateTime TekstXMLNaWartosc(const QString& p_Tekst) const override;

protected:
    TDateTime Przytnij(TDateTime p_Wartosc) const override;
};

class TPoleDateTime : public TPoleDateTimeBazowe {
    TAVRIX_CLASS(TPoleDateTime, TPoleDateTimeBazowe)
public:
    using TPoleDateTimeBazowe::TPoleDateTimeBazowe;

    void UstawJakoVariant(const Variant& Wartosc) override;
    // Date text without a fraction; time text below 1.0; else both.
    QString PobierzJakoString() override;
    void UstawJakoString(const QString& Wartosc) override;
    void ZapiszTekstowo(TStream* Strumien, TZapisywaczTekstu* Zapisywacz) override;
    void WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz) override;

    QString TekstDoZapisu() const override;
    // Date; with a fraction, or when empty times are written, date + "T" + time.
    QString TekstXMLDoZapisu(bool p_ZapisujPustyCzas) const override;
    TDateTime TekstNaWartosc(const QString& p_Tekst) const override;
    TDateTime TekstXMLNaWartosc(const QString& p_Tekst) const override;
};

// TObiekt: text, Variant and line views of any field; lookup of fields by name and
// resolution of paths.
#include "objectmodel/core/object_paths.h"
#include "objectmodel/records/record.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/string_list_fields.h"
#include "objectmodel/fields/text_fields.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/string_list.h"

#include <memory>

namespace {

// The list of a string-list field: of a wide-string-list field with p_Wide, else of a
// plain one; nil for any other field.
TStringList* ListaPola(TPole* p_Pole, bool p_Wide)
{
    // Only fields that expose their list through IPoleListyTekstow count, and a field may still
    // report no list.
    auto* pole = dynamic_cast<IPoleListyTekstow*>(p_Pole);
    TStringList* lista = pole ? pole->ListaTekstow() : nullptr;
    if (!lista)
        return nullptr;
    // The list's runtime type decides the kind, so a plain-list field asked for with p_Wide gives
    // nil and the callers fall back to the field's text.
    const bool wide = dynamic_cast<TWideStringList*>(lista) != nullptr;
    return wide == p_Wide ? lista : nullptr;
}

// Line p_NrLinii (from 1) of a text split the way a string list splits it.
QString LiniaTekstu(const QString& p_Tekst, int32_t p_NrLinii)
{
    // A line number of zero or less gives empty text rather than reaching Strings with a negative
    // index.
    if (p_NrLinii < 1)
        return QString();
    TStringList linie;
    linie.SetText(p_Tekst);
    return p_NrLinii <= linie.Count() ? linie.Strings(p_NrLinii - 1) : QString();
}

// Item p_NrLinii (from 1) of a list; empty outside.
QString LiniaListy(const TStringList& p_Lista, int32_t p_NrLinii)
{
    return p_NrLinii >= 1 && p_NrLinii <= p_Lista.Count() ? p_Lista.Strings(p_NrLinii - 1) : QString();
}

// Puts p_Wartosc at line p_NrLinii (from 1), appending empty lines as needed.
void UstawLinieListy(TStringList& p_Lista, int32_t p_NrLinii, const QString& p_Wartosc)
{
    while (p_Lista.Count() < p_NrLinii)
        p_Lista.Add(QString());
    p_Lista.SetStrings(p_NrLinii - 1, p_Wartosc);
}

// The text with line p_NrLinii replaced; every line followed by CR LF.
QString TekstZLinia(const QString& p_Tekst, int32_t p_NrLinii, const QString& p_Wartosc)
{
    TStringList linie;
    linie.SetText(p_Tekst);
    UstawLinieListy(linie, p_NrLinii, p_Wartosc);
    return linie.Text();
}

// An Empty or Null Variant, or a string Variant holding the empty string.
bool WariantDoWyczyszczenia(const Variant& p_Wartosc)
{
    if (VarIsEmpty(p_Wartosc) || VarIsNull(p_Wartosc))
        return true;
    // Text made only of spaces is not empty, so it is stored.
    return VarIsStr(p_Wartosc) && VarToStr(p_Wartosc).isEmpty();
}

} // namespace

// ---- text and Variant views ----

QString TObiekt::GetTekstowo(int16_t NrPola)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(NrPola);
    // A field object whose has-value flag is off gives empty text, not whatever the object still
    // holds.
    return pole && PoleMaWartosc(NrPola) ? pole->JakoString() : QString();
}

void TObiekt::SetTekstowo(int16_t NrPola, const QString& Wartosc)
{
    TBlokadaObiektu blokada(this);
    // Clearing only turns the flag off; the field object is kept.
    if (Wartosc.isEmpty()) {
        UstawMaWartoscPola(NrPola, false);
    } else if (Klasa()->TypPolaNr(NrPola)) {
        // The field object is created if missing before FPola is indexed. The flag is set only
        // after the value has been stored.
        ZapewnijPoleNr(NrPola, true);
        FPola[NrPola]->SetJakoString(Wartosc);
        UstawMaWartoscPola(NrPola, true);
    }
    PoZmianiePola(NrPola);
}

QByteArray TObiekt::GetTekstowoAnsi(int16_t p_NrPola)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(p_NrPola);
    return pole && PoleMaWartosc(p_NrPola) ? pole->JakoQVAnsiString() : QByteArray();
}

void TObiekt::SetTekstowoAnsi(int16_t p_NrPola, const QByteArray& Wartosc)
{
    TBlokadaObiektu blokada(this);
    if (Wartosc.isEmpty()) {
        UstawMaWartoscPola(p_NrPola, false);
    } else if (Klasa()->TypPolaNr(p_NrPola)) {
        ZapewnijPoleNr(p_NrPola, true);
        FPola[p_NrPola]->SetJakoQVAnsiString(Wartosc);
        UstawMaWartoscPola(p_NrPola, true);
    }
    PoZmianiePola(p_NrPola);
}

QString TObiekt::GetTekstowoWide(int16_t p_NrPola)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(p_NrPola);
    if (!pole || !PoleMaWartosc(p_NrPola))
        return QString();
    // The WideString is read directly, because JakoString's text would not carry every character.
    if (auto* tekst = dynamic_cast<TPoleWideString*>(pole))
        return tekst->Wartosc;
    // Only a wide list is read whole here; a plain list falls through to JakoString.
    if (TStringList* lista = ListaPola(pole, true))
        return lista->Text();
    return pole->JakoString();
}

void TObiekt::SetTekstowoWide(int16_t p_NrPola, const QString& Wartosc)
{
    if (Wartosc.isEmpty()) {
        TBlokadaObiektu blokada(this);
        UstawMaWartoscPola(p_NrPola, false);
        PoZmianiePola(p_NrPola);
        return;
    }
    // The type lookup runs before the lock is taken; each branch then takes its own lock.
    const TKlasaPola klasa = Klasa()->TypPolaNr(p_NrPola);
    if (!klasa)
        return;
    // Wide-string fields and any subclass of them go through SetPoleWideString rather than through
    // this path.
    if (klasa->InheritsFrom(TPoleWideString::Class())) {
        SetPoleWideString(p_NrPola, Wartosc);
        return;
    }
    TBlokadaObiektu blokada(this);
    ZapewnijPoleNr(p_NrPola, true);
    TPole* pole = FPola[p_NrPola];
    if (TStringList* lista = ListaPola(pole, true)) {
        // The text is split into the wide list's items.
        lista->SetText(Wartosc);
    } else {
        pole->SetJakoString(Wartosc);
        UstawMaWartoscPola(p_NrPola, true);
    }
    PoZmianiePola(p_NrPola);
}

Variant TObiekt::GetVariantowo(int16_t NrPola)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(NrPola);
    return pole && PoleMaWartosc(NrPola) ? pole->JakoVariant() : Unassigned();
}

void TObiekt::SetVariantowo(int16_t NrPola, const Variant& Wartosc)
{
    // Emptiness is decided and the type looked up before locking; the type is not looked up at all
    // when clearing.
    const bool pusty = WariantDoWyczyszczenia(Wartosc);
    const TKlasaPola klasa = pusty ? nullptr : Klasa()->TypPolaNr(NrPola);
    TBlokadaObiektu blokada(this);
    if (pusty) {
        UstawMaWartoscPola(NrPola, false);
    } else if (klasa) {
        ZapewnijPoleNr(NrPola, true);
        FPola[NrPola]->SetJakoVariant(Wartosc);
        UstawMaWartoscPola(NrPola, true);
    }
    PoZmianiePola(NrPola);
}

// ---- line views ----

QString TObiekt::GetLiniaPola(int16_t NrPola, int32_t NrLinii)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(NrPola);
    if (!pole || !PoleMaWartosc(NrPola))
        return QString();
    // Plain lists give their item; every other field, a wide list included, gives a line of its
    // JakoString text.
    if (TStringList* lista = ListaPola(pole, false))
        return LiniaListy(*lista, NrLinii);
    return LiniaTekstu(pole->JakoString(), NrLinii);
}

void TObiekt::SetLiniaPola(int16_t NrPola, int32_t NrLinii, const QString& Wartosc)
{
    // Lines below 1 are ignored before any lock is taken.
    if (NrLinii < 1)
        return;
    TBlokadaObiektu blokada(this);
    TPole* pole = GetPola(NrPola);
    if (!pole)
        return;
    if (TStringList* lista = ListaPola(pole, false))
        UstawLinieListy(*lista, NrLinii, Wartosc);
    else
        pole->SetJakoString(TekstZLinia(pole->JakoString(), NrLinii, Wartosc));
}

QString TObiekt::GetLiniaPolaWide(int16_t NrPola, int32_t NrLinii)
{
    TBlokadaObiektu blokada(this);
    TPole* pole = IstniejacePole(NrPola);
    if (!pole || !PoleMaWartosc(NrPola))
        return QString();
    // Wide lists come first, then the WideString's own text, then any other field's text.
    if (TStringList* lista = ListaPola(pole, true))
        return LiniaListy(*lista, NrLinii);
    if (auto* tekst = dynamic_cast<TPoleWideString*>(pole))
        return LiniaTekstu(tekst->Wartosc, NrLinii);
    return LiniaTekstu(pole->JakoString(), NrLinii);
}

void TObiekt::SetLiniaPolaWide(int16_t NrPola, int32_t NrLinii, const QString& Wartosc)
{
    if (NrLinii < 1)
        return;
    TBlokadaObiektu blokada(this);
    TPole* pole = GetPola(NrPola);
    if (!pole)
        return;
    if (TStringList* lista = ListaPola(pole, true))
        UstawLinieListy(*lista, NrLinii, Wartosc);
    else if (auto* tekst = dynamic_cast<TPoleWideString*>(pole))
        // The WideString itself: its 8-bit view would not carry every character.
        tekst->Wartosc = TekstZLinia(tekst->Wartosc, NrLinii, Wartosc);
    else
        pole->SetJakoString(TekstZLinia(pole->JakoString(), NrLinii, Wartosc));
}

// ---- lookup by name ----

bool TObiekt::ZnajdzPoleONazwie(const QString& p_Nazwa, int16_t& p_Nr, bool p_Tworz)
{
    // The number is passed on as looked up, and ZapewnijPoleNr decides the result, whether or not
    // the name was found.
    p_Nr = Klasa()->NrPolaONazwie(p_Nazwa);
    return ZapewnijPoleNr(p_Nr, p_Tworz);
}

bool TObiekt::ZnajdzPoleOPoprzNazwie(const QString& p_Nazwa, int16_t& p_Nr, bool p_Tworz)
{
    p_Nr = Klasa()->NrPolaOPoprzNazwie(p_Nazwa);
    return ZapewnijPoleNr(p_Nr, p_Tworz);
}

bool TObiekt::ZnajdzPoleXML(const QString& p_Nazwa, bool& p_PoprzNazwa, bool p_Tworz, int16_t& p_Nr)
{
    // It is reset first so that every failing path also reports false.
    p_PoprzNazwa = false;
    const MetaClass* klasa = Klasa();
    // Search order: XML alias, then exact name, then the local part under its name and finally
    // under its previous name.
    p_Nr = klasa->NrPolaOAliasieXML(p_Nazwa, this);
    if (p_Nr < 0)
        p_Nr = klasa->NrPolaONazwie(p_Nazwa);
    if (p_Nr < 0) {
        const qsizetype dwukropek = p_Nazwa.indexOf(QLatin1Char(':'));
        // The prefix up to the first colon is dropped and hyphens become underscores:
        // "ns:data-wydania" is looked up as "data_wydania".
        QString lokalna = dwukropek >= 0 ? p_Nazwa.mid(dwukropek + 1) : p_Nazwa;
        lokalna.replace(QLatin1Char('-'), QLatin1Char('_'));
        p_Nr = klasa->NrPolaONazwie(lokalna);
        if (p_Nr < 0) {
            p_Nr = klasa->NrPolaOPoprzNazwie(lokalna);
            if (p_Nr < 0)
                return false;
            p_PoprzNazwa = true;
        }
    }
    return ZapewnijPoleNr(p_Nr, p_Tworz);
}

// ---- paths ----

TObiektBazowy* TObiekt::ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz)
{
    // "Self" in any letter case gives the object itself with field -1, without taking the lock.
    if (SameText(p_Sciezka, QStringLiteral("Self"))) {
        p_IDPola = -1;
        return this;
    }
    TBlokadaObiektu blokada(this);
    // When KrokDoRodzica reports the path handled, its target is the answer.
    if (TObiektBazowy* cel = nullptr; KrokDoRodzica(*this, p_Sciezka, p_IDPola, p_Tworz, cel))
        return cel;
    QString glowa = p_Sciezka;
    QString reszta;
    OdetnijCzlonSciezki(glowa, reszta);
    if (!ZnajdzPoleONazwie(glowa, p_IDPola, p_Tworz))
        return nullptr;
    // Without creation, a field with no value ends the path with nil.
    if (!p_Tworz && !PoleMaWartosc(p_IDPola))
        return nullptr;
    TPole* pole = FPola[p_IDPola];
    TObiektBazowy* dalej = nullptr;
    // A field that is itself an object is walked into directly; a pointer field is followed, and a
    // nil pointer ends with nil.
    if (auto* obiekt = dynamic_cast<TObiektBazowy*>(pole)) {
        dalej = obiekt;
    } else if (auto* wskaznik = dynamic_cast<TPoleWskObiektu*>(pole)) {
        dalej = wskaznik->Wartosc();
        if (!dalej)
            return nullptr;
    } else {
        // A simple field: what follows it is ignored.
        return this;
    }
    // A path ending at an object gives field -1, meaning the object itself rather than one of its
    // fields.
    if (reszta.isEmpty()) {
        p_IDPola = -1;
        return dalej;
    }
    // The rest is resolved by the sub-object, under its own lock as well.
    return dalej->ObiektIPole(reszta, p_IDPola, p_Tworz);
}

/*
 * Builds and caches descriptions of each class's declared fields. TOpisKlasy::Utworz reads the
 * class's field table and fills a sparse TListaWlasciwosci, putting each field at its own number.
 * TListaOpisowKlas keeps descriptions sorted by class name and then unit name, ignoring case. To
 * find one it first tries the last hit, then bisects, and otherwise builds a description, inserts
 * it at the insertion point and passes the class to the registration hook.
 */
#include "objectmodel/kernel/class_descriptions.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/fields/text_fields.h"
#include "platform/rtl/ascii_text.h"

#include <QByteArray>

TAVRIX_DEFINE_RECORD(TWlasciwosc, "TypyPolBazowe", TWLASCIWOSC_POLA)
TAVRIX_DEFINE_LISTA(TListaWlasciwosci, "TypyPolBazowe", TWlasciwosc)
TAVRIX_DEFINE_RECORD(TOpisKlasy, "TypyPolBazowe", TOPISKLASY_POLA)
TAVRIX_DEFINE_LISTA(TListaOpisowKlas, "TypyPolBazowe", TOpisKlasy)

// ---- TWlasciwosc ----

bool TWlasciwosc::Zapisywane(TObject* Instancja) const
{
    // With no published property attached the answer is True; otherwise the property's own
    // IsStored decides for this instance.
    return !FWlasciwosc || FWlasciwosc->IsStored(Instancja);
}

// ---- TListaWlasciwosci ----

TWlasciwosc* TListaWlasciwosci::GetWlasciwosc(int16_t NrWlasciwosci) const
{
    return static_cast<TWlasciwosc*>(GetObiekty(NrWlasciwosci));
}

bool TListaWlasciwosci::JestPoleONazwie(const QString& NazwaPola, int16_t& Gdzie) const
{
    // Set before any return, so every failing path leaves -1.
    Gdzie = -1;
    if (NazwaPola.isEmpty())
        return false;
    // Scans in position order and skips gaps; the first match wins, so duplicate names resolve to
    // the lowest field number.
    for (int32_t i = 0; i < IleObiektow(); ++i) {
        TWlasciwosc* w = GetWlasciwosc(int16_t(i));
        if (w && SameText(w->Nazwa(), NazwaPola)) {
            Gdzie = int16_t(i);
            return true;
        }
    }
    return false;
}

TWlasciwosc* TListaWlasciwosci::DodajWlasciwosc(int16_t Nr, TWlasciwosc* Wlasciwosc)
{
    // A position below the count that holds nil is a gap and may be filled. With count 3 and slot
    // 1 nil, Nr 1 is accepted, while Nr 2 holding a description raises.
    if (Nr < 0 || (Nr < IleObiektow() && GetObiekty(Nr)))
        PodniesWyjatek(QStringLiteral("Błąd dodania właściwości"));
    // The guard owns a description only when the caller passed nil, so a new one is freed if a
    // later step raises; a caller's object is never held by it.
    TObjectPtr<TWlasciwosc> nowa(Wlasciwosc ? nullptr : NewObject<TWlasciwosc>());
    TWlasciwosc* w = Wlasciwosc ? Wlasciwosc : nowa.get();
    if (Nr >= IleObiektow()) {
        if (Nr + 1 > PojemnoscListy())
            SetPojemnoscListy(Nr + 1);
        // The skipped slots become gaps. With count 2 and Nr 5, slots 2 to 5 are set to nil and
        // the count becomes 6; slots 2 to 4 then stay nil.
        for (int32_t i = IleObiektow(); i <= Nr; ++i)
            Tablica()[i] = nullptr;
        UstawLicznik(Nr + 1);
    }
    Tablica()[Nr] = w;
    w->UstawRodzicaPola(this);
    // The guard is disarmed only after the description is stored and parented, so ownership passes
    // to the list at that point.
    nowa.release();
    return w;
}

void TListaWlasciwosci::ZerujDane()
{
    UsunObiektyNil(true);
    TListaObiektow::ZerujDane();
}

// ---- TOpisKlasy ----

TOpisKlasy* TOpisKlasy::Utworz(TClass p_Klasa)
{
    // The guard frees the partly built description if reading the field table raises.
    TObjectPtr<TOpisKlasy> opis(NewObject<TOpisKlasy>());
    opis->FKlasa = p_Klasa;
    // Only records declare fields; the field table raises the build error itself.
    if (p_Klasa->InheritsFrom(TObiekt::Class())) {
        const auto& pola = static_cast<TKlasaTObiekt>(p_Klasa)->OpisPol().Pola;
        TListaWlasciwosci* lista = opis->ListaWlasciwosci();
        // The index n is the field number; table entries without a field class leave a gap at that
        // position.
        for (size_t n = 0; n < pola.size(); ++n) {
            if (!pola[n].Typ)
                continue;
            TWlasciwosc* w = lista->DodajWlasciwosc(int16_t(n), nullptr);
            w->SetNazwa(pola[n].Nazwa);
            w->SetTyp(pola[n].Typ);
            w->FWlasciwosc = pola[n].Wlasciwosc;
        }
    }
    opis->SetNazwa(p_Klasa->ClassName());
    opis->SetModul(p_Klasa->UnitName());
    return opis.release();
}

// ---- TListaOpisowKlas ----

TOpisKlasy* TListaOpisowKlas::GetOpisKlasy(TClass p_Klasa)
{
    if (!p_Klasa)
        return nullptr;
    // The index is range-checked first, and the class is compared because insertions made since
    // then can shift positions.
    if (FOstatnioWybieranaKlasa >= 0 && FOstatnioWybieranaKlasa < IleObiektow()) {
        auto* ostatni = static_cast<TOpisKlasy*>(GetObiekty(FOstatnioWybieranaKlasa));
        if (ostatni->OpisywanaKlasa() == p_Klasa)
            return ostatni;
    }
    // Bisection on (name, unit), letter case ignored, on the described classes' own
    // names: they are identifiers, so this orders them as the list's field search
    // would, at a fraction of its cost (it runs whenever field metadata alternate
    // between classes).
    int32_t od = 0;
    // Half-open range: od and do_ close in until od is either a match or the insertion point.
    int32_t do_ = IleObiektow();
    while (od < do_) {
        const int32_t srodek = od + (do_ - od) / 2;
        auto* opis = static_cast<TOpisKlasy*>(GetObiekty(srodek));
        // The class name decides first and the unit name breaks ties, so equal class names from
        // different units get separate descriptions.
        int wynik = qstricmp(opis->FKlasa->ClassNameChars(), p_Klasa->ClassNameChars());
        if (wynik == 0)
            wynik = CompareText(opis->FKlasa->UnitName(), p_Klasa->UnitName());
        if (wynik == 0) {
            FOstatnioWybieranaKlasa = srodek;
            return opis;
        }
        if (wynik < 0)
            od = srodek + 1;
        else
            do_ = srodek;
    }
    // On a miss, od is where order is kept. For names A, C and D, a search for B ends with od at
    // 1, so the new description goes between A and C.
    const int32_t gdzie = od;
    // If Utworz raises, nothing has been inserted and the last-hit index is unchanged.
    TObjectPtr<TOpisKlasy> opis(TOpisKlasy::Utworz(p_Klasa));
    DodajObiekt(opis.get(), gdzie);
    FOstatnioWybieranaKlasa = gdzie;
    if (FunRejestrujKlase)
        FunRejestrujKlase(p_Klasa);
    return opis.release();
}

TOpisKlasy* TListaOpisowKlas::GetOpisWgNru(int32_t NrKlasy) const
{
    return static_cast<TOpisKlasy*>(GetObiekty(NrKlasy));
}

TOpisKlasy* TListaOpisowKlas::GetOpisWgNazwy(const QString& NazwaKlasy)
{
    // Without an installed name hook every name yields nil.
    TClass klasa = FunJestKlasaONazwie ? FunJestKlasaONazwie(NazwaKlasy) : nullptr;
    return klasa ? GetOpisKlasy(klasa) : nullptr;
}

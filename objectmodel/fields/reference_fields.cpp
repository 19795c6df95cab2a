/*
 * Implements the pointer and reference fields. TPoleWskObiektu holds a raw target in FWartosc and
 * sends every change of it through the virtual UstawWartosc. TPoleRefObiektu overrides
 * UstawWartosc to keep the target's back-reference list in step, and a target being destroyed
 * clears it through ZerujRefDo. In the stream forms the field writes a position index or hands the
 * read number to the reader. The reader later supplies the target through UstawCeleReferencji, and
 * PrzepnijReferencje re-points it after a deep copy.
 */
#include "objectmodel/fields/reference_fields.h"

#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/readers_writers/text_form.h"
#include "platform/rtl/number_text.h"

TAVRIX_DEFINE_CLASS(TPoleWskObiektu, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TPoleRefObiektu, "TypyPolBazowe")

namespace {

int64_t Tozsamosc(const TObiektBazowy* p_Obiekt)
{
    // The address as a signed 64-bit number; nullptr gives 0.
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p_Obiekt));
}

// A number as the Variant or text view is written: only 0 (no target) is accepted.
[[noreturn]] void OdmowaWskaznika(const QString& p_Tekst)
{
    PodniesWyjatekFmt(QStringLiteral("nie można ustawić wskaźnika na obiekt: %s"), {p_Tekst});
}

int16_t NieMaCelu(const TObiektBazowy* a, const TObiektBazowy* b)
{
    // A field without a target orders before one with a target.
    if (!a && !b)
        return 0;
    // With a target against none the result is 1; the reverse gives -1.
    return a ? 1 : -1;
}

}  // namespace

// --- TPoleWskObiektu --------------------------------------------------------------

TPoleWskObiektu::~TPoleWskObiektu()
{
    // Only the pointer is cleared: a plain pointer has no registration at its target to undo.
    FWartosc = nullptr;
}

void TPoleWskObiektu::UstawWartosc(TObiektBazowy* p_Cel)
{
    FWartosc = p_Cel;
}

Variant TPoleWskObiektu::PobierzJakoVariant()
{
    return Variant(Tozsamosc(FWartosc));
}

void TPoleWskObiektu::UstawJakoVariant(const Variant& p_Wartosc)
{
    // Empty and Null clear the field, and strings follow the text rules. An ordinal 0 clears it
    // too, and anything else is refused. A float Variant, even 0.0, is not ordinal and is refused.
    if (VarIsEmpty(p_Wartosc) || VarIsNull(p_Wartosc)) {
        ZerujDane();
        return;
    }
    if (VarIsStr(p_Wartosc)) {
        UstawJakoString(p_Wartosc.ToString());
        return;
    }
    if (!VarIsOrdinal(p_Wartosc) || p_Wartosc.ToInt64() != 0)
        OdmowaWskaznika(VarToStr(p_Wartosc));
    ZerujDane();
}

QString TPoleWskObiektu::PobierzJakoString()
{
    return IntToStr(Tozsamosc(FWartosc));
}

void TPoleWskObiektu::UstawJakoString(const QString& p_Wartosc)
{
    int64_t numer = 0;
    // An empty text and "0" clear the field; "abc" or "12" are refused. The nonzero text from
    // PobierzJakoString therefore cannot be written back.
    if (!p_Wartosc.isEmpty() && (!TryStrToInt64(p_Wartosc, numer) || numer != 0))
        OdmowaWskaznika(p_Wartosc);
    ZerujDane();
}

void TPoleWskObiektu::ZerujDane()
{
    // Goes through the virtual UstawWartosc, so TPoleRefObiektu also unregisters from its old
    // target.
    UstawWartosc(nullptr);
}

QString TPoleWskObiektu::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS)
{
    return FWartosc ? FWartosc->WartWgMaski(p_Maska, p_FS) : QString();
}

void TPoleWskObiektu::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    auto* zrodlo = dynamic_cast<TPoleWskObiektu*>(Pole);
    // Unlike the numeric fields, a source of another class clears the target.
    UstawWartosc(zrodlo ? zrodlo->FWartosc : nullptr);
}

int16_t TPoleWskObiektu::Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    // The ignore mode is checked before anything else. The path mode is checked before the
    // identity test, so it always compares paths, even for a shared target.
    if (p_Porownywacz && p_Porownywacz->TrybPorownRef == tprIgnorujRef)
        return 0;
    if (p_Pole == this)
        return 0;
    auto* inne = dynamic_cast<TPoleWskObiektu*>(p_Pole);
    TObiektBazowy* cel = FWartosc;
    TObiektBazowy* innyCel = inne ? inne->FWartosc : nullptr;

    if (p_Porownywacz && p_Porownywacz->TrybPorownRef == tprRefJakoSciezki) {
        if (!cel || !innyCel)
            return NieMaCelu(cel, innyCel);
        // Paths are taken from each side's own root, ObiektCo and ObiektZCzym, so matching
        // positions in two separate trees compare equal.
        const QString sciezka = cel->DajSciezkeDoSiebie(p_Porownywacz->ObiektCo);
        const QString innaSciezka = innyCel->DajSciezkeDoSiebie(p_Porownywacz->ObiektZCzym);
        return static_cast<int16_t>(PorownajStr(sciezka, innaSciezka));
    }

    // The same target, or no target on either side, is equal without recursing.
    if (cel == innyCel)
        return 0;
    if (!cel || !innyCel)
        return NieMaCelu(cel, innyCel);
    if (p_Porownywacz) {
        // A pair already under comparison answers 0: this ends cycles of pointers.
        if (p_Porownywacz->SaPorownywane(this, p_Pole))
            return 0;
        // The pair is marked before recursing, so a cycle that comes back to it stops at
        // SaPorownywane.
        p_Porownywacz->Porownuje(this, p_Pole);
    }
    return cel->Porownaj(innyCel, p_Porownywacz);
}

void TPoleWskObiektu::ZapiszWStrumieniu(TStream* Strumien, TZapisywaczDanych* Zapisywacz)
{
    int32_t gdzie = -1;
    // The position from PodlegaZapisowi is 0-based; it is written plus one, so the first object
    // goes out as 1.
    if (FWartosc && Zapisywacz && Zapisywacz->PodlegaZapisowi(FWartosc, gdzie))
        ZapiszIndeks(gdzie + 1, Strumien);
}

void TPoleWskObiektu::WczytajZeStrumienia(TStream* Strumien, TOdczytywaczDanych* Odczytywacz)
{
    TPole::WczytajZeStrumienia(Strumien, Odczytywacz);
    const int32_t numer = WczytajIndeks(Strumien);
    // The number is kept by the reader for the later fix-up; without a reader it is dropped, and
    // the field keeps its current target.
    if (Odczytywacz)
        Odczytywacz->ZapamietajRef(this, numer);
}

void TPoleWskObiektu::ZapiszTekstowo(TStream*, TZapisywaczTekstu* Zapisywacz)
{
    Zapisywacz->ZapiszRef(this);
}

void TPoleWskObiektu::WczytajTekstowo(TStream* Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    Odczytywacz->WczytajRef(this);
}

void TPoleWskObiektu::PrzepnijReferencje(const TKopierDanych& Kopier)
{
    TPole* kopia = nullptr;
    // Only a target that has a copy is replaced. If the copy is not a TObiektBazowy, the
    // dynamic_cast gives nullptr and the target is cleared.
    if (FWartosc && Kopier.JestKopia(FWartosc, kopia))
        UstawWartosc(dynamic_cast<TObiektBazowy*>(kopia));
}

void TPoleWskObiektu::UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele)
{
    // Only the first element is used, extra ones are ignored, and an empty list clears the target.
    UstawWartosc(p_Cele.empty() ? nullptr : p_Cele.front());
}

void TPoleWskObiektu::ZerujCeleReferencji()
{
    UstawWartosc(nullptr);
}

// --- TPoleRefObiektu --------------------------------------------------------------

TPoleRefObiektu::~TPoleRefObiektu()
{
    // However the field goes, its target must not keep it among its back-references.
    if (FWartosc)
        FWartosc->UsunRefOd(this);
    FWartosc = nullptr;
}

void TPoleRefObiektu::UstawWartosc(TObiektBazowy* p_Cel)
{
    // Re-setting the same target, or nil over nil, does nothing, so no needless unregister and
    // register.
    if (p_Cel == FWartosc)
        return;
    if (FWartosc)
        FWartosc->UsunRefOd(this);
    // FWartosc is nil while DodajRefOd runs, and set only after the new target has registered the
    // field.
    FWartosc = nullptr;
    if (p_Cel)
        p_Cel->DodajRefOd(this);
    FWartosc = p_Cel;
}

void TPoleRefObiektu::ZerujRefDo(TObiektBazowy* Obiekt)
{
    // The target is being destroyed and empties its own list.
    if (Obiekt && Obiekt == FWartosc)
        FWartosc = nullptr;
}

void TPoleRefObiektu::ZerujDane()
{
    // Through UstawWartosc, so the target's back-reference list loses this field.
    UstawWartosc(nullptr);
}

void TPoleRefObiektu::KopiujDane(TPole* Pole, TKopierDanych* Kopier)
{
    // UstawWartosc moves the registration from the own target to the source's.
    TPoleWskObiektu::KopiujDane(Pole, Kopier);
}

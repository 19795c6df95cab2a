/*
 * Implements the base persistent object: its parent link, the back-reference list sorted by
 * address, creation with a parent, ordered release, and wrappers that lock, build a copy or
 * comparison context and hand over to the Wykonaj... steps of records and lists.
 * TPole::MetaClass::Create and the default constructor share two thread-local variables: Create
 * arms them through TRodzicTworzonego before CreateInstance, and the constructor takes the parent
 * and disarms them. Paths are resolved by ObiektIPole first, then segment by segment.
 */
#include "objectmodel/core/object_base.h"

#include "foundation/byte_string_streams.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_paths.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/ascii_text.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>

// The readers' type test in MoznaCzytacDaneTypu calls through this pointer, so replacing it
// changes which names count as known classes.
TFunJestKlasaONazwie FunJestKlasaONazwie = &GetClass;

namespace {
void RejestrujWRtl(TClass p_Klasa)
{
    // A nullptr class is ignored, and a name already registered keeps its first class.
    if (p_Klasa && !GetClass(p_Klasa->ClassName()))
        RegisterClass(p_Klasa);
}
} // namespace

TFunRejestrujKlase FunRejestrujKlase = &RejestrujWRtl;

// The objects one visit has reached.
class TOdwiedzoneObiekty {
public:
    // True when the object was not there yet (it is now).
    bool Dodaj(const TObiektBazowy* p_Obiekt) { return FObiekty.insert(p_Obiekt).second; }

private:
    // Keyed by address, so a visit tells objects apart by identity: two equal but distinct objects
    // are both visited.
    std::unordered_set<const TObiektBazowy*> FObiekty;
};

namespace {

// The parent handed to the object that TworzInstancje is making: the class's factory
// knows no arguments, so the base constructor picks it up here.
thread_local TObiektBazowy* RodzicTworzonego = nullptr;
// Separates "a parent is waiting" from "the waiting parent is nullptr": TworzInstancje(nullptr)
// still arms the handover.
thread_local bool CzekaRodzicTworzonego = false;

// Scope guard around CreateInstance. The destructor disarms the handover even when construction
// throws, so a later default construction on the same thread cannot pick up a stale parent.
class TRodzicTworzonego {
public:
    explicit TRodzicTworzonego(TObiektBazowy* p_Rodzic)
    {
        RodzicTworzonego = p_Rodzic;
        CzekaRodzicTworzonego = true;
    }
    ~TRodzicTworzonego()
    {
        RodzicTworzonego = nullptr;
        CzekaRodzicTworzonego = false;
    }
    // Whether the base constructor took the parent.
    static bool Odebrany() { return !CzekaRodzicTworzonego; }
    TRodzicTworzonego(const TRodzicTworzonego&) = delete;
    TRodzicTworzonego& operator=(const TRodzicTworzonego&) = delete;
};

// Matches by ancestor class name, so any class descending from one named TObiekt counts; nullptr
// gives False.
bool JestRekordem(const TObject* p_Obiekt)
{
    return p_Obiekt && KlasaDziedziczyWgNazwy(p_Obiekt->ClassType(), QStringLiteral("TObiekt"));
}

bool JestLista(const TObject* p_Obiekt)
{
    return p_Obiekt && KlasaDziedziczyWgNazwy(p_Obiekt->ClassType(), QStringLiteral("TListaBazowa"));
}

// The class name without its first letter.
QString NazwaBezPierwszejLitery(const QString& p_Nazwa)
{
    // "TAdres" gives "Adres"; an empty name stays empty.
    return p_Nazwa.mid(1);
}

} // namespace

// ---- class-level operations ----

TPole* TPole::MetaClass::Create(TObiektBazowy* ObiektRodzic) const
{
    // A class outside the TObiektBazowy branch is created plainly; ObiektRodzic is ignored and no
    // handover is armed.
    if (!InheritsFrom(TObiektBazowy::Class()))
        return static_cast<TPole*>(CreateInstance());
    TRodzicTworzonego rodzic(ObiektRodzic);
    // Afterwards the handover is still pending only when no TObiektBazowy() ran, e.g. a descendant
    // that called the one-argument base constructor. If that constructor set a parent, it is kept;
    // if it set none, ObiektRodzic is attached.
    auto* obiekt = static_cast<TObiektBazowy*>(CreateInstance());
    // A class whose default constructor passed no parent to the base gets it now.
    if (ObiektRodzic && !TRodzicTworzonego::Odebrany() && !obiekt->FRodzic)
        obiekt->Przylacz(ObiektRodzic);
    return obiekt;
}

const TObiektBazowy::MetaClass* TObiektBazowy::MetaClass::KlasaIPole(const QString& p_Sciezka,
                                                                      int16_t& p_IDPola) const
{
    // Letter case is ignored. Any other text gives nullptr and leaves p_IDPola untouched.
    if (SameText(p_Sciezka, QStringLiteral("Self"))) {
        p_IDPola = -1;
        return this;
    }
    return nullptr;
}

bool TObiektBazowy::MetaClass::SciezkaIstnieje(const QString& p_Sciezka) const
{
    // The catch turns any exception from an overriding KlasaIPole into False.
    try {
        int16_t id = -1;
        return KlasaIPole(p_Sciezka, id) != nullptr;
    } catch (...) {
        return false;
    }
}

TObiektBazowy* TObiektBazowy::MetaClass::TworzInstancje(TObiektBazowy* p_Rodzic) const
{
    // Goes through Create, so the parent handover of TRodzicTworzonego applies.
    return static_cast<TObiektBazowy*>(Create(p_Rodzic));
}

QString TObiektBazowy::MetaClass::NazwaEdycjiPolaNr(int16_t) const
{
    // The field number is ignored, so every field's label is the class label, e.g. "Adres" for
    // TAdres.
    return NazwaBezPierwszejLitery(ClassName());
}

QString TObiektBazowy::MetaClass::NazwaPolaNr(int16_t NrPola) const
{
    // -1 names the object itself; with no fields at this level, any other number gives an empty
    // name.
    return NrPola == -1 ? NazwaBezPierwszejLitery(ClassName()) : QString();
}

QString TObiektBazowy::MetaClass::AliasXMLPolaNr(int16_t NrPola, TObiekt*) const
{
    return NazwaPolaNr(NrPola);
}

int16_t TObiektBazowy::MetaClass::NrPolaONazwie(const QString&) const
{
    return -1;
}

TAVRIX_DEFINE_CLASS(TObiektBazowy, "TypyPolBazowe")

// ---- construction and destruction ----

TObiektBazowy::TObiektBazowy()
{
    // Takes the handover once and clears it at once. Objects constructed later in this object's
    // constructor chain then see no pending parent.
    if (CzekaRodzicTworzonego) {
        TObiektBazowy* rodzic = RodzicTworzonego;
        RodzicTworzonego = nullptr;
        CzekaRodzicTworzonego = false;
        Przylacz(rodzic);
    }
}

TObiektBazowy::TObiektBazowy(TObiektBazowy* p_RodzicRzekomy)
{
    // Leaves the thread-local handover armed, which is how Create learns that no default
    // constructor took the parent.
    Przylacz(p_RodzicRzekomy);
}

TObiektBazowy::~TObiektBazowy()
{
    // Deleted without Free(): at least nobody is left pointing here.
    if (!FReferencjeZwolnione) {
        // The destructor is noexcept, so an exception escaping here would terminate the program.
        // The flag keeps this step from running again after BeforeDestruction.
        try {
            ZwolnijReferencje();
        } catch (...) {
        }
    }
}

// Entry in the parent's list means the parent's ZwolnijReferencje calls ZerujRefDo on this object,
// and that clears FRodzic.
void TObiektBazowy::Przylacz(TObiektBazowy* p_Rodzic)
{
    FRodzic = p_Rodzic;
    if (FRodzic)
        FRodzic->DodajRefOd(this);
}

void TObiektBazowy::AfterConstruction()
{
    PoUtworzeniu();
    TPole::AfterConstruction();
}

void TObiektBazowy::BeforeDestruction()
{
    TPole::BeforeDestruction();
    // Each step runs only if the one before succeeded. The exception is rethrown as the same
    // object, its message prefixed with the step, the class and this object's path.
    try {
        ZwolnijReferencje();
    } catch (Exception& e) {
        e.SetMessage(Format(QStringLiteral("Wyjątek w ZwolnijReferencje w %s.Destroy (%s): %s"),
                            {ClassName(), DajSciezkeDoSiebie(), e.Message()}));
        throw;
    }
    try {
        ZerujDane();
    } catch (Exception& e) {
        // E.g. "Wyjątek w ZerujDane w TAdres.Destroy (Pozycje[3].Adres): " followed by the
        // original message.
        e.SetMessage(Format(QStringLiteral("Wyjątek w ZerujDane w %s.Destroy (%s): %s"),
                            {ClassName(), DajSciezkeDoSiebie(), e.Message()}));
        throw;
    }
    PrzedZniszczeniem();
}

void TObiektBazowy::ZwolnijReferencje()
{
    // Each entry leaves the list before its ZerujRefDo runs, so a callback into UsunRefOd on this
    // object finds nothing to remove.
    while (!FListaRef.empty()) {
        TPole* pole = FListaRef.back();
        FListaRef.pop_back();
        pole->ZerujRefDo(this);
    }
    // The parent's list loses this object, but FRodzic itself stays set.
    if (FRodzic)
        FRodzic->UsunRefOd(this);
    // Keeps the destructor from repeating the release after Free().
    FReferencjeZwolnione = true;
}

// ---- tree and back-references ----

TObiektBazowy* TObiektBazowy::DajKorzen()
{
    // An object without a parent is its own root.
    TObiektBazowy* obiekt = this;
    while (obiekt->FRodzic)
        obiekt = obiekt->FRodzic;
    return obiekt;
}

TObiektBazowy* TObiektBazowy::DajRodzica(const MetaClass* p_KlasaRodzica)
{
    // The search starts at the parent, so this object never matches, even when it is of that
    // class.
    for (TObiektBazowy* rodzic = FRodzic; rodzic; rodzic = rodzic->FRodzic)
        if (rodzic->InheritsFrom(p_KlasaRodzica))
            return rodzic;
    return nullptr;
}

bool TObiektBazowy::DajRodzica(TObiektBazowy*& p_Rodzic, const MetaClass* p_KlasaRodzica)
{
    p_Rodzic = DajRodzica(p_KlasaRodzica);
    return p_Rodzic != nullptr;
}

bool TObiektBazowy::WyszukajRefOd(const TPole* Pole, int32_t& Poz) const
{
    // std::less gives the total order of addresses.
    auto it = std::lower_bound(FListaRef.begin(), FListaRef.end(), Pole, std::less<const TPole*>());
    // Poz is where Pole stands or would be inserted: for the list {A, C} with A < B < C, looking
    // up B gives Poz 1 and False.
    Poz = int32_t(it - FListaRef.begin());
    return it != FListaRef.end() && *it == Pole;
}

bool TObiektBazowy::MaRefOd(const TPole* p_Pole) const
{
    int32_t poz = 0;
    return WyszukajRefOd(p_Pole, poz);
}

void TObiektBazowy::DodajRefOd(TPole* Pole)
{
    int32_t poz = 0;
    // Adding a field already listed does nothing. Inserting at the lower bound keeps the list
    // ordered by address.
    if (!WyszukajRefOd(Pole, poz))
        FListaRef.insert(FListaRef.begin() + poz, Pole);
}

void TObiektBazowy::UsunRefOd(TPole* Pole)
{
    int32_t poz = 0;
    // Removing a field that is not listed does nothing.
    if (WyszukajRefOd(Pole, poz))
        FListaRef.erase(FListaRef.begin() + poz);
}

bool TObiektBazowy::MaWartosc(int16_t p_NrPola)
{
    // The lock covers only the query; PoleMaWartosc takes none itself.
    TBlokadaObiektu blokada(this);
    return PoleMaWartosc(p_NrPola);
}

void TObiektBazowy::SetMaWartosc(int16_t p_NrPola, bool Ma)
{
    TBlokadaObiektu blokada(this);
    UstawMaWartoscPola(p_NrPola, Ma);
}

// ---- overrides of the field contract ----

void TObiektBazowy::ZerujRefDo(TObiektBazowy* Obiekt)
{
    // The parent is the only link held directly at this level, so a call naming any other object
    // is ignored.
    if (Obiekt == FRodzic)
        FRodzic = nullptr;
}

void TObiektBazowy::UstawJakoAnsi(const QByteArray& Wartosc)
{
    // An empty byte string clears the data under the lock instead of being read.
    if (Wartosc.isEmpty()) {
        TBlokadaObiektu blokada(this);
        ZerujDane();
        return;
    }
    TQVReadOnlyRawByteStream strumien(Wartosc);
    WczytajTekstowo(&strumien, nullptr);
}

QString TObiektBazowy::PobierzJakoString()
{
    // Both string directions go through the Windows-1250 byte view, so the string and Variant
    // setters all end in UstawJakoAnsi.
    return Win1250NaString(PobierzJakoAnsi());
}

void TObiektBazowy::UstawJakoString(const QString& Wartosc)
{
    UstawJakoAnsi(StringNaWin1250(Wartosc));
}

Variant TObiektBazowy::PobierzJakoVariant()
{
    return Variant(PobierzJakoString());
}

void TObiektBazowy::UstawJakoVariant(const Variant& Wartosc)
{
    UstawJakoString(VarToStr(Wartosc));
}

QString TObiektBazowy::WartWgMaski(const QString&, const TFormatSettings*)
{
    return OpisTekstowy();
}

// ---- copying ----

void TObiektBazowy::KopiujDane(TPole* p_Pole, TKopierDanych* p_Kopier)
{
    // Copying onto itself stops here, before any lock or context is made.
    if (p_Pole == this)
        return;
    // A given context belongs to a larger copy, so no locks are taken and PrzepnijReferencje is
    // left to whoever made the context.
    if (p_Kopier) {
        TPole::KopiujDane(p_Pole, p_Kopier);
        WykonajKopiowanie(p_Pole, p_Kopier);
        return;
    }
    TKopierDanych kopier;
    // The receiving object first, then the source; released in reverse order.
    TBlokadaObiektu blokadaCelu(this);
    // For a plain field dynamic_cast gives nullptr, and TBlokadaObiektu then locks nothing.
    TBlokadaObiektu blokadaZrodla(dynamic_cast<TObiektBazowy*>(p_Pole));
    TPole::KopiujDane(p_Pole, &kopier);
    WykonajKopiowanie(p_Pole, &kopier);
    // Runs once, after the whole copy, while both locks are still held.
    kopier.PrzepnijReferencje();
}

void TObiektBazowy::KopiujDanePrzodkow(TPole* p_Pole, TKopierDanych* p_Kopier)
{
    if (p_Kopier) {
        TPole::KopiujDane(p_Pole, p_Kopier);
        WykonajKopiowanie(p_Pole, p_Kopier);
        return;
    }
    TKopierDanych kopier;
    // Only a context made here gets tkdPolaPrzodka; a given context keeps its own mode.
    kopier.TrybKopiowania = tkdPolaPrzodka;
    TPole::KopiujDane(p_Pole, &kopier);
    WykonajKopiowanie(p_Pole, &kopier);
    kopier.PrzepnijReferencje();
}

TObiektBazowy* TObiektBazowy::KlonujObiekt(bool p_ZRodzicem)
{
    // With p_ZRodzicem the clone is created under the same parent and so enters its
    // back-references.
    TObjectPtr<TObiektBazowy> klon(Klasa()->TworzInstancje(p_ZRodzicem ? FRodzic : nullptr));
    klon->KopiujDane(this, nullptr);
    // release() passes ownership to the caller only once the copy has succeeded.
    return klon.release();
}

// ---- comparison ----

int16_t TObiektBazowy::Porownaj(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz)
{
    // Comparing with itself answers 0 without building a context.
    if (p_Pole == this)
        return 0;
    if (p_Porownywacz)
        return WykonajPorownanie(p_Pole, p_Porownywacz);
    // Only this object is locked, not p_Pole. A plain field gives the context a nullptr second
    // object.
    TPorownywaczDanych porownywacz(this, dynamic_cast<TObiektBazowy*>(p_Pole), rpWszystkiePola,
                                   rlRozmLiterNiewazny, LocaleWin1250Alt, tprRefJakoWskazn);
    TBlokadaObiektu blokada(this);
    return WykonajPorownanie(p_Pole, &porownywacz);
}

int16_t TObiektBazowy::PorownajZObiektem(TObiektBazowy* p_Obiekt, TRodzajPorownPol p_RodzPorownPol,
                                         TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                         TTrybPorownRef p_TrybPorownRef)
{
    if (p_Obiekt == this)
        return 0;
    // There is no branch for a given context: every call builds one from its arguments.
    TPorownywaczDanych porownywacz(this, p_Obiekt, p_RodzPorownPol, p_RozmLiter, p_LocaleID, p_TrybPorownRef);
    TBlokadaObiektu blokada(this);
    return WykonajPorownanie(p_Obiekt, &porownywacz);
}

int16_t TObiektBazowy::PorownajWgPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_JakiePola,
                                     TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                     TPorownywaczDanych* p_Porownywacz)
{
    if (p_Obiekt == this)
        return 0;
    // A given context is used as is, so p_RozmLiter and p_LocaleID are then ignored.
    if (p_Porownywacz)
        return WykonajPorownWgPol(p_Obiekt, p_JakiePola, p_Porownywacz);
    TPorownywaczDanych porownywacz(this, p_Obiekt, rpWszystkiePola, p_RozmLiter, p_LocaleID, tprRefJakoWskazn);
    TBlokadaObiektu blokada(this);
    return WykonajPorownWgPol(p_Obiekt, p_JakiePola, &porownywacz);
}

int16_t TObiektBazowy::PorownajOproczPol(TObiektBazowy* p_Obiekt, const TVarRecArray& p_PominPola,
                                         TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                         TPorownywaczDanych* p_Porownywacz)
{
    if (p_Obiekt == this)
        return 0;
    if (p_Porownywacz)
        return WykonajPorownOproczPol(p_Obiekt, p_PominPola, p_Porownywacz);
    TPorownywaczDanych porownywacz(this, p_Obiekt, rpWszystkiePola, p_RozmLiter, p_LocaleID, tprRefJakoWskazn);
    TBlokadaObiektu blokada(this);
    return WykonajPorownOproczPol(p_Obiekt, p_PominPola, &porownywacz);
}

int16_t TObiektBazowy::WykonajPorownWgPol(TObiektBazowy*, const TVarRecArray&, TPorownywaczDanych*)
{
    // Reached when a class has no field-wise comparison, e.g. "Błędne wywołanie
    // TAdres.WykonajPorownWgPol".
    PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"), {ClassName(), QStringLiteral("WykonajPorownWgPol")});
}

int16_t TObiektBazowy::WykonajPorownOproczPol(TObiektBazowy*, const TVarRecArray&, TPorownywaczDanych*)
{
    PodniesWyjatekFmt(QStringLiteral("Błędne wywołanie %s.%s"),
                      {ClassName(), QStringLiteral("WykonajPorownOproczPol")});
}

// ---- per-field features (filled in by records and lists) ----

bool TObiektBazowy::PoleNrMaCeche(int16_t, const TVarRec&, TRozmiarLiter)
{
    return false;
}

bool TObiektBazowy::PoleMaCeche(const QString&, const TVarRec&, TRozmiarLiter)
{
    return false;
}

int16_t TObiektBazowy::PorownajPoleNrZCecha(int16_t, const TVarRec&, TRozmiarLiter, uint32_t)
{
    PodniesWyjatek(QStringLiteral("błędne użycie metody"));
}

int16_t TObiektBazowy::PorownajPoleONazwieZCecha(const QString&, const TVarRec&, TRozmiarLiter, uint32_t)
{
    PodniesWyjatek(QStringLiteral("błędne użycie metody"));
}

void TObiektBazowy::ZerujPole(const QString&) {}

bool TObiektBazowy::PoleMaWartoscDoZapisu(int16_t p_NrPola)
{
    return PoleMaWartosc(p_NrPola);
}

void TObiektBazowy::ZerujDanePol(const TVarRecArray&) {}

void TObiektBazowy::ZerujDaneOprocz(const TVarRecArray&) {}

void TObiektBazowy::PrzytnijPolaWgRozm(bool) {}

void TObiektBazowy::TrymujPolaTekstowe(bool) {}

void TObiektBazowy::UsunZnakiSterujZPol(bool) {}

bool TObiektBazowy::MaCechy(const TVarRecArray&, const TVarRecArray&, TRozmiarLiter)
{
    // Objects that do not override these answer False and -1.
    return false;
}

int16_t TObiektBazowy::PorownajCechy(const TVarRecArray&, const TVarRecArray&, TRozmiarLiter, uint32_t)
{
    return -1;
}

QString TObiektBazowy::OpisTekstowy()
{
    return QStringLiteral("?");
}

QString TObiektBazowy::OpisTekstowyWide()
{
    return OpisTekstowy();
}

int16_t TObiektBazowy::NrTegoPola(TPole*)
{
    return -1;
}

int32_t TObiektBazowy::ZnajdzObiekt(TObiektBazowy*)
{
    return -1;
}

TPole* TObiektBazowy::GetPola(int16_t)
{
    return nullptr;
}

QString TObiektBazowy::GetTekstowo(int16_t)
{
    return QString();
}

void TObiektBazowy::SetVariantowo(int16_t, const Variant&) {}

// ---- paths ----

TObiektBazowy* TObiektBazowy::ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool)
{
    if (SameText(p_Sciezka, QStringLiteral("Self"))) {
        p_IDPola = -1;
        return this;
    }
    return nullptr;
}

TPole* TObiektBazowy::PoleONazwie(const QString& p_NazwaPola, bool p_Tworz)
{
    // nr starts at -1, so an ObiektIPole override that returns an object without setting a number
    // yields that object itself.
    int16_t nr = -1;
    TObiektBazowy* obiekt = ObiektIPole(p_NazwaPola, nr, p_Tworz);
    if (!obiekt)
        return nullptr;
    if (nr < 0)
        return obiekt;
    // A nullptr from GetPola, meaning no such field, is passed on.
    return obiekt->GetPola(nr);
}

bool TObiektBazowy::DajPoleONazwie(const QString& p_NazwaPola, TPole*& p_Pole, bool p_Tworz)
{
    p_Pole = PoleONazwie(p_NazwaPola, p_Tworz);
    return p_Pole != nullptr;
}

Variant TObiektBazowy::DajTrescWgSciezki(const QString& p_NazwaPola, bool p_PreferujTekst, bool p_SprawdzSciezke)
{
    // The lock covers the whole walk of WartoscWgSciezki, which starts at this object.
    TBlokadaObiektu blokada(this);
    Variant wynik;
    WartoscWgSciezki(this, p_NazwaPola, p_PreferujTekst, wynik, p_SprawdzSciezke);
    return wynik;
}

QString TObiektBazowy::DajSciezkeDoSiebie(TObiektBazowy* p_OdObiektu, bool p_UzyjNazwEdyc,
                                          const QString& p_Separator, bool p_BezIndeksow)
{
    QString wynik;
    TObiektBazowy* biezacy = this;
    // Walks up from this object until the root or p_OdObiektu, prepending one step per level.
    while (biezacy->FRodzic && biezacy != p_OdObiektu) {
        TObiektBazowy* rodzic = biezacy->FRodzic;
        QString krok;
        // A record parent names the field holding the child. A list parent gives the child's index
        // in brackets, or "[]" with p_BezIndeksow.
        if (!JestLista(rodzic)) {
            const int16_t nr = rodzic->NrTegoPola(biezacy);
            krok = p_UzyjNazwEdyc ? rodzic->Klasa()->NazwaEdycjiPolaNr(nr) : rodzic->Klasa()->NazwaPolaNr(nr);
        } else if (p_BezIndeksow) {
            krok = QStringLiteral("[]");
        } else {
            krok = QLatin1Char('[') + QString::number(rodzic->ZnajdzObiekt(biezacy)) + QLatin1Char(']');
        }
        // A separator goes in only when the child at this level is a record. Tracing root.Pozycje
        // (list), its item 3 and that item's field Adres gives "Adres", then "[3].Adres", then
        // "Pozycje[3].Adres".
        if (!wynik.isEmpty()) {
            // Edit names take p_Separator; with its default empty value the steps join with
            // nothing between them. Plain names always take ".".
            if (JestRekordem(biezacy))
                wynik.prepend(p_UzyjNazwEdyc ? p_Separator : QStringLiteral("."));
            wynik.prepend(krok);
        } else {
            wynik = krok;
        }
        biezacy = rodzic;
    }
    // A walk that reaches the root without meeting p_OdObiektu gives empty; p_OdObiektu equal to
    // this gives empty too.
    if (p_OdObiektu && biezacy != p_OdObiektu)
        return QString();
    return wynik;
}

QString TObiektBazowy::GetTekstowoWgSciezki(const QString& p_Sciezka)
{
    TBlokadaObiektu blokada(this);
    int16_t nr = -1;
    if (TObiektBazowy* obiekt = ObiektIPole(p_Sciezka, nr, false)) {
        // A record field is read as text directly. The object itself, or a numbered field of a
        // non-record, gives the found object's JakoString.
        if (nr >= 0 && JestRekordem(obiekt))
            return obiekt->GetTekstowo(nr);
        return obiekt->JakoString();
    }
    // Paths that ObiektIPole cannot resolve fall back to the general walk, with text preferred and
    // no path check.
    return VarToStr(DajTrescWgSciezki(p_Sciezka, true, false));
}

void TObiektBazowy::SetTekstowoWgSciezki(const QString& p_Sciezka, const QString& Wartosc)
{
    // Setting by text goes through a Variant, so both setters share one path walk.
    SetVariantowoWgSciezki(p_Sciezka, Variant(Wartosc));
}

Variant TObiektBazowy::GetVariantowoWgSciezki(const QString& p_Sciezka)
{
    return DajTrescWgSciezki(p_Sciezka, false, false);
}

void TObiektBazowy::SetVariantowoWgSciezki(const QString& p_Sciezka, const Variant& Wartosc)
{
    TBlokadaObiektu blokada(this);
    TObject* biezacy = this;
    QString reszta = p_Sciezka;
    // Each round first lets the current object resolve the rest of the path, creating fields on
    // the way. Failing that, one segment is cut off and followed, either by field number on a
    // record or by an object-valued published property.
    for (;;) {
        if (auto* obiektBiezacy = dynamic_cast<TObiektBazowy*>(biezacy)) {
            int16_t nr = -1;
            if (TObiektBazowy* obiekt = obiektBiezacy->ObiektIPole(reszta, nr, true)) {
                // -1 sets the found object as a whole; a field number sets that field.
                if (nr < 0)
                    obiekt->SetJakoVariant(Wartosc);
                else
                    obiekt->SetVariantowo(nr, Wartosc);
                return;
            }
        }
        QString czlon = reszta;
        QString dalej;
        // The walk goes on with dalej once czlon has been followed.
        OdetnijCzlonSciezki(czlon, dalej);
        if (JestRekordem(biezacy)) {
            auto* rekord = static_cast<TObiektBazowy*>(biezacy);
            const int16_t nr = rekord->Klasa()->NrPolaONazwie(czlon);
            if (nr >= 0) {
                // A nullptr from GetPola ends the walk with the error.
                biezacy = rekord->GetPola(nr);
                reszta = dalej;
                if (biezacy)
                    continue;
                break;
            }
        }
        // A published property: an object-valued one leads on. A simple property
        // cannot be set here (the class descriptors carry no property writers).
        const TPublishedProp* wlasciwosc = biezacy->ClassType()->FindProperty(czlon);
        // A property without an object getter, or one that yields nullptr, also ends in the error.
        if (wlasciwosc && wlasciwosc->ObjectGetter) {
            biezacy = wlasciwosc->ObjectGetter(*biezacy);
            reszta = dalej;
            if (biezacy)
                continue;
        }
        break;
    }
    // Every failed branch ends here. The message carries "VWS" and the whole path given, not the
    // segment that failed.
    PodniesWyjatekFmt(QStringLiteral("%s: Błędna ścieżka : %s"), {QStringLiteral("VWS"), p_Sciezka});
}

// ---- type test ----

bool TObiektBazowy::MoznaCzytacDaneTypu(const QString& p_NazwaTypu)
{
    if (SameText(p_NazwaTypu, ClassName()))
        return true;
    // A record also accepts the XML alias of the whole class (field -1).
    if (JestRekordem(this)) {
        const QString alias = Klasa()->AliasXMLPolaNr(-1, nullptr);
        if (!alias.isEmpty() && SameText(p_NazwaTypu, alias))
            return true;
    }
    QString nazwa = p_NazwaTypu;
    // Leading underscores are dropped, but at least one character stays: "__TAdres" becomes
    // "TAdres", while "_" stays "_".
    while (nazwa.size() >= 2 && nazwa.startsWith(QLatin1Char('_')))
        nazwa.remove(0, 1);
    if (SameText(nazwa, ClassName()))
        return true;
    // For a name the registry knows, the answer is final: True when either class descends from the
    // other, so an ancestor's and a descendant's data both qualify. The ancestor walk below covers
    // only unknown names.
    if (TClass znana = FunJestKlasaONazwie ? FunJestKlasaONazwie(nazwa) : nullptr)
        return ClassType()->InheritsFrom(znana) || znana->InheritsFrom(ClassType());
    for (TClass przodek = ClassParent(); przodek; przodek = przodek->ClassParent())
        if (SameText(nazwa, przodek->ClassName()))
            return true;
    return false;
}

bool TObiektBazowy::MoznaCzytacKorzenXML(const QString& p_NazwaKorzenia)
{
    // The "T" prefix is tried first, so a root named "Adres" matches the class TAdres.
    if (MoznaCzytacDaneTypu(QLatin1Char('T') + p_NazwaKorzenia) || MoznaCzytacDaneTypu(p_NazwaKorzenia))
        return true;
    if (!JestRekordem(this))
        return false;
    // The local parts (after the first ':') of the root's name and the class's alias.
    auto lokalna = [](const QString& p_Nazwa) {
        const qsizetype dwukropek = p_Nazwa.indexOf(QLatin1Char(':'));
        return dwukropek < 0 ? p_Nazwa : p_Nazwa.mid(dwukropek + 1);
    };
    // Prefixes are cut from both sides before comparing, so a root "ns:Adres" matches the alias
    // "x:Adres".
    return SameText(lokalna(p_NazwaKorzenia), lokalna(Klasa()->AliasXMLPolaNr(-1, nullptr)));
}

// ---- visitor and fingerprint ----

bool TObiektBazowy::OdwiedzObiekt(const TFunWykonaj& p_FunWykonaj, const MetaClass* p_DlaKlasy, bool& p_Juz,
                                  TOdwiedzoneObiekty* p_Odwiedzone)
{
    // Without a set, nothing is recorded and p_Juz stays False, so an object reached twice is
    // visited twice.
    p_Juz = p_Odwiedzone && !p_Odwiedzone->Dodaj(this);
    if (p_Juz)
        return true;
    // When the class does not match, the step is skipped but the answer is True, so a non-matching
    // object does not stop the visit.
    if (!p_DlaKlasy || InheritsFrom(p_DlaKlasy))
        return p_FunWykonaj(this);
    return true;
}

bool TObiektBazowy::Wykonaj(const TFunWykonaj& p_FunWykonaj, const MetaClass* p_DlaKlasy, bool p_ReferencjeTez)
{
    // The set exists only with p_ReferencjeTez and lasts for this one visit.
    std::unique_ptr<TOdwiedzoneObiekty> odwiedzone;
    if (p_ReferencjeTez)
        odwiedzone = std::make_unique<TOdwiedzoneObiekty>();
    TBlokadaObiektu blokada(this);
    bool juz = false;
    return OdwiedzObiekt(p_FunWykonaj, p_DlaKlasy, juz, odwiedzone.get());
}

// ---- descriptions ----

QString TObiektBazowy::JakoStringZChwilowymi(bool p_DaneDlaD2007)
{
    return Win1250NaString(JakoQVAnsiStringZChwilowymi(p_DaneDlaD2007));
}

bool TObiektBazowy::SaJakiesDane(int16_t p_NrPola)
{
    TBlokadaObiektu blokada(this);
    return PoleMaWartoscDoZapisu(p_NrPola);
}

void TObiektBazowy::UstawRodzicaPola(TObiektBazowy* p_Rodzic)
{
    // Setting the current parent again does nothing, so an entry made by Przylacz is kept.
    // Otherwise the old parent's entry goes, and that parent's release no longer clears FRodzic.
    if (FRodzic == p_Rodzic)
        return;
    if (TObiektBazowy* stary = FRodzic)
        stary->UsunRefOd(this);
    FRodzic = p_Rodzic;
}

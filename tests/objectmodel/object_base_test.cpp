// The persistent object base: parent and back-references, destruction order, paths,
// the type test of the readers, comparison, copying and cloning, the fingerprint, the
// visitor, the whole-stream forms and the locks taken on the way.
#include "objectmodel/readers_writers/binary_form.h"
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/readers_writers/parser.h"
#include "objectmodel/readers_writers/text_form.h"

#include "foundation/byte_string_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace om_test {

// Log shared by every test in this file. Hooks in TObiekt and TPoleWsk append tagged entries (Z:
// and O: for lock and unlock, ZerujDane:, PrzedZniszczeniem:, ZerujRefDo:), and the fixture's
// SetUp clears it, so each test sees only its own calls.
std::vector<std::string>& Dziennik()
{
    static std::vector<std::string> dziennik;
    return dziennik;
}

class TListaBazowa;

// A small record. Its name makes it a record for the library's class tests. Fields:
// 0 Liczba, 1 Nazwa (simple, with has-value bits), 2 Adres (nested record), 3 Pozycje
// (a list). Ref is a plain pointer that only the visitor follows.
class TObiekt : public TObiektBazowy {
public:
    // Names field numbers 0 to 3, and NrPolaONazwie matches those names without regard to case,
    // giving -1 for anything else. Other numbers fall back to the base class. Edit names add the
    // prefix Etykieta_, which lets the path tests tell display names from field names.
    struct MetaClass : TObiektBazowy::MetaClass {
        using TObiektBazowy::MetaClass::MetaClass;
        QString NazwaPolaNr(int16_t NrPola) const override
        {
            static const char* const nazwy[] = {"Liczba", "Nazwa", "Adres", "Pozycje"};
            if (NrPola >= 0 && NrPola < 4)
                return QString::fromLatin1(nazwy[NrPola]);
            return TObiektBazowy::MetaClass::NazwaPolaNr(NrPola);
        }
        QString NazwaEdycjiPolaNr(int16_t NrPola) const override
        {
            return QStringLiteral("Etykieta_") + NazwaPolaNr(NrPola);
        }
        int16_t NrPolaONazwie(const QString& NazwaPola) const override
        {
            for (int16_t n = 0; n < 4; ++n)
                if (NazwaPolaNr(n).compare(NazwaPola, Qt::CaseInsensitive) == 0)
                    return n;
            return -1;
        }
    };

    TAVRIX_CLASS(TObiekt, TObiektBazowy)
public:
    // Count of live TObiekt instances: each constructor adds one and the destructor subtracts one.
    // Tests use it to show that failed clones and destruction leave nothing behind.
    static int Zywe;

    TObiekt() { ++Zywe; }
    explicit TObiekt(TObiektBazowy* p_Rodzic) : TObiektBazowy(p_Rodzic) { ++Zywe; }
    ~TObiekt() override { --Zywe; }

    int32_t Liczba = 0;
    QString Nazwa;
    // Has-value bits for field 0 (Liczba) and field 1 (Nazwa). The binary form writes only fields
    // whose bit is set, and so does the text form unless the writer asks for all fields.
    bool Ma[2] = {false, false};
    // Child records built on demand by Adres(true) and Pozycje(true) with this object as parent;
    // ZerujDane frees both and sets them to nullptr.
    TObiekt* FAdres = nullptr;
    TListaBazowa* FPozycje = nullptr;
    // Not owned by this object. DrugiObiekt also exposes it as the published property Drugi, which
    // path lookups step through.
    TObiekt* Ref = nullptr;

    // Instrumentation.
    std::string Imie;
    bool Loguj = false;
    // Each Blad flag makes its hook throw a QVException, so tests can check that locks are
    // released and state is kept when an operation fails.
    bool BladPorownania = false;
    bool BladKopiowania = false;
    bool BladZapisu = false;
    bool BladOdczytu = false;
    bool BladZerowania = false;
    // Porownania counts WykonajPorownanie calls. Glebokosc is the current lock nesting and
    // MaksGlebokosc its peak, so a test can tell whether an operation locked at all and whether it
    // unlocked everything.
    int Porownania = 0;
    int Glebokosc = 0;
    int MaksGlebokosc = 0;
    // Set in PoUtworzeniu when the parent already lists this object, which proves that
    // registration happens before that hook runs.
    bool RejestracjaPrzyUtworzeniu = false;
    // The comparison context's settings as WykonajPorownanie saw them.
    TRozmiarLiter WidzianyRozmLiter = rlRozmLiterWazny;
    uint32_t WidzianyLocaleID = 1;
    bool WidzianePominChwilowe = true;
    TTrybPorownRef WidzianyTrybRef = tprIgnorujRef;

    // Setting a number always marks it present, even when it is zero, while UstawNazwe marks the
    // name present only when it is non-empty.
    void UstawLiczbe(int32_t v)
    {
        Liczba = v;
        Ma[0] = true;
    }
    void UstawNazwe(const QString& v)
    {
        Nazwa = v;
        Ma[1] = !v.isEmpty();
    }
    TObiekt* Adres(bool p_Tworz);
    TListaBazowa* Pozycje(bool p_Tworz);

    // A recursive mutex lets the thread that holds the lock take it again. The depth counters and
    // the optional log make lock nesting and order visible to the tests.
    void ZablokujObiekt() override
    {
        FSekcja.lock();
        ++Glebokosc;
        MaksGlebokosc = std::max(MaksGlebokosc, Glebokosc);
        if (Loguj)
            Dziennik().push_back("Z:" + Imie);
    }
    // Logs before it decrements and unlocks, so the O: entry is written while the lock is still
    // held.
    void OdblokujObiekt() override
    {
        if (Loguj)
            Dziennik().push_back("O:" + Imie);
        --Glebokosc;
        FSekcja.unlock();
    }
    // Whether another thread could take the lock now.
    bool WolnyDlaInnych()
    {
        // Probes from a separate thread because try_lock on a recursive mutex would succeed in the
        // owning thread. The probe thread is joined before the result is read.
        bool wolny = false;
        std::thread([&] {
            if (FSekcja.try_lock()) {
                wolny = true;
                FSekcja.unlock();
            }
        }).join();
        return wolny;
    }

    void PoUtworzeniu() override { RejestracjaPrzyUtworzeniu = Rodzic() && Rodzic()->MaRefOd(this); }
    // Logs so the destruction test can check that this hook comes after the reference and data
    // clearing steps.
    void PrzedZniszczeniem() override { Dziennik().push_back("PrzedZniszczeniem:" + Imie); }

    bool PoleMaWartosc(int16_t n) override;
    // Field -1 stands for the whole object and clears everything. Clearing bit 0 or 1 also resets
    // that value to 0 or an empty string, and numbers 2 and 3 are ignored.
    void UstawMaWartoscPola(int16_t n, bool p_Ma) override
    {
        if (n == -1) {
            ZerujDane();
        } else if (n == 0 || n == 1) {
            Ma[n] = p_Ma;
            if (!p_Ma && n == 0)
                Liczba = 0;
            if (!p_Ma && n == 1)
                Nazwa.clear();
        }
    }
    void ZerujDane() override;

    // Records the context fields it was given before anything else, so tests can see the defaults
    // Porownaj builds when given nullptr. It then orders by Liczba first and by PorownajStr of the
    // names second.
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override
    {
        ++Porownania;
        WidzianyRozmLiter = p_Porownywacz->RozmLiter;
        WidzianyLocaleID = p_Porownywacz->LocaleID;
        WidzianePominChwilowe = p_Porownywacz->PominChwilowe;
        WidzianyTrybRef = p_Porownywacz->TrybPorownRef;
        if (BladPorownania)
            throw QVException(QStringLiteral("porównanie"));
        auto* inny = dynamic_cast<TObiekt*>(p_Pole);
        if (Liczba != inny->Liczba)
            return Liczba < inny->Liczba ? -1 : 1;
        return int16_t(PorownajStr(Nazwa, inny->Nazwa));
    }
    // Copies only the two simple fields and their bits, not Adres or Pozycje. BladKopiowania on
    // either side throws before any field is touched, so the target is left unchanged.
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych*) override
    {
        if (BladKopiowania)
            throw QVException(QStringLiteral("kopiowanie"));
        auto* zrodlo = dynamic_cast<TObiekt*>(p_Pole);
        if (zrodlo->BladKopiowania)
            throw QVException(QStringLiteral("kopiowanie"));
        Liczba = zrodlo->Liczba;
        Nazwa = zrodlo->Nazwa;
        Ma[0] = zrodlo->Ma[0];
        Ma[1] = zrodlo->Ma[1];
    }

    // A field is written only if it has a value and the writer's CzyZapisacPole filter, when one
    // is set, accepts it; the fingerprint test uses that filter to leave out Liczba.
    bool Zapisywane(TZapisywaczDanych* w, int16_t n)
    {
        return Ma[n] && (!w->CzyZapisacPole || w->CzyZapisacPole(this, n));
    }
    // Writes a bit mask (1 for Liczba, 2 for Nazwa) as a counter, then the four raw bytes of
    // Liczba, then the string, in the same order WykonajOdczyt reads them. For example, Liczba 300
    // with no name gives mask 1 followed by 2C 01 00 00 on a little-endian host.
    void WykonajZapis(TStream* s, TZapisywaczDanych* w) override
    {
        if (BladZapisu)
            throw QVException(QStringLiteral("zapis"));
        const int32_t maska = (Zapisywane(w, 0) ? 1 : 0) | (Zapisywane(w, 1) ? 2 : 0);
        ZapiszLicznik(maska, s);
        if (maska & 1)
            s->WriteBuffer(&Liczba, 4);
        if (maska & 2)
            ZapiszStringWStrumieniu(Nazwa, s, w);
    }
    // Fields missing from the mask keep their current values. The whole-stream read clears the
    // object first, which is why the stream test finds the old name gone.
    void WykonajOdczyt(TStream* s, TOdczytywaczDanych* r) override
    {
        if (BladOdczytu)
            throw QVException(QStringLiteral("odczyt"));
        const int32_t maska = WczytajLicznik(s);
        if (maska & 1) {
            s->ReadBuffer(&Liczba, 4);
            Ma[0] = true;
        }
        if (maska & 2) {
            WczytajStringZeStrumienia(Nazwa, s, r);
            Ma[1] = true;
        }
    }
    // Each written field goes on a new, indented line as Name=value. ZapisWszystkichPol writes
    // both fields even when their bits are clear, as the ZChwilowymi test output shows.
    void WykonajZapisTekstowy(TZapisywaczTekstu* w) override
    {
        w->ZwiekszAkapit();
        if (Ma[0] || w->ZapisWszystkichPol) {
            w->NowaLinia();
            w->ZapiszTxt(QByteArray("Liczba=") + QByteArray::number(Liczba));
        }
        if (Ma[1] || w->ZapisWszystkichPol) {
            w->NowaLinia();
            w->ZapiszTxt(QByteArray("Nazwa="));
            w->ZapiszTekst(Nazwa);
        }
        w->ZmniejszAkapit();
    }
    // Reads Name=value pairs until the word end or the end of input. Liczba takes an integer token
    // and any other name is read as text into Nazwa. CheckToken raises a parser error on bad
    // syntax, such as "Liczba 5" with no '='.
    void WykonajOdczytTekstowy(TOdczytywaczTekstu* r) override
    {
        if (BladOdczytu)
            throw QVException(QStringLiteral("odczyt"));
        TQVParser* p = r->Parser;
        while (p->Token() != toEOF && !p->TokenSymbolIs("end")) {
            p->CheckToken(toSymbol);
            const QByteArray nazwa = p->TokenString();
            p->NextToken();
            p->CheckToken('=');
            p->NextToken();
            if (nazwa == "Liczba") {
                UstawLiczbe(int32_t(p->TokenInt()));
                p->NextToken();
            } else {
                UstawNazwe(QString::fromUtf8(r->WczytajTekstAnsi()));
            }
        }
    }

    // The base visits this object first, and this method stops if that returns false. When juz
    // reports the object as already visited, its children are skipped; otherwise Adres and Ref are
    // visited, each with its own flag. A child reachable through both is therefore visited twice
    // unless the visited set is used.
    bool OdwiedzObiekt(const TFunWykonaj& f, const TObiektBazowy::MetaClass* klasa, bool& juz,
                       TOdwiedzoneObiekty* odw) override
    {
        if (!TObiektBazowy::OdwiedzObiekt(f, klasa, juz, odw))
            return false;
        if (juz)
            return true;
        for (TObiekt* dziecko : {FAdres, Ref}) {
            bool juzDziecko = false;
            if (dziecko && !dziecko->OdwiedzObiekt(f, klasa, juzDziecko, odw))
                return false;
        }
        return true;
    }

    int16_t NrTegoPola(TPole* p) override;
    TPole* GetPola(int16_t n) override;
    // Only fields 0 and 1 have a text value; any other number gives an empty string.
    QString GetTekstowo(int16_t n) override
    {
        return n == 0 ? QString::number(Liczba) : n == 1 ? Nazwa : QString();
    }
    // Sets through UstawLiczbe and UstawNazwe, so the has-value bits follow the new value.
    void SetVariantowo(int16_t n, const Variant& v) override
    {
        if (n == 0)
            UstawLiczbe(v.ToInteger());
        else if (n == 1)
            UstawNazwe(v.ToString());
    }
    // Resolves its own simple fields by name and returns itself with the field number. Anything
    // else, including dotted paths and Self, goes to the base implementation.
    TObiektBazowy* ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz) override
    {
        const int16_t n = Klasa()->NrPolaONazwie(p_Sciezka);
        if (n == 0 || n == 1) {
            p_IDPola = n;
            return this;
        }
        return TObiektBazowy::ObiektIPole(p_Sciezka, p_IDPola, p_Tworz);
    }

private:
    std::recursive_mutex FSekcja;
};
int TObiekt::Zywe = 0;

// Subclass with no code of its own, used for class filters, the class of new instances, and the
// alias rules of the type test.
class TObiektPotomny : public TObiekt {
    TAVRIX_CLASS(TObiektPotomny, TObiekt)
public:
    using TObiekt::TObiekt;
};

// A list of records. Its name makes it a list for the library's class tests.
class TListaBazowa : public TObiektBazowy {
    TAVRIX_CLASS(TListaBazowa, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;
    // Owned children in insertion order; index 3 of this vector is the Pozycje[3] in the path
    // tests.
    std::vector<TObiektBazowy*> Elementy;

    // Creates each item with this list as its parent, so the item also registers in the list's
    // back-references.
    TObiekt* Dodaj()
    {
        auto* o = NewObject<TObiekt>(this);
        Elementy.push_back(o);
        return o;
    }
    // Searches from the end and returns the index of the first match found, or -1 when the object
    // is not in the list.
    int32_t ZnajdzObiekt(TObiektBazowy* p_Obiekt) override
    {
        for (int32_t i = int32_t(Elementy.size()) - 1; i >= 0; --i)
            if (Elementy[size_t(i)] == p_Obiekt)
                return i;
        return -1;
    }
    bool PoleMaWartosc(int16_t) override { return !Elementy.empty(); }
    void UstawMaWartoscPola(int16_t, bool) override {}
    // Swaps the vector out before freeing, so anything that looks at Elementy while an element is
    // being freed sees an empty list rather than a half-freed one.
    void ZerujDane() override
    {
        std::vector<TObiektBazowy*> elementy;
        elementy.swap(Elementy);
        for (TObiektBazowy* e : elementy)
            e->Free();
    }
    // The list holds no data of its own: comparison, copying and both stream forms do nothing.
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole*, TKopierDanych*) override {}
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
};

// A field that points to an object and registers itself in its back-references.
class TPoleWsk : public TPole {
    TAVRIX_CLASS(TPoleWsk, TPole)
public:
    TObiektBazowy* Cel = nullptr;
    bool BladZerowania = false;
    std::string Imie;

    // Unregisters on destruction so the target keeps no entry for this field once it is gone.
    ~TPoleWsk() override { Ustaw(nullptr); }
    // Keeps the target's back-reference list in step: it unregisters from the old target before
    // registering with the new one, and nullptr just unregisters.
    void Ustaw(TObiektBazowy* p_Cel)
    {
        if (Cel)
            Cel->UsunRefOd(this);
        Cel = p_Cel;
        if (Cel)
            Cel->DodajRefOd(this);
    }
    // Called by the target while it is being destroyed. It logs first, then clears Cel only when
    // Cel is the dying object. It does not unregister, because the target has already taken the
    // entry off its list, as the failed-release test notes.
    void ZerujRefDo(TObiektBazowy* Obiekt) override
    {
        if (BladZerowania)
            throw QVException(QStringLiteral("wskaźnik"));
        Dziennik().push_back("ZerujRefDo:" + Imie);
        if (Obiekt == Cel)
            Cel = nullptr;
    }
    Variant PobierzJakoVariant() override { return Variant(); }
    void UstawJakoVariant(const Variant&) override {}
    QString PobierzJakoString() override { return QString(); }
    void UstawJakoString(const QString&) override {}
    void ZerujDane() override { Ustaw(nullptr); }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// Getter for the published Drugi property that returns the unowned Ref; when Ref is null,
// Drugi.Liczba is a bad path.
TObject* DrugiObiekt(const TObject& o)
{
    return static_cast<const TObiekt&>(o).Ref;
}

// Registers the classes in the group TestyObiektow. TObiekt also publishes Drugi, so path lookups
// can step from a record into the object Ref points to.
TAVRIX_DEFINE_CLASS(TObiekt, "TestyObiektow",
                    TPublishedProp::PlainObject("Drugi", &ClassOf<TObiekt>, &DrugiObiekt))
TAVRIX_DEFINE_CLASS(TObiektPotomny, "TestyObiektow")
TAVRIX_DEFINE_CLASS(TListaBazowa, "TestyObiektow")
TAVRIX_DEFINE_CLASS(TPoleWsk, "TestyObiektow")

TObiekt* TObiekt::Adres(bool p_Tworz)
{
    // Builds the nested record only on request, with this object as parent, so Rodzic chains and
    // DajKorzen reach the root.
    if (!FAdres && p_Tworz)
        FAdres = NewObject<TObiekt>(this);
    return FAdres;
}

TListaBazowa* TObiekt::Pozycje(bool p_Tworz)
{
    if (!FPozycje && p_Tworz)
        FPozycje = NewObject<TListaBazowa>(this);
    return FPozycje;
}

// Field -1 means any value at all and looks into the nested Adres recursively. Field 2 counts as
// set only when Adres itself holds a value, so a created but empty Adres still reads as unset.
// Pozycje (3) and unknown numbers report false.
bool TObiekt::PoleMaWartosc(int16_t n)
{
    switch (n) {
    case -1:
        return Ma[0] || Ma[1] || (FAdres && FAdres->PoleMaWartosc(-1));
    case 0:
    case 1:
        return Ma[n];
    case 2:
        return FAdres && FAdres->PoleMaWartosc(-1);
    default:
        return false;
    }
}

// When BladZerowania is set it throws before changing anything, so a failed destruction leaves the
// object whole. Otherwise it logs named objects only, resets both simple fields and frees the
// children; FreeAndNil sets the pointers to nullptr, so a second call does not free them again.
void TObiekt::ZerujDane()
{
    if (BladZerowania)
        throw QVException(QStringLiteral("zerowanie"));
    if (!Imie.empty())
        Dziennik().push_back("ZerujDane:" + Imie);
    Liczba = 0;
    Nazwa.clear();
    Ma[0] = Ma[1] = false;
    FreeAndNil(FAdres);
    FreeAndNil(FPozycje);
}

// Maps the child pointers back to field numbers 2 and 3 and returns -1 for any other field.
int16_t TObiekt::NrTegoPola(TPole* p)
{
    if (p == FAdres)
        return 2;
    if (p == FPozycje)
        return 3;
    return -1;
}

// Asking for field 2 or 3 creates the child if it is missing, which gives
// SetVariantowoWgSciezki("Adres.Nazwa") an Adres to write into.
TPole* TObiekt::GetPola(int16_t n)
{
    if (n == 2)
        return Adres(true);
    if (n == 3)
        return Pozycje(true);
    return nullptr;
}

// Objects released at the end of a test.
using Wlasny = TObjectPtr<TObiekt>;

// With zLiczba false, bit 0 stays clear, and the name bit is set only for a non-empty name, so
// Nowy(1) has just Liczba set.
Wlasny Nowy(int32_t liczba = 0, const QString& nazwa = QString(), bool zLiczba = true)
{
    Wlasny o(NewObject<TObiekt>());
    if (zLiczba)
        o->UstawLiczbe(liczba);
    o->UstawNazwe(nazwa);
    return o;
}

class ObiektBazowy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the shared log and the live counter. TearDown puts FunJestKlasaONazwie back to
        // GetClass because one test replaces that global lookup.
        Dziennik().clear();
        TObiekt::Zywe = 0;
    }
    void TearDown() override { FunJestKlasaONazwie = &GetClass; }
};

// ---- parent and back-references ----

TEST_F(ObiektBazowy, DzieckoRejestrujeSieURodzicaPrzedPoUtworzeniu)
{
    // The child is already in the parent's back-reference list when PoUtworzeniu runs.
    Wlasny a(NewObject<TObiekt>());
    Wlasny b(NewObject<TObiekt>(a.get()));
    EXPECT_EQ(b->Rodzic(), a.get());
    EXPECT_TRUE(a->MaRefOd(b.get()));
    EXPECT_TRUE(a->MaJakiesRef());
    EXPECT_TRUE(b->RejestracjaPrzyUtworzeniu);
}

TEST_F(ObiektBazowy, ZniszczenieRodzicaZerujeLinkDziecka)
{
    // Destroying the parent leaves the child alive but unlinked; the child is still owned by its
    // Wlasny and is freed later.
    Wlasny a(NewObject<TObiekt>());
    Wlasny b(NewObject<TObiekt>(a.get()));
    a.reset();
    EXPECT_EQ(b->Rodzic(), nullptr);
}

TEST_F(ObiektBazowy, ZniszczenieDzieckaUsuwaJeZListyRodzica)
{
    Wlasny a(NewObject<TObiekt>());
    Wlasny b(NewObject<TObiekt>(a.get()));
    Wlasny c(NewObject<TObiekt>(a.get()));
    b.reset();
    EXPECT_EQ(a->ListaRef().size(), 1u);
    EXPECT_TRUE(a->MaRefOd(c.get()));
}

TEST_F(ObiektBazowy, UsuniecieBezFreeNieZostawiaWiszacychReferencji)
{
    // A plain delete must do the same clean-up as Free: the parent forgets the child, and the
    // pointer field is told to drop its target.
    Wlasny a(NewObject<TObiekt>());
    auto* b = NewObject<TObiekt>(a.get());
    TPoleWsk wsk;
    wsk.Ustaw(b);
    delete b;
    EXPECT_FALSE(a->MaJakiesRef());
    EXPECT_EQ(wsk.Cel, nullptr);
}

TEST_F(ObiektBazowy, TworzInstancjeKlasyZRodzicem)
{
    // Creating through the class object gives the subclass type and the same parent registration
    // as NewObject. The last creation checks that a parent passed earlier is not remembered.
    Wlasny a(NewObject<TObiekt>());
    TKlasaObiektu klasa = TObiektPotomny::Class();
    Wlasny b(static_cast<TObiekt*>(klasa->TworzInstancje(a.get())));
    EXPECT_EQ(b->ClassType(), TObiektPotomny::Class());
    EXPECT_EQ(b->Rodzic(), a.get());
    EXPECT_TRUE(a->MaRefOd(b.get()));
    EXPECT_TRUE(b->RejestracjaPrzyUtworzeniu);

    Wlasny c(static_cast<TObiekt*>(klasa->TworzInstancje(nullptr)));
    EXPECT_EQ(c->Rodzic(), nullptr);
    // The parent handed to one creation does not leak into the next.
    Wlasny d(NewObject<TObiekt>());
    EXPECT_EQ(d->Rodzic(), nullptr);
}

TEST_F(ObiektBazowy, KorzenIRodzicKlasy)
{
    // DajRodzica(class) returns the nearest ancestor of that class, not counting the object
    // itself. For glebiej the first TObiekt upward is adres, and the root is the only
    // TObiektPotomny. The overload with an out parameter returns false and leaves it null when no
    // ancestor matches.
    Wlasny korzen(NewObject<TObiektPotomny>());
    TObiekt* adres = korzen->Adres(true);
    TObiekt* glebiej = adres->Adres(true);
    EXPECT_EQ(glebiej->DajKorzen(), korzen.get());
    EXPECT_EQ(korzen->DajKorzen(), korzen.get());
    EXPECT_EQ(glebiej->DajRodzica(TObiekt::Class()), adres);
    EXPECT_EQ(glebiej->DajRodzica(TObiektPotomny::Class()), korzen.get());
    TObiektBazowy* znaleziony = nullptr;
    EXPECT_FALSE(glebiej->DajRodzica(znaleziony, TListaBazowa::Class()));
    EXPECT_EQ(znaleziony, nullptr);
    EXPECT_TRUE(glebiej->DajRodzica(znaleziony, TObiektPotomny::Class()));
    EXPECT_EQ(znaleziony, korzen.get());
}

TEST_F(ObiektBazowy, ListaRefPosortowanaBezPowtorzen)
{
    // Makes 600 random adds and removes over 24 pointer fields and checks ListaRef after each step
    // against a std::set, which is sorted by address and holds no duplicates; ListaRef must be the
    // same sorted, duplicate-free sequence. The fixed seed makes failures repeatable, and removing
    // an entry that is not listed changes nothing.
    Wlasny obiekt(NewObject<TObiekt>());
    std::vector<std::unique_ptr<TPoleWsk>> pola;
    for (int i = 0; i < 24; ++i)
        pola.push_back(std::make_unique<TPoleWsk>());
    std::set<const TPole*> wzorzec;
    std::mt19937 los(12345);
    for (int krok = 0; krok < 600; ++krok) {
        TPoleWsk* pole = pola[los() % pola.size()].get();
        if (los() % 2) {
            obiekt->DodajRefOd(pole);
            wzorzec.insert(pole);
        } else {
            obiekt->UsunRefOd(pole);
            wzorzec.erase(pole);
        }
        const TListaPol& lista = obiekt->ListaRef();
        ASSERT_EQ(lista.size(), wzorzec.size()) << "krok " << krok;
        ASSERT_TRUE(std::equal(lista.begin(), lista.end(), wzorzec.begin())) << "krok " << krok;
    }
    for (auto& pole : pola)
        obiekt->UsunRefOd(pole.get());
    EXPECT_FALSE(obiekt->MaJakiesRef());
    obiekt->UsunRefOd(pola[0].get());
    EXPECT_FALSE(obiekt->MaJakiesRef());
}

TEST_F(ObiektBazowy, WyszukajRefOdDajePozycjeDolnejGranicy)
{
    // WyszukajRefOd does a lower-bound search: it returns whether the field is listed and sets poz
    // to the index where it is or would be inserted. The pointers are sorted first so the expected
    // positions hold: with a0 and a2 listed, a1 would go at 1 and a2 is found at 1; adding a0
    // twice leaves one entry.
    Wlasny obiekt(NewObject<TObiekt>());
    TPoleWsk pola[3];
    std::vector<TPole*> adresy{&pola[0], &pola[1], &pola[2]};
    std::sort(adresy.begin(), adresy.end(), std::less<TPole*>());
    int32_t poz = -1;
    EXPECT_FALSE(obiekt->WyszukajRefOd(adresy[1], poz));
    EXPECT_EQ(poz, 0);
    obiekt->DodajRefOd(adresy[2]);
    obiekt->DodajRefOd(adresy[0]);
    obiekt->DodajRefOd(adresy[0]);
    EXPECT_FALSE(obiekt->WyszukajRefOd(adresy[1], poz));
    EXPECT_EQ(poz, 1);
    EXPECT_TRUE(obiekt->WyszukajRefOd(adresy[2], poz));
    EXPECT_EQ(poz, 1);
    obiekt->UsunRefOd(adresy[0]);
    obiekt->UsunRefOd(adresy[2]);
}

// ---- destruction ----

TEST_F(ObiektBazowy, KolejnoscZniszczenia)
{
    // Free runs its steps in a fixed order: pointer fields are told to drop their target, the
    // object's data is cleared, PrzedZniszczeniem runs, and at the end the parent no longer lists
    // the object.
    Wlasny rodzic(NewObject<TObiekt>());
    auto* obiekt = NewObject<TObiekt>(rodzic.get());
    obiekt->Imie = "X";
    TPoleWsk wsk;
    wsk.Imie = "W";
    wsk.Ustaw(obiekt);
    obiekt->Free();
    EXPECT_EQ(Dziennik(), (std::vector<std::string>{"ZerujRefDo:W", "ZerujDane:X", "PrzedZniszczeniem:X"}));
    EXPECT_EQ(wsk.Cel, nullptr);
    EXPECT_FALSE(rodzic->MaJakiesRef());
}

TEST_F(ObiektBazowy, BladZerowaniaPrzyZniszczeniu)
{
    // A failing ZerujDane aborts destruction, and the error names the step, the class and the
    // path. The object stays attached to its root, so clearing the flag and freeing the root later
    // frees it with no leak.
    Wlasny korzen(NewObject<TObiekt>());
    TObiekt* obiekt = korzen->Adres(true);
    obiekt->BladZerowania = true;
    try {
        obiekt->Free();
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Wyjątek w ZerujDane w TObiekt.Destroy (Adres): zerowanie"));
    }
    // The steps after the failing one did not run; the object is still whole.
    EXPECT_TRUE(Dziennik().empty());
    obiekt->BladZerowania = false;
    korzen.reset();
    EXPECT_EQ(TObiekt::Zywe, 0);
}

TEST_F(ObiektBazowy, BladZwalnianiaReferencjiPrzyZniszczeniu)
{
    // A pointer field that throws while its reference is released aborts destruction at the
    // ZwolnijReferencje step, before ZerujDane would have logged.
    Wlasny korzen(NewObject<TObiekt>());
    TObiekt* obiekt = korzen->Adres(true);
    obiekt->Imie = "X";
    TPoleWsk wsk;
    wsk.BladZerowania = true;
    wsk.Ustaw(obiekt);
    try {
        obiekt->Free();
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Wyjątek w ZwolnijReferencje w TObiekt.Destroy (Adres): wskaźnik"));
    }
    EXPECT_TRUE(Dziennik().empty());
    wsk.BladZerowania = false;
    wsk.Cel = nullptr;  // its entry was taken off the list before the failure
    korzen.reset();
    EXPECT_EQ(TObiekt::Zywe, 0);
}

// ---- the object's value as its text form ----

TEST_F(ObiektBazowy, PustyObiektMaPustyTekstAPustyTekstCzysci)
{
    // An object with no values has an empty text form and string view, but its variant view is
    // still a string. Setting empty text or a Null variant clears every value, including the bit
    // that Liczba had.
    Wlasny obiekt(NewObject<TObiekt>());
    EXPECT_EQ(obiekt->JakoQVAnsiString(), QByteArray());
    EXPECT_EQ(obiekt->JakoString(), QString());
    EXPECT_EQ(VarType(obiekt->JakoVariant()), varUString);

    obiekt->UstawLiczbe(5);
    obiekt->UstawNazwe(QStringLiteral("abc"));
    obiekt->SetJakoQVAnsiString(QByteArray());
    EXPECT_FALSE(obiekt->MaWartosc(-1));
    obiekt->UstawLiczbe(5);
    obiekt->SetJakoVariant(Null());
    EXPECT_FALSE(obiekt->MaWartosc(-1));
}

TEST_F(ObiektBazowy, TekstObiektuTamIZPowrotem)
{
    // The text form is object followed by the class name, one Name=value line per set field, and
    // end, with CRLF line breaks; reading it back restores both fields.
    Wlasny obiekt = Nowy(5, QStringLiteral("zażółć"));
    const QByteArray tekst = obiekt->JakoQVAnsiString();
    EXPECT_EQ(tekst, QByteArray("object TObiekt\r\nLiczba=5\r\nNazwa=\"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\"\r\nend"));

    Wlasny kopia(NewObject<TObiekt>());
    kopia->SetJakoQVAnsiString(tekst);
    EXPECT_EQ(kopia->Liczba, 5);
    EXPECT_EQ(kopia->Nazwa, QStringLiteral("zażółć"));

    // The text view goes through Windows-1250 both ways, so it reads back too.
    Wlasny drugi(NewObject<TObiekt>());
    drugi->SetJakoString(obiekt->JakoString());
    EXPECT_EQ(drugi->Nazwa, QStringLiteral("zażółć"));
    drugi->SetJakoVariant(obiekt->JakoVariant());
    EXPECT_EQ(drugi->Liczba, 5);
}

TEST_F(ObiektBazowy, TekstObcegoTypuNieJestCzytany)
{
    // Text naming another type raises EQVObcyTypError carrying both the read and the expected type
    // names. Liczba stays 0, so the type check happens before any field is read.
    Wlasny obiekt(NewObject<TObiekt>());
    try {
        obiekt->SetJakoQVAnsiString("object IE529\r\nLiczba=1\r\nend");
        FAIL() << "no exception";
    } catch (const EQVObcyTypError& e) {
        EXPECT_EQ(e.OdczytanyTyp(false), QStringLiteral("IE529"));
        EXPECT_EQ(e.SpodziewanyTyp, QStringLiteral("TObiekt"));
    }
    EXPECT_EQ(obiekt->Liczba, 0);
}

TEST_F(ObiektBazowy, ZChwilowymiIDrzewo)
{
    // Argument 0 to DrzewoObiektu gives a two-space indent and 3 gives a three-space indent, while
    // JakoStringZChwilowymi does not indent.
    Wlasny obiekt(NewObject<TObiekt>());
    // No has-value test: every field is written.
    EXPECT_EQ(obiekt->JakoQVAnsiStringZChwilowymi(false), QByteArray("object TObiekt\r\nLiczba=0\r\nNazwa=\"\"\r\nend"));
    obiekt->UstawLiczbe(7);
    EXPECT_EQ(obiekt->DrzewoObiektu(0), QStringLiteral("object TObiekt\r\n  Liczba=7\r\n  Nazwa=\"\"\r\nend"));
    EXPECT_EQ(obiekt->DrzewoObiektu(3), QStringLiteral("object TObiekt\r\n   Liczba=7\r\n   Nazwa=\"\"\r\nend"));
    EXPECT_EQ(obiekt->JakoStringZChwilowymi(true), QStringLiteral("object TObiekt\r\nLiczba=7\r\nNazwa=\"\"\r\nend"));
}

// ---- paths ----

class SciezkaDoSiebie : public ObiektBazowy {
protected:
    // Builds root, then the Pozycje list with four items, then the Adres of the item at index 3:
    // the tree the path tests walk.
    void SetUp() override
    {
        ObiektBazowy::SetUp();
        Korzen.reset(NewObject<TObiekt>());
        Lista = Korzen->Pozycje(true);
        for (int i = 0; i < 4; ++i)
            Lista->Dodaj();
        Pozycja = static_cast<TObiekt*>(Lista->Elementy[3]);
        Adres = Pozycja->Adres(true);
    }
    Wlasny Korzen;
    TListaBazowa* Lista = nullptr;
    TObiekt* Pozycja = nullptr;
    TObiekt* Adres = nullptr;
};

TEST_F(SciezkaDoSiebie, Przyklady)
{
    // Paths start at the root by default. The second argument switches to edit names, the third
    // sets the separator, the fourth writes an empty index [], and the first picks a starting
    // ancestor; the root's own path is empty.
    EXPECT_EQ(Adres->DajSciezkeDoSiebie(), QStringLiteral("Pozycje[3].Adres"));
    EXPECT_EQ(Adres->DajSciezkeDoSiebie(nullptr, false, QString(), true), QStringLiteral("Pozycje[].Adres"));
    EXPECT_EQ(Adres->DajSciezkeDoSiebie(nullptr, true, QStringLiteral("/")),
              QStringLiteral("Etykieta_Pozycje[3]/Etykieta_Adres"));
    EXPECT_EQ(Adres->DajSciezkeDoSiebie(Lista), QStringLiteral("[3].Adres"));
    EXPECT_EQ(Adres->DajSciezkeDoSiebie(Pozycja), QStringLiteral("Adres"));
    EXPECT_EQ(Pozycja->DajSciezkeDoSiebie(), QStringLiteral("Pozycje[3]"));
    EXPECT_EQ(Korzen->DajSciezkeDoSiebie(), QString());
}

TEST_F(SciezkaDoSiebie, OdObiektuNiePowyzejDajePustyTekst)
{
    // A starting object that is not an ancestor, including a sibling item, gives an empty path
    // rather than an error.
    Wlasny obcy(NewObject<TObiekt>());
    EXPECT_EQ(Adres->DajSciezkeDoSiebie(obcy.get()), QString());
    EXPECT_EQ(Adres->DajSciezkeDoSiebie(static_cast<TObiekt*>(Lista->Elementy[0])), QString());
}

TEST_F(ObiektBazowy, SciezkiWlasciwosci)
{
    // Name lookup ignores case, and self stands for the whole object, whose text is JakoString.
    // Setting Adres.Nazwa creates the missing Adres on the way, and Drugi steps into the object
    // Ref points to.
    Wlasny obiekt = Nowy(5, QStringLiteral("abc"));
    EXPECT_EQ(obiekt->GetTekstowoWgSciezki(QStringLiteral("Liczba")), QStringLiteral("5"));
    EXPECT_EQ(obiekt->GetTekstowoWgSciezki(QStringLiteral("nazwa")), QStringLiteral("abc"));
    EXPECT_EQ(obiekt->GetTekstowoWgSciezki(QStringLiteral("self")), obiekt->JakoString());

    obiekt->SetTekstowoWgSciezki(QStringLiteral("Liczba"), QStringLiteral("7"));
    EXPECT_EQ(obiekt->Liczba, 7);
    obiekt->SetVariantowoWgSciezki(QStringLiteral("Adres.Nazwa"), Variant(QStringLiteral("ul. Długa")));
    ASSERT_NE(obiekt->FAdres, nullptr);
    EXPECT_EQ(obiekt->FAdres->Nazwa, QStringLiteral("ul. Długa"));

    // A published object property leads on.
    Wlasny drugi(NewObject<TObiekt>());
    obiekt->Ref = drugi.get();
    obiekt->SetVariantowoWgSciezki(QStringLiteral("Drugi.Liczba"), Variant(int32_t(9)));
    EXPECT_EQ(drugi->Liczba, 9);
}

TEST_F(ObiektBazowy, BlednaSciezka)
{
    // Each bad path, including Drugi while Ref is null, raises the same message with the path
    // appended, and the lock depth is back at 0 afterwards.
    Wlasny obiekt(NewObject<TObiekt>());
    for (const QString& sciezka : {QStringLiteral("Zle.Nazwa"), QStringLiteral("Drugi.Liczba"),
                                   QStringLiteral("Nieznane"), QStringLiteral("Adres.Nieznane.X")}) {
        try {
            obiekt->SetVariantowoWgSciezki(sciezka, Variant(int32_t(1)));
            ADD_FAILURE() << sciezka.toStdString();
        } catch (const QVException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("VWS: Błędna ścieżka : ") + sciezka);
        }
        EXPECT_EQ(obiekt->Glebokosc, 0);
    }
}

TEST_F(ObiektBazowy, PoleONazwie)
{
    // Self in any case resolves to the object itself with field number -1. The class-level
    // SciezkaIstnieje accepts Self but answers false for Nazwa, even though an instance resolves
    // Nazwa through its ObiektIPole override.
    Wlasny obiekt(NewObject<TObiekt>());
    EXPECT_EQ(obiekt->PoleONazwie(QStringLiteral("SELF"), false), obiekt.get());
    EXPECT_EQ(obiekt->PoleONazwie(QStringLiteral("Nieznane"), true), nullptr);
    TPole* pole = nullptr;
    EXPECT_FALSE(obiekt->DajPoleONazwie(QStringLiteral("Nieznane"), pole, true));
    int16_t id = 5;
    EXPECT_EQ(obiekt->ObiektIPole(QStringLiteral("Self"), id, false), obiekt.get());
    EXPECT_EQ(id, -1);
    EXPECT_EQ(TObiekt::Class()->KlasaIPole(QStringLiteral("self"), id), TObiekt::Class());
    EXPECT_TRUE(TObiekt::Class()->SciezkaIstnieje(QStringLiteral("Self")));
    EXPECT_FALSE(TObiekt::Class()->SciezkaIstnieje(QStringLiteral("Nazwa")));
}

// ---- the type test of the readers ----

struct PrzypadekTypu {
    const char* Nazwa;
    bool Oczekiwany;
};

// Printing the name keeps gtest from dumping the struct's raw bytes in failure output.
std::ostream& operator<<(std::ostream& os, const PrzypadekTypu& p)
{
    return os << p.Nazwa;
}

class TypDanych : public ::testing::TestWithParam<PrzypadekTypu> {};

TEST_P(TypDanych, ZwyklyObiekt)
{
    Wlasny obiekt(NewObject<TObiekt>());
    EXPECT_EQ(obiekt->MoznaCzytacDaneTypu(QString::fromLatin1(GetParam().Nazwa)), GetParam().Oczekiwany);
}

// Accepted: the alias Obiekt in any case, the class name in any case or after two underscores, and
// the names TPOLE, TObiektBazowy, TPersistent and TObject. Refused: an unrelated name, a single
// underscore, the alias after one underscore, and the subclass name while the default lookup is in
// place.
INSTANTIATE_TEST_SUITE_P(Tabela, TypDanych,
                         ::testing::Values(PrzypadekTypu{"obiekt", true}, PrzypadekTypu{"Obiekt", true},
                                           PrzypadekTypu{"__TObiekt", true}, PrzypadekTypu{"tobiekt", true},
                                           PrzypadekTypu{"TPOLE", true}, PrzypadekTypu{"TObiektBazowy", true},
                                           PrzypadekTypu{"TPersistent", true}, PrzypadekTypu{"TObject", true},
                                           PrzypadekTypu{"IE529", false}, PrzypadekTypu{"_Obiekt", false},
                                           PrzypadekTypu{"_", false}, PrzypadekTypu{"TObiektPotomny", false}),
                         [](const ::testing::TestParamInfo<PrzypadekTypu>& info) {
                             // Underscores become U, and the appended index keeps each name unique
                             // whatever the replacement produces.
                             std::string n = info.param.Nazwa;
                             std::replace(n.begin(), n.end(), '_', 'U');
                             return n + "_" + std::to_string(info.index);
                         });

TEST_F(ObiektBazowy, TypZnanyJadruKlas)
{
    // Replaces the global class lookup so that only TObiektPotomny and TPoleWsk are known. A known
    // subclass, even after one underscore, is readable by TObiekt, while a known but unrelated
    // class is not; a subclass reads its parent's class name.
    FunJestKlasaONazwie = [](const QString& nazwa) -> TClass {
        if (nazwa.compare(QStringLiteral("TObiektPotomny"), Qt::CaseInsensitive) == 0)
            return TObiektPotomny::Class();
        if (nazwa.compare(QStringLiteral("TPoleWsk"), Qt::CaseInsensitive) == 0)
            return TPoleWsk::Class();
        return nullptr;
    };
    Wlasny obiekt(NewObject<TObiekt>());
    EXPECT_TRUE(obiekt->MoznaCzytacDaneTypu(QStringLiteral("_TObiektPotomny")));
    EXPECT_FALSE(obiekt->MoznaCzytacDaneTypu(QStringLiteral("TPoleWsk")));
    Wlasny potomny(NewObject<TObiektPotomny>());
    EXPECT_TRUE(potomny->MoznaCzytacDaneTypu(QStringLiteral("TObiekt")));
    // The alias of records is the class name without its first letter.
    EXPECT_FALSE(potomny->MoznaCzytacDaneTypu(QStringLiteral("Obiekt")));
    EXPECT_TRUE(potomny->MoznaCzytacDaneTypu(QStringLiteral("ObiektPotomny")));
}

// ---- comparison ----

TEST_F(ObiektBazowy, PorownanieZSobaBezKontekstu)
{
    // Comparing an object with itself returns 0 at once: WykonajPorownanie is not called and no
    // lock is taken.
    Wlasny obiekt = Nowy(1);
    EXPECT_EQ(obiekt->Porownaj(obiekt.get(), nullptr), 0);
    EXPECT_EQ(obiekt->PorownajZObiektem(obiekt.get(), rpWszystkiePola, rlRozmLiterWazny, 0, tprIgnorujRef), 0);
    EXPECT_EQ(obiekt->PorownajWgPol(obiekt.get(), {}, rlRozmLiterWazny, 0), 0);
    EXPECT_EQ(obiekt->Porownania, 0);
    EXPECT_EQ(obiekt->MaksGlebokosc, 0);
}

TEST_F(ObiektBazowy, PorownanieTworzyKontekstDomyslny)
{
    // Porownaj with nullptr builds a default context (case ignored, LocaleID 4096, temporary
    // fields included, references as pointers) and locks only the object it was called on.
    // PorownajZObiektem passes its own arguments through. A context passed in is used as it is,
    // and no lock is taken.
    Wlasny a = Nowy(1);
    Wlasny b = Nowy(2);
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
    EXPECT_EQ(a->WidzianyRozmLiter, rlRozmLiterNiewazny);
    EXPECT_EQ(a->WidzianyLocaleID, 4096u);
    EXPECT_FALSE(a->WidzianePominChwilowe);
    EXPECT_EQ(a->WidzianyTrybRef, tprRefJakoWskazn);
    EXPECT_EQ(a->MaksGlebokosc, 1);
    EXPECT_EQ(b->MaksGlebokosc, 0);

    EXPECT_EQ(b->PorownajZObiektem(a.get(), rpBezChwilowych, rlRozmLiterWazny, 127, tprRefJakoSciezki), 1);
    EXPECT_EQ(b->WidzianyRozmLiter, rlRozmLiterWazny);
    EXPECT_EQ(b->WidzianyLocaleID, 127u);
    EXPECT_TRUE(b->WidzianePominChwilowe);
    EXPECT_EQ(b->WidzianyTrybRef, tprRefJakoSciezki);

    TPorownywaczDanych kontekst(a.get(), b.get(), rpWszystkiePola, rlRozmLiterWazny, 0, tprIgnorujRef);
    a->MaksGlebokosc = 0;
    EXPECT_EQ(a->Porownaj(b.get(), &kontekst), -1);
    EXPECT_EQ(a->WidzianyTrybRef, tprIgnorujRef);
    EXPECT_EQ(a->MaksGlebokosc, 0);
}

TEST_F(ObiektBazowy, PorownanieWgPolBezImplementacji)
{
    // TObiekt does not implement the field-list comparisons, which raise a message naming the
    // missing method and release the lock first; the criterion forms raise as well.
    Wlasny a = Nowy(1);
    Wlasny b = Nowy(2);
    try {
        a->PorownajWgPol(b.get(), {0}, rlRozmLiterWazny, 0);
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Błędne wywołanie TObiekt.WykonajPorownWgPol"));
    }
    try {
        a->PorownajOproczPol(b.get(), {0}, rlRozmLiterWazny, 0);
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Błędne wywołanie TObiekt.WykonajPorownOproczPol"));
    }
    EXPECT_EQ(a->Glebokosc, 0);
    try {
        a->PorownajPoleNrZCecha(0, TVarRec(1), rlRozmLiterWazny, 0);
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("błędne użycie metody"));
    }
    EXPECT_THROW(a->PorownajPoleONazwieZCecha(QStringLiteral("Liczba"), TVarRec(1), rlRozmLiterWazny, 0),
                 QVException);
}

// ---- copying and cloning ----

TEST_F(ObiektBazowy, KopiaBlokujeOdbiorcePotemZrodlo)
{
    // The log shows that copying locks the target before the source and unlocks them in reverse
    // order; copying an object onto itself returns before taking any lock.
    Wlasny zrodlo = Nowy(3, QStringLiteral("abc"));
    Wlasny cel(NewObject<TObiekt>());
    zrodlo->Imie = "zrodlo";
    cel->Imie = "cel";
    zrodlo->Loguj = cel->Loguj = true;
    cel->KopiujDane(zrodlo.get(), nullptr);
    EXPECT_EQ(cel->Liczba, 3);
    EXPECT_EQ(cel->Nazwa, QStringLiteral("abc"));
    EXPECT_EQ(Dziennik(), (std::vector<std::string>{"Z:cel", "Z:zrodlo", "O:zrodlo", "O:cel"}));

    Dziennik().clear();
    cel->KopiujDane(cel.get(), nullptr);
    EXPECT_TRUE(Dziennik().empty());
}

TEST_F(ObiektBazowy, KopiaZKontekstemZapisujePareBezBlokad)
{
    // With a TKopierDanych context the copier records the source and target pair and no lock is
    // taken; KopiujDanePrzodkow also copies the fields without locking.
    Wlasny zrodlo = Nowy(3);
    Wlasny cel(NewObject<TObiekt>());
    TKopierDanych kopier;
    cel->KopiujDane(zrodlo.get(), &kopier);
    ASSERT_EQ(kopier.Skad().size(), 1u);
    EXPECT_EQ(kopier.Skad()[0], zrodlo.get());
    EXPECT_EQ(kopier.Dokad()[0], cel.get());
    EXPECT_EQ(cel->MaksGlebokosc, 0);

    Wlasny przodkowie(NewObject<TObiekt>());
    przodkowie->KopiujDanePrzodkow(zrodlo.get(), nullptr);
    EXPECT_EQ(przodkowie->Liczba, 3);
    EXPECT_EQ(przodkowie->MaksGlebokosc, 0);
}

TEST_F(ObiektBazowy, KlonZRodzicem)
{
    // KlonujObiekt(true) gives the clone the original's class and parent, and false makes a clone
    // with no parent. No Wlasny owns the original, so it is freed by hand at the end.
    Wlasny rodzic(NewObject<TObiekt>());
    auto* obiekt = NewObject<TObiektPotomny>(rodzic.get());
    obiekt->UstawLiczbe(4);
    obiekt->UstawNazwe(QStringLiteral("x"));
    Wlasny klon(static_cast<TObiekt*>(obiekt->KlonujObiekt(true)));
    EXPECT_EQ(klon->ClassType(), TObiektPotomny::Class());
    EXPECT_EQ(klon->Rodzic(), rodzic.get());
    EXPECT_TRUE(rodzic->MaRefOd(klon.get()));
    EXPECT_EQ(klon->Liczba, 4);
    EXPECT_EQ(klon->Nazwa, QStringLiteral("x"));

    Wlasny sierota(static_cast<TObiekt*>(obiekt->KlonujObiekt(false)));
    EXPECT_EQ(sierota->Rodzic(), nullptr);
    EXPECT_EQ(sierota->Liczba, 4);
    obiekt->Free();
}

TEST_F(ObiektBazowy, NieudanyKlonJestZwalniany)
{
    // When copying into the clone throws, the half-built clone is freed: the live count is back to
    // its earlier value and the source's lock is released.
    Wlasny rodzic(NewObject<TObiekt>());
    Wlasny obiekt = Nowy(1);
    obiekt->BladKopiowania = true;
    const int przed = TObiekt::Zywe;
    EXPECT_THROW(obiekt->KlonujObiekt(false), QVException);
    EXPECT_EQ(TObiekt::Zywe, przed);
    EXPECT_EQ(obiekt->Glebokosc, 0);
}

// ---- locks are released on every path ----

struct PrzypadekBlokady {
    // Przygotuj sets a failure flag on the first object, or is nullptr; Operacja runs one library
    // call on the pair; Rzuca says whether that call must throw.
    const char* Nazwa;
    std::function<void(TObiekt&)> Przygotuj;
    std::function<void(TObiekt&, TObiekt&)> Operacja;
    bool Rzuca;
};

std::ostream& operator<<(std::ostream& os, const PrzypadekBlokady& p)
{
    return os << p.Nazwa;
}

class Blokady : public ::testing::TestWithParam<PrzypadekBlokady> {};

// Each case must lock the first object at least once, and afterwards both objects must have depth
// 0 and a mutex free for another thread, whether the call returned or threw.
TEST_P(Blokady, ZwolnioneTakzePoWyjatku)
{
    const PrzypadekBlokady& p = GetParam();
    Wlasny obiekt = Nowy(1, QStringLiteral("a"));
    Wlasny inny = Nowy(2, QStringLiteral("b"));
    if (p.Przygotuj)
        p.Przygotuj(*obiekt);
    bool rzucil = false;
    try {
        p.Operacja(*obiekt, *inny);
    } catch (const Exception&) {
        rzucil = true;
    }
    EXPECT_EQ(rzucil, p.Rzuca);
    EXPECT_GE(obiekt->MaksGlebokosc, 1);
    EXPECT_EQ(obiekt->Glebokosc, 0);
    EXPECT_EQ(inny->Glebokosc, 0);
    EXPECT_TRUE(obiekt->WolnyDlaInnych());
    EXPECT_TRUE(inny->WolnyDlaInnych());
}

void BladPorownania(TObiekt& o)
{
    o.BladPorownania = true;
}
void BladKopiowania(TObiekt& o)
{
    o.BladKopiowania = true;
}
void BladZapisu(TObiekt& o)
{
    o.BladZapisu = true;
}
void BladOdczytu(TObiekt& o)
{
    o.BladOdczytu = true;
}

// An empty stream makes WczytajZeStrumienia throw even with no flag set, and so does text with a
// missing '='; empty text is accepted and only clears the object. The path getter and a bad path
// given to the path setter must lock and unlock too.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Blokady,
    ::testing::Values(
        PrzypadekBlokady{"MaWartosc", nullptr, [](TObiekt& o, TObiekt&) { o.MaWartosc(0); }, false},
        PrzypadekBlokady{"SetMaWartosc", nullptr, [](TObiekt& o, TObiekt&) { o.SetMaWartosc(1, false); }, false},
        PrzypadekBlokady{"SaJakiesDane", nullptr, [](TObiekt& o, TObiekt&) { o.SaJakiesDane(-1); }, false},
        PrzypadekBlokady{"PobierzJakoAnsi", nullptr, [](TObiekt& o, TObiekt&) { o.JakoQVAnsiString(); }, false},
        PrzypadekBlokady{"Porownaj", BladPorownania, [](TObiekt& o, TObiekt& i) { o.Porownaj(&i, nullptr); },
                         true},
        PrzypadekBlokady{"PorownajZObiektem", BladPorownania,
                         [](TObiekt& o, TObiekt& i) {
                             o.PorownajZObiektem(&i, rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn);
                         },
                         true},
        PrzypadekBlokady{"PorownajWgPol", nullptr,
                         [](TObiekt& o, TObiekt& i) { o.PorownajWgPol(&i, {0}, rlRozmLiterWazny, 0); }, true},
        PrzypadekBlokady{"KopiujDane", BladKopiowania, [](TObiekt& o, TObiekt& i) { o.KopiujDane(&i, nullptr); },
                         true},
        PrzypadekBlokady{"KopiujDaneZBledemZrodla", nullptr,
                         [](TObiekt& o, TObiekt& i) {
                             i.BladKopiowania = true;
                             o.KopiujDane(&i, nullptr);
                         },
                         true},
        PrzypadekBlokady{"Wykonaj", nullptr,
                         [](TObiekt& o, TObiekt&) {
                             o.Wykonaj([](TObiektBazowy*) -> bool { throw QVException(QStringLiteral("x")); },
                                       nullptr, true);
                         },
                         true},
        PrzypadekBlokady{"ZapiszWStrumieniu", BladZapisu,
                         [](TObiekt& o, TObiekt&) {
                             TMemoryStream s;
                             o.ZapiszWStrumieniu(&s, nullptr);
                         },
                         true},
        PrzypadekBlokady{"DajWyroznikObiektu", BladZapisu, [](TObiekt& o, TObiekt&) { o.DajWyroznikObiektu(); },
                         true},
        PrzypadekBlokady{"WczytajZeStrumienia", BladOdczytu,
                         [](TObiekt& o, TObiekt&) {
                             TMemoryStream s;
                             o.WczytajZeStrumienia(&s, nullptr);
                         },
                         true},
        PrzypadekBlokady{"WczytajZeStrumieniaKrotkiego", nullptr,
                         [](TObiekt& o, TObiekt&) {
                             TMemoryStream s;
                             o.WczytajZeStrumienia(&s, nullptr);
                         },
                         true},
        PrzypadekBlokady{"ZapiszTekstowo", nullptr,
                         [](TObiekt& o, TObiekt&) {
                             TMemoryStream s;
                             o.ZapiszTekstowo(&s, nullptr);
                         },
                         false},
        PrzypadekBlokady{"UstawJakoAnsiObcyTyp", nullptr,
                         [](TObiekt& o, TObiekt&) { o.SetJakoQVAnsiString("object Obcy\r\nend"); }, true},
        PrzypadekBlokady{"UstawJakoAnsiBladOdczytu", BladOdczytu,
                         [](TObiekt& o, TObiekt&) { o.SetJakoQVAnsiString("object TObiekt\r\nend"); }, true},
        PrzypadekBlokady{"UstawJakoAnsiBladSkladni", nullptr,
                         [](TObiekt& o, TObiekt&) { o.SetJakoQVAnsiString("object TObiekt\r\nLiczba 5\r\nend"); },
                         true},
        PrzypadekBlokady{"UstawJakoAnsiPusty", nullptr,
                         [](TObiekt& o, TObiekt&) { o.SetJakoQVAnsiString(QByteArray()); }, false},
        PrzypadekBlokady{"GetTekstowoWgSciezki", nullptr,
                         [](TObiekt& o, TObiekt&) { o.GetTekstowoWgSciezki(QStringLiteral("Nazwa")); }, false},
        PrzypadekBlokady{"SetVariantowoWgSciezki", nullptr,
                         [](TObiekt& o, TObiekt&) {
                             o.SetVariantowoWgSciezki(QStringLiteral("Brak"), Variant(int32_t(1)));
                         },
                         true}),
    [](const ::testing::TestParamInfo<PrzypadekBlokady>& info) { return std::string(info.param.Nazwa); });

// ---- fingerprint ----

TEST_F(ObiektBazowy, WyroznikObiektu)
{
    // Equal field values give equal fingerprints. With a filter that drops field 0 the number no
    // longer matters, and the filtered fingerprint differs from the full one.
    Wlasny a = Nowy(5, QStringLiteral("abc"));
    Wlasny b = Nowy(5, QStringLiteral("abc"));
    Wlasny c = Nowy(6, QStringLiteral("abc"));
    EXPECT_EQ(a->DajWyroznikObiektu(), b->DajWyroznikObiektu());
    EXPECT_NE(a->DajWyroznikObiektu(), c->DajWyroznikObiektu());

    const TFunCzyZapisac bezLiczby = [](TObiektBazowy*, int16_t n) { return n != 0; };
    EXPECT_EQ(a->DajWyroznikObiektu(bezLiczby), c->DajWyroznikObiektu(bezLiczby));
    EXPECT_NE(a->DajWyroznikObiektu(bezLiczby), a->DajWyroznikObiektu());
}

TEST_F(ObiektBazowy, WyroznikToRejestrCRC32BezOdwrocenia)
{
    // An empty record is the single byte 00; the standard CRC-32 of it is 0xD202EF8D,
    // and the register holds its complement.
    Wlasny pusty(NewObject<TObiekt>());
    EXPECT_EQ(static_cast<uint32_t>(pusty->DajWyroznikObiektu()), 0x2DFD1072u);
}

// ---- visitor ----

TEST_F(ObiektBazowy, Odwiedzanie)
{
    // The tree is root to adres to potomny through FAdres, plus Ref from the root to adres.
    // Without the visited set, adres and potomny are visited twice; with it, once. A class filter
    // reports only matching objects but still walks through the others. A callback that returns
    // false stops the walk, Wykonaj returns false, and the lock is released.
    Wlasny korzen(NewObject<TObiekt>());
    TObiekt* adres = korzen->Adres(true);
    auto* potomny = NewObject<TObiektPotomny>(adres);
    adres->FAdres = potomny;
    korzen->Ref = adres;  // reached a second time

    std::vector<TObiektBazowy*> odwiedzone;
    auto zbieraj = [&](TObiektBazowy* o) {
        odwiedzone.push_back(o);
        return true;
    };
    EXPECT_TRUE(korzen->Wykonaj(zbieraj, nullptr, false));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{korzen.get(), adres, potomny, adres, potomny}));

    odwiedzone.clear();
    EXPECT_TRUE(korzen->Wykonaj(zbieraj, nullptr, true));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{korzen.get(), adres, potomny}));

    odwiedzone.clear();
    EXPECT_TRUE(korzen->Wykonaj(zbieraj, TObiektPotomny::Class(), true));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{potomny}));

    odwiedzone.clear();
    auto doPierwszego = [&](TObiektBazowy* o) {
        odwiedzone.push_back(o);
        return o != adres;
    };
    EXPECT_FALSE(korzen->Wykonaj(doPierwszego, nullptr, false));
    EXPECT_EQ(odwiedzone, (std::vector<TObiektBazowy*>{korzen.get(), adres}));
    EXPECT_EQ(korzen->Glebokosc, 0);
}

// ---- whole streams ----

TEST_F(ObiektBazowy, CalyStrumienBinarnyCzysciPrzedOdczytem)
{
    // Liczba 300 with no name writes mask 1 and then 2C 01 00 00, the four bytes of 300 (0x012C)
    // low byte first. Reading into an object that had a name clears it first, so both the name and
    // its bit are gone.
    Wlasny zrodlo = Nowy(300);
    TMemoryStream strumien;
    zrodlo->ZapiszWStrumieniu(&strumien, nullptr);
    EXPECT_EQ(strumien.Bytes(), QByteArray("\x01\x2C\x01\x00\x00", 5));

    Wlasny cel = Nowy(1, QStringLiteral("stara"));
    strumien.SetPosition(0);
    cel->WczytajZeStrumienia(&strumien, nullptr);
    EXPECT_EQ(cel->Liczba, 300);
    EXPECT_EQ(cel->Nazwa, QString());
    EXPECT_FALSE(cel->Ma[1]);
}

TEST_F(ObiektBazowy, CalyStrumienTekstowy)
{
    // A negative number and a name containing an apostrophe survive the text stream, and the log
    // shows that the target was cleared once before the read.
    Wlasny zrodlo = Nowy(-4, QStringLiteral("x'y"));
    TMemoryStream strumien;
    zrodlo->ZapiszTekstowo(&strumien, nullptr);
    EXPECT_TRUE(strumien.Bytes().startsWith("object TObiekt"));

    Wlasny cel = Nowy(1);
    cel->Imie = "cel";
    strumien.SetPosition(0);
    cel->WczytajTekstowo(&strumien, nullptr);
    EXPECT_EQ(cel->Liczba, -4);
    EXPECT_EQ(cel->Nazwa, QStringLiteral("x'y"));
    EXPECT_EQ(Dziennik(), (std::vector<std::string>{"ZerujDane:cel"}));
}

TEST_F(ObiektBazowy, ObiektWStrumieniuInnegoObiektuJestLiczonyPrzezCzytnik)
{
    // Reads a bare record body with an explicit TOdczytywaczDanych: the reader lists the object it
    // read, ends at depth 0, and no lock is taken on the object.
    Wlasny obiekt(NewObject<TObiekt>());
    TMemoryStream strumien;
    ZapiszLicznik(1, &strumien);
    const int32_t liczba = 12;
    strumien.WriteBuffer(&liczba, 4);
    strumien.SetPosition(0);
    TOdczytywaczDanych odczytywacz;
    obiekt->WczytajZeStrumienia(&strumien, &odczytywacz);
    EXPECT_EQ(obiekt->Liczba, 12);
    EXPECT_EQ(odczytywacz.OdczObiekty, (std::vector<TObiektBazowy*>{obiekt.get()}));
    EXPECT_EQ(odczytywacz.Zaglebienie, 0);
    EXPECT_EQ(obiekt->MaksGlebokosc, 0);
}

// A record that holds one nested record of its own class when its first byte is 1.
class TZagniezdzony : public TObiektBazowy {
    TAVRIX_CLASS(TZagniezdzony, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;
    // Frees the chain recursively, one level for each destructor call.
    ~TZagniezdzony() override { FreeObject(FDziecko); }
    TZagniezdzony* FDziecko = nullptr;
    // Counts this object plus each nested level, so a chain of 50 records returns 50.
    int Poziomy() const { return FDziecko ? FDziecko->Poziomy() + 1 : 1; }

    bool PoleMaWartosc(int16_t) override { return FDziecko != nullptr; }
    void UstawMaWartoscPola(int16_t, bool) override {}
    void ZerujDane() override { FreeAndNil(FDziecko); }
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole*, TKopierDanych*) override {}
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    // Each byte of 1 nests one more record, read through WczytajZeStrumienia so the reader's depth
    // limit applies at every level; a 0 byte ends the chain.
    void WykonajOdczyt(TStream* s, TOdczytywaczDanych* r) override
    {
        uint8_t jest = 0;
        s->ReadBuffer(&jest, 1);
        if (jest) {
            FDziecko = NewObject<TZagniezdzony>(this);
            FDziecko->WczytajZeStrumienia(s, r);
        }
    }
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
};
TAVRIX_DEFINE_CLASS(TZagniezdzony, "TestyObiektow")

TEST_F(ObiektBazowy, ZagniezdzenieZeStrumieniaJestOgraniczone)
{
    // Builds poziomy-1 bytes of 1 followed by a single 0 byte, which reads as exactly poziomy
    // nested records.
    auto strumien = [](int poziomy) {
        auto s = std::make_unique<TMemoryStream>();
        QByteArray bajty(poziomy - 1, '\x01');
        bajty.append('\x00');
        s->SetBytes(bajty);
        return s;
    };
    TObjectPtr<TZagniezdzony> obiekt(NewObject<TZagniezdzony>());
    auto plytki = strumien(50);
    obiekt->WczytajZeStrumienia(plytki.get(), nullptr);
    EXPECT_EQ(obiekt->Poziomy(), 50);

    // Far beyond the limit: a clean failure instead of exhausting the stack.
    auto gleboki = strumien(100000);
    EXPECT_THROW(obiekt->WczytajZeStrumienia(gleboki.get(), nullptr), QVException);

    TOdczytywaczDanych odczytywacz;
    // MaksZaglebienie 3 allows a chain of three and refuses four, and the reader's depth is back
    // to 0 after both the success and the failure.
    odczytywacz.MaksZaglebienie = 3;
    auto trzy = strumien(3);
    TObjectPtr<TZagniezdzony> drugi(NewObject<TZagniezdzony>());
    drugi->WczytajZeStrumienia(trzy.get(), &odczytywacz);
    EXPECT_EQ(drugi->Poziomy(), 3);
    EXPECT_EQ(odczytywacz.Zaglebienie, 0);
    auto cztery = strumien(4);
    drugi->ZerujDane();
    EXPECT_THROW(drugi->WczytajZeStrumienia(cztery.get(), &odczytywacz), QVException);
    EXPECT_EQ(odczytywacz.Zaglebienie, 0);
}

TEST_F(ObiektBazowy, OpisyIDomyslneOdpowiedzi)
{
    // Base-class defaults: the descriptions and mask formatting give ?, the list's field name
    // falls back to ListaBazowa, the criterion checks answer no, and _AddRef returns -1.
    // ZerujRefDo drops the parent link only when given the parent itself, and the child's entry is
    // then removed from the parent by hand.
    Wlasny obiekt = Nowy(1);
    EXPECT_EQ(obiekt->OpisTekstowy(), QStringLiteral("?"));
    EXPECT_EQ(obiekt->OpisTekstowyWide(), QStringLiteral("?"));
    EXPECT_EQ(obiekt->WartWgMaski(QStringLiteral("0.00"), nullptr), QStringLiteral("?"));
    EXPECT_EQ(TObiekt::Class()->NazwaEdycjiPolaNr(0), QStringLiteral("Etykieta_Liczba"));
    EXPECT_EQ(TListaBazowa::Class()->NazwaEdycjiPolaNr(0), QStringLiteral("ListaBazowa"));
    EXPECT_EQ(TListaBazowa::Class()->NazwaPolaNr(-1), QStringLiteral("ListaBazowa"));
    EXPECT_FALSE(obiekt->MaCechy({0}, {1}, rlRozmLiterWazny));
    EXPECT_EQ(obiekt->PorownajCechy({0}, {1}, rlRozmLiterWazny, 0), -1);
    EXPECT_FALSE(obiekt->PoleNrMaCeche(0, TVarRec(1), rlRozmLiterWazny));
    EXPECT_EQ(obiekt->_AddRef(), -1);
    // The parent link is dropped only for the parent.
    Wlasny dziecko(NewObject<TObiekt>(obiekt.get()));
    dziecko->ZerujRefDo(dziecko.get());
    EXPECT_EQ(dziecko->Rodzic(), obiekt.get());
    dziecko->ZerujRefDo(obiekt.get());
    EXPECT_EQ(dziecko->Rodzic(), nullptr);
    obiekt->UsunRefOd(dziecko.get());
}

TEST(BlokadaObiektu, PustyWskaznikNicNieRobi)
{
    // A lock guard given nullptr must be built and destroyed without doing anything.
    TBlokadaObiektu blokada(nullptr);
    SUCCEED();
}

} // namespace om_test

// The field value contract: the 8-bit view, criteria, editing through registered
// routines, the class's virtual constructor and the uncounted interface.
#include "objectmodel/core/comparison.h"
#include "objectmodel/core/field_base.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"

#include <gtest/gtest.h>

#include <QHash>
#include <functional>
#include <string>

namespace om_pole_test {

// A text field.
class TPoleTekstowe : public TPole {
    // A minimal concrete field over a QString, which lets the base class's views, criteria and
    // editing be tested. Its stream and text writers do nothing.
    TAVRIX_CLASS(TPoleTekstowe, TPole)
public:
    QString Wartosc;
    // These hooks are what the view calls below (SetJakoString, JakoString, JakoQVAnsiString) end
    // up reading and writing.
    Variant PobierzJakoVariant() override { return Variant(Wartosc); }
    void UstawJakoVariant(const Variant& v) override { Wartosc = VarToStr(v); }
    QString PobierzJakoString() override { return Wartosc; }
    void UstawJakoString(const QString& v) override { Wartosc = v; }
    void ZerujDane() override { Wartosc.clear(); }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// A descendant with nothing of its own (for the class walk of editing).
class TPoleTekstowePochodne : public TPoleTekstowe {
    // Registers no editing routine of its own, which shows that the editing lookup matches the
    // exact class and not its ancestors.
    TAVRIX_CLASS(TPoleTekstowePochodne, TPoleTekstowe)
};

// A field holding any Variant (Null included).
class TPoleWariantowe : public TPole {
    // Holds any Variant, Null included, so the criteria tests can set values of every type
    // directly.
    TAVRIX_CLASS(TPoleWariantowe, TPole)
public:
    Variant Wartosc;
    Variant PobierzJakoVariant() override { return Wartosc; }
    void UstawJakoVariant(const Variant& v) override { Wartosc = v; }
    QString PobierzJakoString() override { return VarToStr(Wartosc); }
    void UstawJakoString(const QString& v) override { Wartosc = Variant(v); }
    // Clearing resets the value to an empty Variant.
    void ZerujDane() override { Wartosc = Variant(); }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// A counted parameter object: freed when its last reference goes.
class TParamLiczony : public TObiektBazowy {
    // A reference-counted editing parameter. Zywe counts the live instances, so a test can see
    // whether the editing call freed the parameter.
    TAVRIX_CLASS(TParamLiczony, TObiektBazowy)
public:
    static int Zywe;
    // Starts at 0 after NewObject, so the object is only freed once some holder adds a reference
    // and then releases it.
    int32_t Licznik = 0;
    TParamLiczony() { ++Zywe; }
    ~TParamLiczony() override { --Zywe; }
    int32_t _AddRef() override { return ++Licznik; }
    int32_t _Release() override
    {
        // Frees the object when the last reference goes and returns the new count.
        const int32_t n = --Licznik;
        if (n == 0)
            Free();
        return n;
    }
    // The remaining overrides are empty stubs that only make the class concrete.
    bool PoleMaWartosc(int16_t) override { return false; }
    void UstawMaWartoscPola(int16_t, bool) override {}
    void ZerujDane() override {}
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole*, TKopierDanych*) override {}
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
};
int TParamLiczony::Zywe = 0;

TAVRIX_DEFINE_CLASS(TPoleTekstowe, "TestyPol")
TAVRIX_DEFINE_CLASS(TPoleTekstowePochodne, "TestyPol")
TAVRIX_DEFINE_CLASS(TPoleWariantowe, "TestyPol")
TAVRIX_DEFINE_CLASS(TParamLiczony, "TestyPol")

// ---- the 8-bit view ----

TEST(PoleWidoki, TekstJakoBajtyWindows1250IZPowrotem)
{
    // The 8-bit view encodes the text in Windows-1250, and SetJakoQVAnsiString at 563 decodes the
    // same bytes back to the original text.
    TPoleTekstowe pole;
    pole.SetJakoString(QStringLiteral("zażółć"));
    EXPECT_EQ(pole.JakoQVAnsiString(), QByteArray("\x7A\x61\xBF\xF3\xB3\xE6"));

    TPoleTekstowe drugie;
    drugie.SetJakoQVAnsiString(QByteArray("\x7A\x61\xBF\xF3\xB3\xE6"));
    EXPECT_EQ(drugie.JakoString(), QStringLiteral("zażółć"));
}

TEST(PoleWidoki, WartoscWgMaskiToTekstPola)
{
    TPoleTekstowe pole;
    pole.Wartosc = QStringLiteral("abc");
    // The text field ignores a numeric mask and returns its plain text.
    EXPECT_EQ(pole.WartWgMaski(QStringLiteral("0.00"), nullptr), QStringLiteral("abc"));
}

// ---- criteria ----

struct PrzypadekCechy {
    const char* Nazwa;
    // A factory rather than a value, so each test instance builds its own Variant.
    std::function<Variant()> Wartosc;
    // A factory for the criterion, so each instance builds a fresh TVarRec.
    std::function<TVarRec()> Cecha;
    TRozmiarLiter RozmLiter;
    uint32_t LocaleID;
    // The expected result: positive when the criterion is above the value. For example, value 5
    // with criterion 7 gives 1, and with criterion 3 gives -1.
    int16_t Oczekiwany;
};

// Prints only the case name, so gtest shows readable parameters in failure output.
std::ostream& operator<<(std::ostream& os, const PrzypadekCechy& p)
{
    return os << p.Nazwa;
}

class PorownanieZCecha : public ::testing::TestWithParam<PrzypadekCechy> {};

TEST_P(PorownanieZCecha, PorzadkujeCecheWzgledemWartosci)
{
    const PrzypadekCechy& p = GetParam();
    TPoleWariantowe pole;
    pole.Wartosc = p.Wartosc();
    EXPECT_EQ(pole.PorownajZCecha(p.Cecha(), p.RozmLiter, p.LocaleID), p.Oczekiwany);
}

// A Null value equals the zero of each criterion type (0, empty text, false, 0.0). A 64-bit
// criterion of 5000000000 still ranks above 5, with no wrap-around. A Null value against the
// variant criterion 9 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PorownanieZCecha,
    ::testing::Values(
        PrzypadekCechy{"Int5_Cecha7", [] { return Variant(int32_t(5)); }, [] { return TVarRec(7); },
                       rlRozmLiterWazny, 0, 1},
        PrzypadekCechy{"Int5_Cecha3", [] { return Variant(int32_t(5)); }, [] { return TVarRec(3); },
                       rlRozmLiterWazny, 0, -1},
        PrzypadekCechy{"Int5_Cecha5", [] { return Variant(int32_t(5)); }, [] { return TVarRec(5); },
                       rlRozmLiterWazny, 0, 0},
        PrzypadekCechy{"Null_CechaInt0", [] { return Null(); }, [] { return TVarRec(0); }, rlRozmLiterWazny, 0,
                       0},
        PrzypadekCechy{"Null_CechaPustyTekst", [] { return Null(); }, [] { return TVarRec(QString()); },
                       rlRozmLiterWazny, 0, 0},
        PrzypadekCechy{"Null_CechaFalse", [] { return Null(); }, [] { return TVarRec(false); },
                       rlRozmLiterWazny, 0, 0},
        PrzypadekCechy{"Null_CechaExtended0", [] { return Null(); }, [] { return TVarRec(0.0); },
                       rlRozmLiterWazny, 0, 0},
        PrzypadekCechy{"True_CechaFalse", [] { return Variant(true); }, [] { return TVarRec(false); },
                       rlRozmLiterWazny, 0, -1},
        PrzypadekCechy{"False_CechaTrue", [] { return Variant(false); }, [] { return TVarRec(true); },
                       rlRozmLiterWazny, 0, 1},
        PrzypadekCechy{"True_CechaTrue", [] { return Variant(true); }, [] { return TVarRec(true); },
                       rlRozmLiterWazny, 0, 0},
        PrzypadekCechy{"Int64Wieksza", [] { return Variant(int32_t(5)); },
                       [] { return TVarRec(static_cast<long long>(5000000000LL)); }, rlRozmLiterWazny, 0, 1},
        PrzypadekCechy{"ExtendedMniejsza", [] { return Variant(2.5); }, [] { return TVarRec(1.25); },
                       rlRozmLiterWazny, 0, -1},
        // Texts by the Windows-1250 order (locale 0): ą after z.
        PrzypadekCechy{"Unicode_aOgonekPoZ", [] { return Variant(QStringLiteral("z")); },
                       [] { return TVarRec(QStringLiteral("ą")); }, rlRozmLiterWazny, 0, 1},
        PrzypadekCechy{"Ansi_BezRozmiaru", [] { return Variant(QStringLiteral("ABC")); },
                       [] { return TVarRec(QByteArray("abc")); }, rlRozmLiterNiewazny, 0, 0},
        PrzypadekCechy{"Ansi_ZRozmiarem", [] { return Variant(QStringLiteral("ABC")); },
                       [] { return TVarRec(QByteArray("abc")); }, rlRozmLiterWazny, 0, 1},
        PrzypadekCechy{"Ansi_ZnakWin1250", [] { return Variant(QStringLiteral("ą")); },
                       [] { return TVarRec('\xB9'); }, rlRozmLiterWazny, 0, 0},
        PrzypadekCechy{"ShortString", [] { return Variant(QStringLiteral("b")); },
                       [] { return TVarRec::ShortString("a"); }, rlRozmLiterWazny, 0, -1},
        // Wide texts by the ordinal order at locale 0: ą (U+0105) after z.
        PrzypadekCechy{"WideString_Porzadkowo", [] { return Variant(QStringLiteral("z")); },
                       [] { return TVarRec::WideString(QStringLiteral("ą")); }, rlRozmLiterWazny, 0, 1},
        PrzypadekCechy{"WideChar_BezRozmiaru", [] { return Variant(QStringLiteral("A")); },
                       [] { return TVarRec(QChar(u'a')); }, rlRozmLiterNiewazny, 127, 0},
        PrzypadekCechy{"Wariant", [] { return Variant(int32_t(5)); }, [] { return TVarRec(Variant(int32_t(9))); },
                       rlRozmLiterWazny, 0, 1},
        PrzypadekCechy{"WariantNullPozostaje", [] { return Null(); },
                       [] { return TVarRec(Variant(int32_t(9))); }, rlRozmLiterWazny, 0, 1}),
    [](const ::testing::TestParamInfo<PrzypadekCechy>& info) { return std::string(info.param.Nazwa); });

struct PrzypadekBlednejCechy {
    const char* Nazwa;
    std::function<TVarRec()> Cecha;
    // The number that the error message must carry for this criterion type.
    int Rodzaj;
};

std::ostream& operator<<(std::ostream& os, const PrzypadekBlednejCechy& p)
{
    return os << p.Nazwa;
}

class BlednaCecha : public ::testing::TestWithParam<PrzypadekBlednejCechy> {};

TEST_P(BlednaCecha, PodnosiBlednyTypParametru)
{
    const PrzypadekBlednejCechy& p = GetParam();
    TPoleWariantowe pole;
    pole.Wartosc = Variant(int32_t(1));
    try {
        pole.PorownajZCecha(p.Cecha(), rlRozmLiterWazny, 0);
        FAIL() << "no exception";
    } catch (const QVException& e) {
        // PorownajZCecha refuses a criterion of an unsupported type with this message, which ends
        // in the type number.
        EXPECT_EQ(e.Message(), QStringLiteral("błędny typ parametru: %1").arg(p.Rodzaj));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, BlednaCecha,
    ::testing::Values(PrzypadekBlednejCechy{"Wskaznik", [] { return TVarRec::Pointer(nullptr); }, 5},
                      PrzypadekBlednejCechy{"Klasa", [] { return TVarRec(TPole::Class()); }, 8},
                      PrzypadekBlednejCechy{"Currency", [] { return TVarRec(Currency::FromUnits(1)); }, 12},
                      PrzypadekBlednejCechy{"Interfejs", [] { return TVarRec::Interface(nullptr); }, 14}),
    [](const ::testing::TestParamInfo<PrzypadekBlednejCechy>& info) { return std::string(info.param.Nazwa); });

TEST(PorownanieZCechaObiektu, TozsamoscToCalyAdres)
{
    TPoleTekstowe obiekt;
    // Widens the full pointer to 64 bits, so the object criterion is compared with the whole
    // address.
    const auto adres = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(static_cast<TObject*>(&obiekt)));
    EXPECT_EQ(PorownajWariantZCecha(Variant(adres), TVarRec(static_cast<TObject*>(&obiekt)), rlRozmLiterWazny, 0), 0);
    EXPECT_EQ(PorownajWariantZCecha(Null(), TVarRec(static_cast<TObject*>(nullptr)), rlRozmLiterWazny, 0), 0);
    // The address cut to 32 bits names some other object.
    if (adres > 0xFFFFFFFFull) {
        const auto uciety = static_cast<int32_t>(static_cast<uint32_t>(adres));
        EXPECT_NE(
            PorownajWariantZCecha(Variant(uciety), TVarRec(static_cast<TObject*>(&obiekt)), rlRozmLiterWazny, 0), 0);
    }
}

TEST(PorownanieZCechaObiektu, TekstPrzeciwLiczbieToBladKonwersji)
{
    // A text value against a numeric criterion ends in a variant conversion error, not in an
    // ordering.
    EXPECT_THROW(PorownajWariantZCecha(Variant(QStringLiteral("abc")), TVarRec(5), rlRozmLiterWazny, 0),
                 EVariantError);
}

// ---- editing ----

class EdycjaPola : public ::testing::Test {
protected:
    // The routine table behind the lookup hook installed in SetUp; only classes inserted here are
    // found.
    static QHash<TClass, TFunEdycji>& Rejestr()
    {
        static QHash<TClass, TFunEdycji> rejestr;
        return rejestr;
    }
    // A record of the last routine call, kept in a static so that the static routines can write to
    // it.
    struct Wywolanie {
        TPole* Pole = nullptr;
        bool Podglad = false;
        TObiektBazowy* Param = nullptr;
        int Ile = 0;
        int32_t LicznikParametru = 0;   // the parameter object's count the routine saw
    };
    static Wywolanie& Ostatnie()
    {
        static Wywolanie w;
        return w;
    }
    // The routine the tests register: it records its arguments and the parameter's reference count
    // at the time of the call, and reports success.
    static bool Edytuj(TPole* pole, bool podglad, TObiektBazowy* param)
    {
        Wywolanie& w = Ostatnie();
        w.Pole = pole;
        w.Podglad = podglad;
        w.Param = param;
        ++w.Ile;
        if (auto* liczony = dynamic_cast<TParamLiczony*>(param))
            w.LicznikParametru = liczony->Licznik;
        return true;
    }
    // Adds one reference before recording, so the parameter outlives the editing call.
    static bool EdytujIZatrzymaj(TPole* pole, bool podglad, TObiektBazowy* param)
    {
        if (param)
            param->_AddRef();
        return Edytuj(pole, podglad, param);
    }
    // Throws, which shows that the failure passes to the caller and that the parameter is still
    // freed.
    static bool EdytujZBledem(TPole*, bool, TObiektBazowy*) { throw QVException(QStringLiteral("przerwano")); }

    // Clears the table, the record and the live count, then installs a lookup over the table and a
    // parameter factory. The factory ignores the array and returns a new TParamLiczony with count
    // 0.
    void SetUp() override
    {
        Rejestr().clear();
        Ostatnie() = Wywolanie();
        TParamLiczony::Zywe = 0;
        FunSzukajFunEdycji = [](TClass klasa) { return Rejestr().value(klasa, nullptr); };
        FunTworzParamEdycji = [](const TVarRecArray&) -> TObiektBazowy* { return NewObject<TParamLiczony>(); };
    }
    // Resets the global hooks, including DomyslnaFunEdycji, which one test sets, so that no
    // routine leaks into later tests.
    void TearDown() override
    {
        FunSzukajFunEdycji = nullptr;
        FunTworzParamEdycji = nullptr;
        DomyslnaFunEdycji = nullptr;
    }
};

TEST_F(EdycjaPola, BezFunkcjiOdpowiadaFalse)
{
    TPoleTekstowe pole;
    // An empty table gives false, and so does having no lookup hook at all (764).
    EXPECT_FALSE(pole.EdytujDane(true));
    FunSzukajFunEdycji = nullptr;
    EXPECT_FALSE(pole.EdytujDane(false));
}

TEST_F(EdycjaPola, FunkcjaPrzodkaNieDzialaDlaPotomka)
{
    Rejestr().insert(TPoleTekstowe::Class(), &Edytuj);
    TPoleTekstowePochodne pochodne;
    // A routine registered for the ancestor is not used for the descendant, so nothing runs and
    // Ile stays 0.
    EXPECT_FALSE(pochodne.EdytujDane(true));
    EXPECT_EQ(Ostatnie().Ile, 0);

    TPoleTekstowe pole;
    EXPECT_TRUE(pole.EdytujDane(true));
    EXPECT_EQ(Ostatnie().Pole, &pole);
    EXPECT_TRUE(Ostatnie().Podglad);
    // The overload without a parameter passes null to the routine.
    EXPECT_EQ(Ostatnie().Param, nullptr);
}

TEST_F(EdycjaPola, DomyslnaFunkcjaGdyKlasaNieMaWlasnej)
{
    // The default routine serves a class that has no routine of its own, including a descendant.
    DomyslnaFunEdycji = &Edytuj;
    TPoleTekstowePochodne pole;
    EXPECT_TRUE(pole.EdytujDane(false));
    EXPECT_EQ(Ostatnie().Pole, &pole);
    EXPECT_FALSE(Ostatnie().Podglad);
}

TEST_F(EdycjaPola, ParametrZTablicyZwalnianyPoEdycji)
{
    Rejestr().insert(TPoleTekstowe::Class(), &Edytuj);
    TPoleTekstowe pole;
    // The array overload builds the parameter through the factory. The routine sees a count of 1,
    // and afterwards Zywe is 0, so the call released its single reference.
    EXPECT_TRUE(pole.EdytujDane(TVarRecArray{1, QStringLiteral("a")}, true));
    EXPECT_NE(Ostatnie().Param, nullptr);
    EXPECT_EQ(Ostatnie().LicznikParametru, 1);   // one reference for the call, not two
    EXPECT_EQ(TParamLiczony::Zywe, 0);
}

TEST_F(EdycjaPola, ParametrZatrzymanyPrzezFunkcjePozostaje)
{
    Rejestr().insert(TPoleTekstowe::Class(), &EdytujIZatrzymaj);
    TPoleTekstowe pole;
    // The routine's extra reference keeps the parameter alive with count 1 after the call; the
    // test then releases that last reference.
    EXPECT_TRUE(pole.EdytujDane(TVarRecArray{1}, true));
    ASSERT_EQ(TParamLiczony::Zywe, 1);
    auto* param = static_cast<TParamLiczony*>(Ostatnie().Param);
    EXPECT_EQ(param->Licznik, 1);
    param->_Release();
    EXPECT_EQ(TParamLiczony::Zywe, 0);
}

TEST_F(EdycjaPola, BladFunkcjiPrzechodziAParametrZwolniony)
{
    Rejestr().insert(TPoleTekstowe::Class(), &EdytujZBledem);
    TPoleTekstowe pole;
    // The routine's exception reaches the caller, and Zywe at 0 shows the parameter was freed
    // anyway.
    EXPECT_THROW(pole.EdytujDane(TVarRecArray{1}, false), QVException);
    EXPECT_EQ(TParamLiczony::Zywe, 0);
}

TEST_F(EdycjaPola, ParametrPodanyWprostMaTeSameLicznikiPoEdycji)
{
    Rejestr().insert(TPoleTekstowe::Class(), &Edytuj);
    // The caller holds one reference. During the call the count is 2, and afterwards it is back to
    // 1, so the call released only its own reference.
    auto* param = NewObject<TParamLiczony>();
    param->_AddRef();
    TPoleTekstowe pole;
    EXPECT_TRUE(pole.EdytujDane(param, false));
    EXPECT_EQ(Ostatnie().LicznikParametru, 2);   // the caller's and the call's
    EXPECT_EQ(param->Licznik, 1);
    param->_Release();
    EXPECT_EQ(TParamLiczony::Zywe, 0);
}

// ---- class, interface, contract defaults ----

TEST(PoleKlasa, WirtualnyKonstruktorTworzyObiektKlasy)
{
    // JakoKlasaPola returns the class only when it is a field class, and null for TPersistent or
    // for null. Create builds an instance of that exact class.
    TKlasaPola klasa = JakoKlasaPola(TPoleTekstowePochodne::Class());
    ASSERT_NE(klasa, nullptr);
    TPole* pole = klasa->Create(nullptr);
    EXPECT_EQ(pole->ClassType(), TPoleTekstowePochodne::Class());
    pole->Free();

    EXPECT_EQ(JakoKlasaPola(TPersistent::Class()), nullptr);
    EXPECT_EQ(JakoKlasaPola(nullptr), nullptr);
    // TPole itself is abstract, so creating it throws EAbstractError.
    EXPECT_THROW(TPole::Class()->Create(nullptr), EAbstractError);
}

TEST(PoleInterfejs, BezLiczeniaReferencji)
{
    TPoleTekstowe pole;
    // Reference counting is off, and both calls return -1. That is why the IntfPtr at 860 can go
    // out of scope without freeing this stack object.
    EXPECT_EQ(pole._AddRef(), -1);
    EXPECT_EQ(pole._Release(), -1);
    void* intf = nullptr;
    // Only IInterface is answered. For an unknown GUID the answer is E_NOINTERFACE and the out
    // pointer is set to null.
    EXPECT_EQ(pole.QueryInterface(IInterface::IID(), &intf), S_OK);
    EXPECT_NE(intf, nullptr);
    const TGUID inny = TGUID::FromString(QStringLiteral("{12345678-1234-1234-1234-123456789ABC}"));
    EXPECT_EQ(pole.QueryInterface(inny, &intf), E_NOINTERFACE);
    EXPECT_EQ(intf, nullptr);
    {
        IntfPtr<IInterface> ref(static_cast<IInterface*>(&pole));
    }
    EXPECT_EQ(pole.Wartosc, QString());  // still alive and usable
}

TEST(PoleDomyslne, PorownanieIKopiaBezWartosci)
{
    TPoleTekstowe a;
    TPoleTekstowe b;
    a.Wartosc = QStringLiteral("x");
    // The base class's comparison returns 0 even though the values differ ("x" against empty), and
    // the base copy at 872 leaves b empty.
    EXPECT_EQ(a.TPole::Porownaj(&b, nullptr), 0);
    TKopierDanych kopier;
    b.TPole::KopiujDane(&a, &kopier);
    // Plain fields are not recorded as copied objects.
    EXPECT_TRUE(kopier.Skad().empty());
    EXPECT_EQ(b.Wartosc, QString());
}

TEST(PoleDomyslne, FormaXMLNiedostepnaBezKontekstow)
{
    TPoleTekstowe pole;
    // Without a stream and a writer, the base XML form throws EAbstractError.
    EXPECT_THROW(pole.ZapiszXMLowo(nullptr, nullptr), EAbstractError);
}

} // namespace om_pole_test

#pragma once
// Records and lists shared by the list tests.
//
//   TTestPozycja        0 Kod (string), 1 Nazwa (string), 2 Ilosc (Integer), 3 Cena (Double);
//                       notes its Kod in ZwolnionePozycje when it is freed
//   TTestInnaPozycja    TTestPozycja + 4 Opis (string)
//   TTestListaPozycji   owning list of TTestPozycja
//   TTestListaInnych    owning list of TTestInnaPozycja
//   TTestZamowienie     0 Numer (string), 1 Pozycje (TTestListaPozycji), 2 Wybrane
//                       (TListaWskObiektow)
//   TTestGalaz          0 Nazwa (string), 1 Dzieci (TTestListaGalezi, of TTestGalaz)
#include "objectmodel/core/record.h"
#include "objectmodel/lists/owning_lists.h"
#include "objectmodel/lists/pointer_list.h"
#include "platform/rtl/exceptions.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#define TTESTPOZYCJA_POLA(P) \
    P(0, Kod, String)        \
    P(1, Nazwa, String)      \
    P(2, Ilosc, Integer)     \
    P(3, Cena, Double)
class TTestPozycja : public TObiekt {
    TAVRIX_CLASS(TTestPozycja, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTPOZYCJA_POLA)
    void BeforeDestruction() override;
};

#define TTESTINNAPOZYCJA_POLA(P) \
    P(4, Opis, String)
class TTestInnaPozycja : public TTestPozycja {
    TAVRIX_CLASS(TTestInnaPozycja, TTestPozycja)
public:
    using TTestPozycja::TTestPozycja;
    TAVRIX_POLA(TTESTINNAPOZYCJA_POLA)
};

class TTestListaPozycji : public TListaObiektow {
public:
    struct MetaClass : TListaObiektow::MetaClass {
        using TListaObiektow::MetaClass::MetaClass;
        TKlasaObiektu KlasaObiektowListy() const override;
    };
    TAVRIX_CLASS(TTestListaPozycji, TListaObiektow)
public:
    using TListaObiektow::TListaObiektow;
};

class TTestListaInnych : public TListaObiektow {
public:
    struct MetaClass : TListaObiektow::MetaClass {
        using TListaObiektow::MetaClass::MetaClass;
        TKlasaObiektu KlasaObiektowListy() const override;
    };
    TAVRIX_CLASS(TTestListaInnych, TListaObiektow)
public:
    using TListaObiektow::TListaObiektow;
};

#define TTESTZAMOWIENIE_POLA(P)               \
    P(0, Numer, String)                       \
    P(1, Pozycje, Object, TTestListaPozycji)  \
    P(2, Wybrane, Object, TListaWskObiektow)
class TTestZamowienie : public TObiekt {
    TAVRIX_CLASS(TTestZamowienie, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTZAMOWIENIE_POLA)
};

class TTestListaGalezi;

#define TTESTGALAZ_POLA(P) \
    P(0, Nazwa, String)     \
    P(1, Dzieci, Object, TTestListaGalezi)
class TTestGalaz : public TObiekt {
    TAVRIX_CLASS(TTestGalaz, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TTESTGALAZ_POLA)
};

class TTestListaGalezi : public TListaObiektow {
public:
    struct MetaClass : TListaObiektow::MetaClass {
        using TListaObiektow::MetaClass::MetaClass;
        TKlasaObiektu KlasaObiektowListy() const override;
    };
    TAVRIX_CLASS(TTestListaGalezi, TListaObiektow)
public:
    using TListaObiektow::TListaObiektow;
};

// The Kod of every TTestPozycja freed, in order.
extern std::vector<QString> ZwolnionePozycje;

template <class T>
using WlasnyObiekt = std::unique_ptr<T, TObjectFree>;

// A new position with Kod and Ilosc (no parent).
TTestPozycja* NowaPozycja(const QString& p_Kod, int32_t p_Ilosc = 0);

// The message of the exception of class E that f raises; "(none)" when it raises none.
template <class E>
QString KomunikatBledu(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}

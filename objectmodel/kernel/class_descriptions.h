#pragma once
// Class descriptions kept by the class kernel: for each class asked about, its declared
// fields (number, name, field class) as records of the object model, sorted by (class
// name, unit name) without regard to case, with a last-hit shortcut.
//
// A description is made from the same per-class field table that TObiekt's own field
// metadata use (TObiekt::MetaClass::OpisPol, lock-free once built), so the two never
// disagree: a class whose table cannot be built fails here with the same text. A
// cached description never changes; readers may use it without the kernel's lock.
#include "objectmodel/records/record.h"
#include "objectmodel/lists/owning_lists.h"

struct TPublishedProp;

// One declared field: Nazwa (the property's and field's name) and its field class.
#define TWLASCIWOSC_POLA(P) P(0, Nazwa, String)
class TWlasciwosc : public TObiekt {
    TAVRIX_CLASS(TWlasciwosc, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TWLASCIWOSC_POLA)

    TKlasaPola Typ() const { return FTyp; }
    void SetTyp(TKlasaPola p_Typ) { FTyp = p_Typ; }
    // Whether the property is stored for Instancja by its declared storage condition
    // (True when the property is unknown).
    bool Zapisywane(TObject* Instancja) const;

private:
    TKlasaPola FTyp = nullptr;
    const TPublishedProp* FWlasciwosc = nullptr;
    friend class TOpisKlasy;
};

// A sparse array: position n describes field n, gaps hold nil.
class TListaWlasciwosci : public TListaObiektow {
    TAVRIX_LISTA(TListaWlasciwosci, TListaObiektow)

    // nil out of range or at a gap.
    TWlasciwosc* GetWlasciwosc(int16_t NrWlasciwosci) const;
    // The first position whose name equals NazwaPola (ASCII case ignored); an empty
    // name fails at once. Failure: Gdzie = -1.
    bool JestPoleONazwie(const QString& NazwaPola, int16_t& Gdzie) const;
    // Stores the description at Nr (nil: a new one), growing the array with gaps; a
    // negative Nr or a taken position raises QVException "Błąd dodania właściwości".
    TWlasciwosc* DodajWlasciwosc(int16_t Nr, TWlasciwosc* Wlasciwosc);
    // Gaps removed (capacity kept), then cleared as an owning list.
    void ZerujDane() override;
};

// The description of one class: Nazwa (class name), Modul (unit name) and its fields.
#define TOPISKLASY_POLA(P)     \
    P(0, Nazwa, String)        \
    P(1, Modul, String)        \
    P(2, ListaWlasciwosci, Object, TListaWlasciwosci)
class TOpisKlasy : public TObiekt {
    TAVRIX_CLASS(TOpisKlasy, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TOPISKLASY_POLA)

    TClass OpisywanaKlasa() const { return FKlasa; }
    // A new description of p_Klasa (owned by the caller). A failure raises "Błąd
    // generowania opisu klasy %s dla pola %s: %s" and leaves nothing behind.
    static TOpisKlasy* Utworz(TClass p_Klasa);

private:
    TClass FKlasa = nullptr;
    friend class TListaOpisowKlas;
};

// The kernel's cache of descriptions. Used under the kernel's lock.
class TListaOpisowKlas : public TListaObiektow {
    TAVRIX_LISTA(TListaOpisowKlas, TListaObiektow)

    // The description of p_Klasa: the last hit, else by bisection, else built, inserted
    // in order and its class registered by name. nil for nil.
    TOpisKlasy* GetOpisKlasy(TClass p_Klasa);
    // By position; nil out of range.
    TOpisKlasy* GetOpisWgNru(int32_t NrKlasy) const;
    // Through the class registry (JestKlasaONazwie); nil for a name not registered.
    TOpisKlasy* GetOpisWgNazwy(const QString& NazwaKlasy);

private:
    int32_t FOstatnioWybieranaKlasa = -1;
};

#pragma once
// A small persistent object for the pointer and reference field tests: a name, a
// reference field and an optional child object, compared field by field.
#include "objectmodel/core/object_base.h"
#include "objectmodel/fields/reference_fields.h"
#include "objectmodel/fields/text_fields.h"

class TWezelTestowy : public TObiektBazowy {
public:
    struct MetaClass : TObiektBazowy::MetaClass {
        using TObiektBazowy::MetaClass::MetaClass;
        // 0 "Nazwa", 1 "Ref", 2 "Dziecko".
        QString NazwaPolaNr(int16_t NrPola) const override;
    };

    TAVRIX_CLASS(TWezelTestowy, TObiektBazowy)
public:
    TWezelTestowy() = default;
    explicit TWezelTestowy(TObiektBazowy* p_Rodzic) : TObiektBazowy(p_Rodzic) {}
    ~TWezelTestowy() override;

    TPoleString Nazwa;
    TPoleRefObiektu Ref;
    // Owned; made by DodajDziecko.
    TWezelTestowy* Dziecko = nullptr;

    TWezelTestowy* DodajDziecko(const QString& p_Nazwa);

    bool PoleMaWartosc(int16_t) override { return true; }
    void UstawMaWartoscPola(int16_t, bool) override {}
    void ZerujDane() override;
    int16_t WykonajPorownanie(TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) override;
    void WykonajKopiowanie(TPole* p_Pole, TKopierDanych* p_Kopier) override;
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu*) override {}
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
    int16_t NrTegoPola(TPole* p_Pole) override;
};

// A new root with a name (free it with Free()).
TWezelTestowy* NowyWezel(const QString& p_Nazwa);

#pragma once
// Records and lists shared by the list tests.
//
//   TTestPozycja        0 Kod (string), 1 Nazwa (string), 2 Ilosc (Integer), 3 Cena (Double);
//                       notes its Kod in ZwolnionePozycje when it is freed
//   TTestInnaPozycja    TTestPozycja + 4 Opis (string)
#include "objectmodel/core/record.h"
#include "platform/rtl/exceptions.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TTestPozycja : public TObiekt {
    TAVRIX_CLASS(TTestPozycja, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLE(String, Kod, 0)
    TAVRIX_POLE(String, Nazwa, 1)
    TAVRIX_POLE(Integer, Ilosc, 2)
    TAVRIX_POLE(Double, Cena, 3)
    void BeforeDestruction() override;

    enum : int16_t { pKod, pNazwa, pIlosc, pCena };
};

class TTestInnaPozycja : public TTestPozycja {
    TAVRIX_CLASS(TTestInnaPozycja, TTestPozycja)
public:
    using TTestPozycja::TTestPozycja;
    TAVRIX_POLE(String, Opis, 4)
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

#pragma once
// Neighbour navigation of the toolkit's controls: each control names the control
// above it, to its left, to its right, below it and the next one (Enter). The links
// are QPointers, so a freed neighbour leaves every link that named it by itself.
#include <QPointer>
#include <QtPlugin>
#include <array>
#include <cstdint>

class QWidget;

// Directions; the opposite of d is 5 - d (next has no way back: its opposite is 0).
constexpr int32_t KierunekSam = 0;
constexpr int32_t KierunekGora = 1;
constexpr int32_t KierunekLewo = 2;
constexpr int32_t KierunekPrawo = 3;
constexpr int32_t KierunekDol = 4;
constexpr int32_t KierunekNastepny = 5;

class IQVKontrolka {
public:
    virtual QWidget* DajSasiada(int32_t direction) const = 0;
    virtual void UstawSasiada(int32_t direction, QWidget* control) = 0;

protected:
    ~IQVKontrolka() = default;
};

#define IQVKontrolka_iid "{93912AE2-2FF6-11D4-A036-0050DA662D9A}"
Q_DECLARE_INTERFACE(IQVKontrolka, IQVKontrolka_iid)

// The control's neighbour interface, or null when it has none.
IQVKontrolka* KontrolkaSasiedzka(QWidget* control);

using TSasiad = QPointer<QWidget>;

// Direction 0 gives the control; 1..high + 1 the array entry; anything else null.
QWidget* DajSasiadaZTablicy(QWidget* control, const TSasiad* array, int32_t high, int32_t direction);
// Stores the neighbour unless the direction is outside 1..5 or beyond the array, the
// neighbour is the control itself or the entry already holds it; then links it back.
void UstawSasiadaWTablicy(QWidget* control, TSasiad* array, int32_t high, QWidget* neighbour,
                          int32_t direction);
// A neighbour that has no link for 5 - d learns the way back to the control.
void PolaczZwrotnie(QWidget* control, int32_t direction, QWidget* neighbour);

// The links of a control that keeps directions 1..N, with the named accessors of the
// directions it keeps. The control is the widget this is part of.
template <int N>
class TLinkiSasiadow : public IQVKontrolka {
public:
    QWidget* DajSasiada(int32_t direction) const override
    {
        return DajSasiadaZTablicy(Kontrolka(), FSasiedzi.data(), N - 1, direction);
    }
    void UstawSasiada(int32_t direction, QWidget* control) override
    {
        UstawSasiadaWTablicy(Kontrolka(), FSasiedzi.data(), N - 1, control, direction);
    }
    QWidget* Gora() const { return DajSasiada(KierunekGora); }
    QWidget* Lewo() const { return DajSasiada(KierunekLewo); }
    QWidget* Prawo() const { return DajSasiada(KierunekPrawo); }
    QWidget* Dol() const { return DajSasiada(KierunekDol); }
    QWidget* Nastepny() const requires(N >= KierunekNastepny) { return DajSasiada(KierunekNastepny); }
    void SetGora(QWidget* c) { UstawSasiada(KierunekGora, c); }
    void SetLewo(QWidget* c) { UstawSasiada(KierunekLewo, c); }
    void SetPrawo(QWidget* c) { UstawSasiada(KierunekPrawo, c); }
    void SetDol(QWidget* c) { UstawSasiada(KierunekDol, c); }
    void SetNastepny(QWidget* c) requires(N >= KierunekNastepny) { UstawSasiada(KierunekNastepny, c); }

protected:
    ~TLinkiSasiadow() = default;

private:
    QWidget* Kontrolka() const { return const_cast<QWidget*>(dynamic_cast<const QWidget*>(this)); }

    std::array<TSasiad, N> FSasiedzi;
};

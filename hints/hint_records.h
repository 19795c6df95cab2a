#pragma once
// The records of hint requests: TDanePodpowiedzi (one request or history entry), its
// owning list, and the procedure a hint calls for its "proc" links.
//
// A procedure is never made from text. The record keeps a counted reference to the
// procedure it was given; field 15 shows only that procedure's token, a process-unique
// decimal number. A token read from a file or written from outside gives no procedure,
// and a queued request keeps its procedure alive until the request is carried out.
#include "objectmodel/lists/owning_lists.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// The procedure a hint calls for its links of the scheme "proc".
class TProcLinkOnClickObj {
public:
    explicit TProcLinkOnClickObj(std::function<void(const QString& p_Cel)> p_Procedura);
    // The link's target without "proc:".
    void Invoke(const QString& p_Cel) const;
    // Process-unique and never given out twice.
    uint64_t Token() const { return FToken; }

private:
    std::function<void(const QString&)> FProcedura;
    uint64_t FToken;
};
// Counted reference; empty for none.
using TProcLinkOnClick = std::shared_ptr<const TProcLinkOnClickObj>;
TProcLinkOnClick UtworzProcLinkOnClick(std::function<void(const QString& p_Cel)> p_Procedura);

// Option bits of Flagi that the records read.
constexpr int32_t FlagaTypKomunikatu = 0x30000000;

// Every field but Ukryj, which is never saved: its row is written out below, marked so.
#define TDANEPODPOWIEDZI_POLA(P)       \
    P(0, IDHistoria, Integer)          \
    P(1, Podpowiedz, String)           \
    P(2, MaxSzerOkna, Integer)         \
    P(3, KodGUIDPodp, String)          \
    P(4, PozX, Integer)                \
    P(5, PozY, Integer)                \
    P(6, MaxCzasWSek, Integer)         \
    P(7, Flagi, Integer)               \
    P(9, DataPokazania, DateTime)      \
    P(10, Uzytkownik, String)          \
    P(11, Przeczytane, Boolean)        \
    P(12, Kategoria, String)           \
    P(13, SkrotTresci, String)         \
    P(14, IDDane, Integer)             \
    P(15, ProcLinkOnClick, String)

class TDanePodpowiedzi : public TObiekt {
public:
    struct MetaClass : TObiekt::MetaClass {
        using TObiekt::MetaClass::MetaClass;
        // Ukryj is never written by any form.
        bool PoleZapisywane(int16_t p_NrPola) const override;
    };
    TAVRIX_CLASS(TDanePodpowiedzi, TObiekt)
public:
    using TObiekt::TObiekt;
    TAVRIX_POLA(TDANEPODPOWIEDZI_POLA)
    // Field 8: the record asks to hide hints instead of showing one.
    enum : int16_t { pUkryj = 8 };
    bool Ukryj() { return GetPoleBoolean(pUkryj); }
    void SetUkryj(bool p_Wartosc) { SetPoleBoolean(pUkryj, p_Wartosc); }

    // 1 plain, 2 warning, 3 error, 4 information, from the bits $30000000 of Flagi.
    uint8_t TypKomunikatu();
    void SetTypKomunikatu(uint8_t p_Typ);

    // Clears every field, then sets fields 1 to 7; with a procedure, field 15 := its token.
    void WpiszDane(const QString& APodpowiedz, int32_t AMaxSzerOkna, const QString& AKodGUIDPodp, int32_t APozX,
                   int32_t APozY, int32_t AMaxCzasWSek, int32_t AFlagi, const TProcLinkOnClick& p_ProcLinkOnClick);
    using TObiekt::WpiszDane;
    // Fields 1 and 3 and Ukryj := True; nothing is cleared (it is used on new records).
    void WpiszUkrywana(const QString& APodpowiedz, const QString& AKodGUIDPodp);
    // The procedure this record was given, while field 15 still shows its token.
    TProcLinkOnClick DajProcLinkOnClick();
    // A markup-free one-line short form of Podpowiedz, at most 80 characters.
    QString DajSkrotTresci();

    void ZerujDane() override;

private:
    TProcLinkOnClick FProcLinkOnClick;
};

class TListaDanePodpowiedzi : public TListaObiektow {
    TAVRIX_LISTA(TListaDanePodpowiedzi, TListaObiektow)

    TDanePodpowiedzi* GetDanePodpowiedzi(int32_t NrElem) const
    {
        return static_cast<TDanePodpowiedzi*>(Obiekty(NrElem));
    }
    // nil: a new record; Gdzie MaxInt appends.
    TDanePodpowiedzi* DodajDanePodpowiedzi(TDanePodpowiedzi* NowyElem = nullptr, int32_t Gdzie = MaxInt);
};

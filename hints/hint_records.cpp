/*
 * Defines the hint request record, its list, and the link procedure object that records point to.
 * A record keeps a counted reference to its procedure and stores only the procedure's token, as
 * decimal text, in field 15. DajProcLinkOnClick gives the procedure back only while that text
 * still matches the token. The message type lives in the bits of Flagi under FlagaTypKomunikatu,
 * with Flagi -1 read as no bits set. DajSkrotTresci strips markup from Podpowiedz to build the
 * short summary.
 */
#include "hints/hint_records.h"

#include "foundation/text_utilities.h"
#include "hints/hint_markup.h"
#include "objectmodel/core/value_text.h"
#include "platform/rtl/variant.h"

#include <atomic>

namespace {

Variant TypKomunikatuWlasciwosci(const TObject& p_Obiekt)
{
    // TypKomunikatu is not const, so the property getter casts constness away to call it.
    return Variant(const_cast<TDanePodpowiedzi&>(static_cast<const TDanePodpowiedzi&>(p_Obiekt)).TypKomunikatu());
}

uint64_t NowyToken()
{
    // The first token is 1, and the atomic increment gives each concurrent call its own value.
    static std::atomic<uint64_t> licznik{0};
    return ++licznik;
}

// n characters from the start, one more when the n-th would split a surrogate pair.
qsizetype BezRozdzielaniaPary(const QString& p_Tekst, qsizetype n)
{
    // Example: for "ab" followed by one surrogate pair and n = 3, index 2 is high and index 3 is
    // low, so 4 is returned.
    return n > 0 && n < p_Tekst.size() && p_Tekst.at(n - 1).isHighSurrogate() && p_Tekst.at(n).isLowSurrogate()
               ? n + 1
               : n;
}

} // namespace

// Ukryj is registered here, outside the field macro, with StoredNever so that it is never written.
TAVRIX_DEFINE_RECORD(TDanePodpowiedzi, "TypyPodpowiedzi", TDANEPODPOWIEDZI_POLA,
                     TPublishedProp{TDanePodpowiedzi::pUkryj, "Ukryj", fkBoolean, nullptr, false, &StoredNever},
                     TPublishedProp::Plain("TypKomunikatu", &TypKomunikatuWlasciwosci))
TAVRIX_DEFINE_LISTA(TListaDanePodpowiedzi, "TypyPodpowiedzi", TDanePodpowiedzi)

// ---- TProcLinkOnClickObj ----

TProcLinkOnClickObj::TProcLinkOnClickObj(std::function<void(const QString&)> p_Procedura)
    : FProcedura(std::move(p_Procedura)), FToken(NowyToken())
{
}

void TProcLinkOnClickObj::Invoke(const QString& p_Cel) const
{
    if (FProcedura)
        FProcedura(p_Cel);
}

TProcLinkOnClick UtworzProcLinkOnClick(std::function<void(const QString&)> p_Procedura)
{
    return std::make_shared<const TProcLinkOnClickObj>(std::move(p_Procedura));
}

// ---- TDanePodpowiedzi ----

bool TDanePodpowiedzi::MetaClass::PoleZapisywane(int16_t p_NrPola) const
{
    // Field 8 is refused before the base class is asked.
    return p_NrPola != TDanePodpowiedzi::pUkryj && TObiekt::MetaClass::PoleZapisywane(p_NrPola);
}

uint8_t TDanePodpowiedzi::TypKomunikatu()
{
    const int32_t flagi = Flagi();
    // Flagi -1 counts as no flags, so the type is plain.
    if (flagi == -1)
        return 1;
    // Example: 0x20000005 masked to 0x20000000 gives 3.
    switch (flagi & FlagaTypKomunikatu) {
    case 0x10000000:
        return 2;
    case 0x20000000:
        return 3;
    case 0x30000000:
        return 4;
    default:
        return 1;
    }
}

void TDanePodpowiedzi::SetTypKomunikatu(uint8_t p_Typ)
{
    int32_t flagi = Flagi();
    // Starting from 0 keeps -1 from leaving every other bit set once the type bits are merged in;
    // for example, type 4 on -1 stores 0x30000000.
    if (flagi == -1)
        flagi = 0;
    flagi &= ~FlagaTypKomunikatu;
    switch (p_Typ) {
    case 2:
        flagi |= 0x10000000;
        break;
    case 3:
        flagi |= 0x20000000;
        break;
    case 4:
        flagi |= 0x30000000;
        break;
    // Type 1 or any unknown value leaves the type bits zero.
    default:
        break;
    }
    SetFlagi(flagi);
}

void TDanePodpowiedzi::WpiszDane(const QString& APodpowiedz, int32_t AMaxSzerOkna, const QString& AKodGUIDPodp,
                                 int32_t APozX, int32_t APozY, int32_t AMaxCzasWSek, int32_t AFlagi,
                                 const TProcLinkOnClick& p_ProcLinkOnClick)
{
    // Clearing first also drops any earlier procedure, so without a new one field 15 stays empty.
    ZerujDane();
    SetPodpowiedz(APodpowiedz);
    SetMaxSzerOkna(AMaxSzerOkna);
    SetKodGUIDPodp(AKodGUIDPodp);
    SetPozX(APozX);
    SetPozY(APozY);
    SetMaxCzasWSek(AMaxCzasWSek);
    SetFlagi(AFlagi);
    if (p_ProcLinkOnClick) {
        FProcLinkOnClick = p_ProcLinkOnClick;
        SetProcLinkOnClick(QString::number(p_ProcLinkOnClick->Token()));
    }
}

void TDanePodpowiedzi::WpiszUkrywana(const QString& APodpowiedz, const QString& AKodGUIDPodp)
{
    SetPodpowiedz(APodpowiedz);
    SetKodGUIDPodp(AKodGUIDPodp);
    SetUkryj(true);
}

TProcLinkOnClick TDanePodpowiedzi::DajProcLinkOnClick()
{
    // A cleared or rewritten field 15, or no held procedure, gives null.
    if (!FProcLinkOnClick || !PoleMaWartosc(pProcLinkOnClick) ||
        ProcLinkOnClick() != QString::number(FProcLinkOnClick->Token()))
        return nullptr;
    return FProcLinkOnClick;
}

void TDanePodpowiedzi::ZerujDane()
{
    // The reference is dropped together with the fields, so a stale token cannot match.
    FProcLinkOnClick.reset();
    TObiekt::ZerujDane();
}

QString TDanePodpowiedzi::DajSkrotTresci()
{
    QString s;
    CollapseWhitespace(Podpowiedz(), false, s);
    // Font tags go whole.
    for (qsizetype p = s.indexOf(QLatin1Char('[')); p >= 0; p = s.indexOf(QLatin1Char('['), p)) {
        const qsizetype koniec = s.indexOf(QLatin1Char(']'), p + 1);
        // An unclosed '[' ends the stripping; the rest stays as it is.
        if (koniec < 0)
            break;
        s.remove(p, koniec - p + 1);
    }
    // A link keeps its visible text. The search goes on right after that text, so a
    // link that follows another directly is stripped too.
    for (qsizetype p = s.indexOf(QLatin1Char('{')); p >= 0; p = s.indexOf(QLatin1Char('{'), p)) {
        const qsizetype kreska = s.indexOf(QLatin1Char('|'), p + 1);
        if (kreska < 0)
            break;
        const qsizetype koniec = s.indexOf(QLatin1Char('}'), kreska + 1);
        if (koniec < 0)
            break;
        s.remove(kreska, koniec - kreska + 1);
        s.remove(p, 1);
        // Example: "{abc|x}" with p = 0, bar at 4 and end at 6 becomes "abc", and p = 3 lands just
        // after "abc".
        p = kreska - 1;
    }
    s = PrzytnijTekst(s, 0);
    static const QString CzyWiesz = QStringLiteral("Czy wiesz, że...");
    if (ZaczynaSieOdLiterAscii(s, CzyWiesz))
        s.remove(0, BezRozdzielaniaPary(s, CzyWiesz.size() + 1));
    static const QString Uwaga = QStringLiteral("Uwaga! ");
    if (ZaczynaSieOdLiterAscii(s, Uwaga))
        s.remove(0, Uwaga.size());
    if (s.size() > 80) {
        // 77 characters plus "..." makes 80, or 79 when the 77th character would split a surrogate
        // pair.
        qsizetype n = 77;
        if (s.at(n - 1).isHighSurrogate())
            --n;
        s = s.left(n) + QStringLiteral("...");
    }
    return s;
}

// ---- TListaDanePodpowiedzi ----

TDanePodpowiedzi* TListaDanePodpowiedzi::DodajDanePodpowiedzi(TDanePodpowiedzi* NowyElem, int32_t Gdzie)
{
    return static_cast<TDanePodpowiedzi*>(DodajObiekt(NowyElem, Gdzie));
}

// Hint records: the fields as the request fills them, the procedure reference (never
// made from text), the short form, the message type in the flags and the forms that
// never carry Ukryj.
#include "hints/hint_records.h"
#include "objectmodel/kernel/class_descriptions.h"
#include "platform/rtl/streams.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TDane = TObjectPtr<TDanePodpowiedzi>;

TDane Nowe()
{
    return TDane(NewObject<TDanePodpowiedzi>());
}

// WpiszDane's arguments in order are: text, maximum window width, code, X, Y, seconds to show,
// flags and the procedure. Passing -1 as the flags still leaves the flags field marked as set,
// while the empty code leaves its field unset.
TEST(HintRecords, WpiszDaneSetsTheRequestFields)
{
    auto d = Nowe();
    d->SetIDHistoria(7);
    d->WpiszDane(QStringLiteral("Tekst"), -1, QString(), -2, -3, 20, -1, nullptr);
    EXPECT_FALSE(d->PoleMaWartosc(TDanePodpowiedzi::pIDHistoria));   // cleared first
    EXPECT_EQ(d->Podpowiedz(), QStringLiteral("Tekst"));
    EXPECT_EQ(d->MaxSzerOkna(), -1);
    EXPECT_FALSE(d->PoleMaWartosc(TDanePodpowiedzi::pKodGUIDPodp));
    EXPECT_EQ(d->PozX(), -2);
    EXPECT_EQ(d->PozY(), -3);
    EXPECT_EQ(d->MaxCzasWSek(), 20);
    EXPECT_TRUE(d->PoleMaWartosc(TDanePodpowiedzi::pFlagi));
    EXPECT_FALSE(d->PoleMaWartosc(TDanePodpowiedzi::pProcLinkOnClick));
    EXPECT_EQ(d->DajProcLinkOnClick(), nullptr);
    EXPECT_EQ(d->NazwaPolaNr(TDanePodpowiedzi::pUkryj), QStringLiteral("Ukryj"));
    // Fields are also reachable by number. Index 15 names ProcLinkOnClick, and pUkryj maps to the
    // name Ukryj.
    EXPECT_EQ(d->NazwaPolaNr(15), QStringLiteral("ProcLinkOnClick"));

    auto u = Nowe();
    u->SetFlagi(5);
    // WpiszUkrywana only marks the record hidden and stores the code. Unlike WpiszDane, it does
    // not clear the record first, so flags set earlier survive.
    u->WpiszUkrywana(QString(), QStringLiteral("K"));
    EXPECT_TRUE(u->Ukryj());
    EXPECT_EQ(u->Flagi(), 5);   // nothing cleared
    EXPECT_EQ(u->KodGUIDPodp(), QStringLiteral("K"));
}

TEST(HintRecords, TheProcedureIsHeldNotMadeFromText)
{
    QString wywolano;
    TProcLinkOnClick proc = UtworzProcLinkOnClick([&](const QString& cel) { wywolano = cel; });
    auto d = Nowe();
    d->WpiszDane(QStringLiteral("x"), -1, QString(), -2, -2, 0, -1, proc);
    const QString token = d->ProcLinkOnClick();
    // The text form of the procedure is its token written as a decimal number.
    EXPECT_EQ(token, QString::number(proc->Token()));

    // A queued request keeps its procedure alive after the caller lets go of it.
    std::weak_ptr<const TProcLinkOnClickObj> slaby = proc;
    const uint64_t numer = proc->Token();
    // The record holds its own reference to the procedure, so dropping the caller's pointer must
    // not expire the weak pointer. The call below still reaches the lambda.
    proc.reset();
    ASSERT_FALSE(slaby.expired());
    d->DajProcLinkOnClick()->Invoke(QStringLiteral("cel"));
    EXPECT_EQ(wywolano, QStringLiteral("cel"));

    // The same token written into another record, or read back from any form, is no
    // procedure.
    auto obcy = Nowe();
    // A token copied in as text never turns back into a procedure, even though it matches a live
    // one.
    obcy->SetProcLinkOnClick(token);
    EXPECT_EQ(obcy->DajProcLinkOnClick(), nullptr);
    // Each of forms 0, 1 and 2 round-trips the token text unchanged but brings back no procedure.
    for (int16_t forma : {0, 1, 2}) {
        TMemoryStream strumien;
        d->ZapiszWPliku(QString(), QString(), forma, QString(), QByteArray(), &strumien);
        strumien.SetPosition(0);
        auto wczytany = Nowe();
        wczytany->WczytajZPliku(QString(), QString(), forma, QByteArray(), &strumien);
        EXPECT_EQ(wczytany->ProcLinkOnClick(), token) << forma;
        EXPECT_EQ(wczytany->DajProcLinkOnClick(), nullptr) << forma;
    }
    // Overwritten from outside, the record's own procedure is gone too.
    d->SetProcLinkOnClick(QString::number(numer + 1000));
    EXPECT_EQ(d->DajProcLinkOnClick(), nullptr);
    // Once the record no longer holds the procedure and is zeroed, nothing keeps it alive, so the
    // weak pointer expires.
    d->ZerujDane();
    EXPECT_TRUE(slaby.expired());
}

TEST(HintRecords, UkryjIsNeverSaved)
{
    auto d = Nowe();
    d->WpiszDane(QStringLiteral("t"), 300, QStringLiteral("K"), -2, -2, 5, 0, nullptr);
    d->SetUkryj(true);
    for (int16_t forma : {0, 1, 2}) {
        TMemoryStream strumien;
        d->ZapiszWPliku(QString(), QString(), forma, QString(), QByteArray(), &strumien);
        // Only forms 1 and 2 are searched for the field name. Form 0 is checked only by the
        // read-back below.
        if (forma != 0) {
            EXPECT_FALSE(strumien.Bytes().contains("Ukryj")) << forma;
        }
        strumien.SetPosition(0);
        auto wczytany = Nowe();
        wczytany->WczytajZPliku(QString(), QString(), forma, QByteArray(), &strumien);
        // Whatever the form, a record read back is never hidden, while the other fields such as
        // the code come back intact.
        EXPECT_FALSE(wczytany->Ukryj()) << forma;
        EXPECT_EQ(wczytany->KodGUIDPodp(), QStringLiteral("K")) << forma;
    }
    // Its published property says so too.
    const TPublishedProp* ukryj = nullptr;
    // The published properties are searched by name. Stored-ness is then asked of the live record,
    // which has Ukryj set, and must still be false.
    for (const TPublishedProp* p : TDanePodpowiedzi::Class()->PublishedProperties())
        if (p->NameText() == QStringLiteral("Ukryj"))
            ukryj = p;
    ASSERT_NE(ukryj, nullptr);
    EXPECT_FALSE(ukryj->IsStored(d.get()));
}

TEST(HintRecords, MessageTypeInTheFlags)
{
    struct Przypadek {
        int32_t Flagi;
        uint8_t Typ;
    };
    // The type comes from the top bits of the flags: 0 gives 1, 0x10000000 gives 2, 0x20000000
    // gives 3, and 0x30000000 gives 4. The low bits are ignored, as in 0x30000007 → 4, and -1
    // counts as type 1.
    for (const Przypadek& p : {Przypadek{-1, 1}, {0, 1}, {0x10000000, 2}, {0x20000000, 3}, {0x30000000, 4},
                               {0x30000007, 4}}) {
        auto d = Nowe();
        d->SetFlagi(p.Flagi);
        EXPECT_EQ(d->TypKomunikatu(), p.Typ) << p.Flagi;
    }
    struct Zapis {
        int32_t Przed;
        uint8_t Typ;
        int32_t Po;
    };
    // Setting the type replaces the top bits and keeps the low ones, as in 0x30000005 with type 2
    // → 0x10000005. On -1 every other bit is dropped, giving 0x20000000 for type 3. Type 1, and an
    // out-of-range 9, clear the type bits: 0x20000001 → 1.
    for (const Zapis& z : {Zapis{-1, 3, 0x20000000}, {0x30000005, 2, 0x10000005}, {0x30000000, 1, 0},
                           {0x20000001, 9, 1}}) {
        auto d = Nowe();
        d->SetFlagi(z.Przed);
        d->SetTypKomunikatu(z.Typ);
        EXPECT_EQ(d->Flagi(), z.Po) << z.Przed << " " << int(z.Typ);
    }
}

TEST(HintRecords, ShortFormOfTheText)
{
    struct Przypadek {
        QString Tekst;
        QString Skrot;
    };
    const QString dlugi(100, QLatin1Char('a'));
    // A surrogate pair where the 77-character cut falls.
    const QString para = QString(76, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(10, QLatin1Char('c'));
    // The short form drops [..] markup but keeps an unclosed bracket, and reduces {text|target} to
    // its text. It strips a leading "Uwaga!" in either case or "czy wiesz, że...", and collapses
    // and trims whitespace. It cuts at 77 characters plus "...", stepping back to 76 rather than
    // split a surrogate pair.
    const Przypadek przypadki[] = {
        {QStringLiteral("[fsBold]Uwaga! słowo {link|http://x}"), QStringLiteral("słowo link")},
        {QStringLiteral("a [nie zamknięty"), QStringLiteral("a [nie zamknięty")},
        {QStringLiteral("{a|x}{b|y} c"), QStringLiteral("ab c")},
        {QStringLiteral("  Linia\r\n  druga\tz\ttab  "), QStringLiteral("Linia druga z tab")},
        {QStringLiteral("czy wiesz, że... Tak"), QStringLiteral("Tak")},
        {QStringLiteral("UWAGA! uwaga"), QStringLiteral("uwaga")},
        {dlugi, QString(77, QLatin1Char('a')) + QStringLiteral("...")},
        {para, QString(76, QLatin1Char('b')) + QStringLiteral("...")},
    };
    for (const Przypadek& p : przypadki) {
        auto d = Nowe();
        d->SetPodpowiedz(p.Tekst);
        EXPECT_EQ(d->DajSkrotTresci(), p.Skrot) << p.Tekst.toStdString();
    }
}

TEST(HintRecords, TheOwningListMakesAndHoldsRecords)
{
    TObjectPtr<TListaDanePodpowiedzi> lista(NewObject<TListaDanePodpowiedzi>());
    TDanePodpowiedzi* a = lista->DodajDanePodpowiedzi();
    a->SetPodpowiedz(QStringLiteral("a"));
    // Index 0 inserts the new record in front, so b precedes a, which was appended first.
    TDanePodpowiedzi* b = lista->DodajDanePodpowiedzi(nullptr, 0);
    EXPECT_EQ(lista->IleObiektow(), 2);
    EXPECT_EQ(lista->GetDanePodpowiedzi(0), b);
    EXPECT_EQ(lista->GetDanePodpowiedzi(1)->Podpowiedz(), QStringLiteral("a"));
    // The list class reports TDanePodpowiedzi as the class of its items.
    EXPECT_EQ(TListaDanePodpowiedzi::Class()->KlasaObiektowListy(), TDanePodpowiedzi::Class());
}

} // namespace

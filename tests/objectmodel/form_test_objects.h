#pragma once
// Small stand-ins for the tests of the binary and text forms: a persistent object with
// a has-value set and a one-line text record, a pointer field and a pointer list that
// take their targets from the reader's fix-up, and streams that record or refuse writes.
#include "objectmodel/forms/binary_form.h"
#include "objectmodel/core/object_base.h"
#include "objectmodel/forms/text_form.h"
#include "platform/rtl/streams.h"

#include <QByteArray>
#include <ostream>
#include <set>
#include <vector>

class TFormObiekt : public TObiektBazowy {
    TAVRIX_CLASS(TFormObiekt, TObiektBazowy)
public:
    using TObiektBazowy::TObiektBazowy;

    std::set<int16_t> Wartosci;   // field numbers that have a value
    QByteArray LiniaRekordu;      // written by the text record, when not empty

    bool PoleMaWartosc(int16_t p_NrPola) override
    {
        return p_NrPola < 0 ? !Wartosci.empty() : Wartosci.count(p_NrPola) > 0;
    }
    void UstawMaWartoscPola(int16_t p_NrPola, bool Ma) override
    {
        if (Ma)
            Wartosci.insert(p_NrPola);
        else
            Wartosci.erase(p_NrPola);
    }
    void ZerujDane() override { Wartosci.clear(); }
    int16_t WykonajPorownanie(TPole*, TPorownywaczDanych*) override { return 0; }
    void WykonajKopiowanie(TPole*, TKopierDanych*) override {}
    void WykonajZapis(TStream*, TZapisywaczDanych*) override {}
    void WykonajOdczyt(TStream*, TOdczytywaczDanych*) override {}
    void WykonajZapisTekstowy(TZapisywaczTekstu* Zapisywacz) override
    {
        if (LiniaRekordu.isEmpty())
            return;
        Zapisywacz->ZwiekszAkapit();
        Zapisywacz->ZapiszLinie(LiniaRekordu);
        Zapisywacz->ZmniejszAkapit();
    }
    void WykonajOdczytTekstowy(TOdczytywaczTekstu*) override {}
};

// A pointer field: one target.
class TFormPoleWsk : public TPole, public TOdbiorcaReferencji {
    TAVRIX_CLASS(TFormPoleWsk, TPole)
public:
    TObiektBazowy* Cel = nullptr;
    int UstawienCelu = 0;

    bool JestListaReferencji() const override { return false; }
    void UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele) override
    {
        Cel = p_Cele.at(0);
        ++UstawienCelu;
    }
    void ZerujCeleReferencji() override { Cel = nullptr; }
    TObiektBazowy* CelReferencji() const override { return Cel; }

    Variant PobierzJakoVariant() override { return Variant(); }
    void UstawJakoVariant(const Variant&) override {}
    QString PobierzJakoString() override { return QString(); }
    void UstawJakoString(const QString&) override {}
    void ZerujDane() override { Cel = nullptr; }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// A pointer list: targets in order.
class TFormListaWsk : public TPole, public TOdbiorcaReferencji {
    TAVRIX_CLASS(TFormListaWsk, TPole)
public:
    std::vector<TObiektBazowy*> Cele{reinterpret_cast<TObiektBazowy*>(0x10)};  // stale content

    bool JestListaReferencji() const override { return true; }
    void UstawCeleReferencji(const std::vector<TObiektBazowy*>& p_Cele) override { Cele = p_Cele; }
    void ZerujCeleReferencji() override { Cele.clear(); }
    TObiektBazowy* CelReferencji() const override { return nullptr; }

    Variant PobierzJakoVariant() override { return Variant(); }
    void UstawJakoVariant(const Variant&) override {}
    QString PobierzJakoString() override { return QString(); }
    void UstawJakoString(const QString&) override {}
    void ZerujDane() override { Cele.clear(); }
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// A plain field that takes no references.
class TFormPoleProste : public TPole {
    TAVRIX_CLASS(TFormPoleProste, TPole)
public:
    Variant PobierzJakoVariant() override { return Variant(); }
    void UstawJakoVariant(const Variant&) override {}
    QString PobierzJakoString() override { return QString(); }
    void UstawJakoString(const QString&) override {}
    void ZerujDane() override {}
    void ZapiszWStrumieniu(TStream*, TZapisywaczDanych*) override {}
    void ZapiszTekstowo(TStream*, TZapisywaczTekstu*) override {}
};

// Records every write it is given; takes at most Limit bytes of each (-1: all).
class TFormStrumienZapisow : public TMemoryStream {
public:
    std::vector<int32_t> Zapisy;
    int32_t Limit = -1;

    int32_t Write(const void* buffer, int32_t count) override
    {
        Zapisy.push_back(count);
        const int32_t ile = Limit < 0 ? count : std::min(count, Limit);
        return TMemoryStream::Write(buffer, ile);
    }
};

// Gives bytes but cannot tell its size or move.
class TFormStrumienBezRozmiaru : public TStream {
public:
    explicit TFormStrumienBezRozmiaru(QByteArray bajty) : FBajty(std::move(bajty)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        const int32_t ile = static_cast<int32_t>(std::min<qsizetype>(count, FBajty.size() - FPoz));
        memcpy(buffer, FBajty.constData() + FPoz, static_cast<size_t>(std::max(ile, 0)));
        FPoz += std::max(ile, 0);
        return std::max(ile, 0);
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { throw EStreamError(QStringLiteral("no seek")); }

private:
    QByteArray FBajty;
    qsizetype FPoz = 0;
};

// Test cases of a table print as their name.
template <class T>
    requires requires(const T& c) { c.name; }
void PrintTo(const T& c, std::ostream* os)
{
    *os << c.name;
}

inline QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

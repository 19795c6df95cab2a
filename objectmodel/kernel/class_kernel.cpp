#include "objectmodel/kernel/class_kernel.h"

#include "foundation/error_log.h"
#include "objectmodel/core/library_exceptions.h"
#include "objectmodel/core/object_base.h"
#include "platform/rtl/ascii_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>

TAVRIX_DEFINE_CLASS(TJadroKlas, "TypyPolBazowe")

TFunOstrzezenieJadra FunOstrzezenieJadra = nullptr;

namespace {

std::mutex BlokadaTworzenia;
std::atomic<TJadroKlas*> Jadro{nullptr};

// Upper case of ASCII letters only, as the registries key their names.
QString Klucz(const QString& p_Nazwa)
{
    QString k = p_Nazwa;
    for (QChar& c : k)
        c = QChar(UpCaseAscii(c.unicode()));
    return k;
}

// What the hooks were before the kernel took them over, to give back when it goes.
TFunJestKlasaONazwie PoprzedniaJestKlasaONazwie = nullptr;
TFunRejestrujKlase PoprzedniaRejestrujKlase = nullptr;
TFunSzukajFunEdycji PoprzedniaSzukajFunEdycji = nullptr;

// The kernel's registry first; classes registered only with the run-time library stay
// known to the readers' type test as they were before the kernel existed.
TClass KlasaWgNazwy(const QString& p_Nazwa)
{
    TClass klasa = nullptr;
    if (DajJadroKlas()->JestKlasaONazwie(p_Nazwa, klasa))
        return klasa;
    return PoprzedniaJestKlasaONazwie ? PoprzedniaJestKlasaONazwie(p_Nazwa) : nullptr;
}

void RejestrujWJadrze(TClass p_Klasa)
{
    DajJadroKlas()->RejestrujKlase(p_Klasa);
}

TFunEdycji SzukajFunEdycji(TClass p_Klasa)
{
    TFunEdycji fun = nullptr;
    DajJadroKlas()->JestFunEdycji(p_Klasa, fun);
    return fun;
}

QString NazwaProgramu()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', -1);
}

void Ostrzez(const QString& p_Tekst)
{
    if (!FunOstrzezenieJadra || !FunOstrzezenieJadra(NazwaProgramu(), p_Tekst))
        WriteErrorLog(p_Tekst);
}

} // namespace

// ---- the kernel ----

TJadroKlas::TJadroKlas() = default;

TJadroKlas::~TJadroKlas()
{
    std::vector<IntfPtr<IInterface>> interfejsy;
    {
        std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
        interfejsy.swap(FInterfejsy);
        FNazwyObImplInt.clear();
    }
    interfejsy.clear();   // first to last, outside the lock
}

const TFormatSettings& TJadroKlas::FormatSettings() const
{
    return KernelFormatSettings();
}

void TJadroKlas::RejestrujKlase(TClass Klasa)
{
    if (!Klasa)
        return;
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    const QString k = Klucz(Klasa->ClassName());
    if (!FListaKlas.contains(k))
        FListaKlas.insert(k, Klasa);
}

void TJadroKlas::WyrejestrujKlase(TClass Klasa)
{
    if (!Klasa)
        return;
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    FListaKlas.remove(Klucz(Klasa->ClassName()));
}

bool TJadroKlas::JestKlasaONazwie(const QString& NazwaKlasy, TClass& Klasa)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    auto it = FListaKlas.constFind(Klucz(NazwaKlasy));
    if (it == FListaKlas.constEnd())
        return false;
    Klasa = it.value();
    return true;
}

void TJadroKlas::DajListeZnanychKlas(QStringList& Nazwy, std::vector<TClass>& Klasy)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    Nazwy.clear();
    Klasy.clear();
    for (auto it = FListaKlas.constBegin(); it != FListaKlas.constEnd(); ++it) {
        Nazwy.append(it.value()->ClassName());
        Klasy.push_back(it.value());
    }
}

void TJadroKlas::RejestrujFunEdycji(TClass KlasaEdycji, TFunEdycji FunEdycji)
{
    if (!KlasaEdycji)
        return;
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    RejestrujKlase(KlasaEdycji);
    const QString k = Klucz(KlasaEdycji->ClassName());
    if (FunEdycji)
        FListaFunEdycji.insert(k, FunEdycji);
    else
        FListaFunEdycji.remove(k);
}

bool TJadroKlas::JestFunEdycji(TClass KlasaEdycji, TFunEdycji& FunEdycji)
{
    std::lock_guard<std::recursive_mutex> blokada(FSekcja);
    FunEdycji = KlasaEdycji ? FListaFunEdycji.value(Klucz(KlasaEdycji->ClassName()), nullptr) : nullptr;
    return FunEdycji != nullptr;
}

void TJadroKlas::RejestrujInterfejs(IInterface* p_Interfejs)
{
    if (!p_Interfejs)
        return;
    TObject* impl = DajObiektImplInterfejs(p_Interfejs);
    const QString nazwa = impl ? impl->ClassName() : QStringLiteral("?");
    std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
    for (const auto& i : FInterfejsy)
        if (i.get() == p_Interfejs)
            return;
    FInterfejsy.emplace_back(p_Interfejs);
    FNazwyObImplInt.append(nazwa);
}

bool TJadroKlas::WyrejestrujInterfejs(IInterface* p_Interfejs)
{
    IntfPtr<IInterface> zwalniany;
    {
        std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
        for (size_t i = 0; i < FInterfejsy.size(); ++i)
            if (FInterfejsy[i].get() == p_Interfejs) {
                zwalniany = std::move(FInterfejsy[i]);
                FInterfejsy.erase(FInterfejsy.begin() + std::ptrdiff_t(i));
                FNazwyObImplInt.removeAt(qsizetype(i));
                break;
            }
    }
    return bool(zwalniany);   // released here, after unlocking
}

bool TJadroKlas::JestInterfejs(const TGUID& p_IID)
{
    void* obj = nullptr;
    IInterface* dawca = Szukaj(p_IID, &obj);
    if (dawca)
        dawca->_Release();   // the query's reference, through the interface that gave it
    return dawca != nullptr;
}

bool TJadroKlas::DajInterfejs(const TGUID& p_IID, void** p_Obj)
{
    return Szukaj(p_IID, p_Obj) != nullptr;
}

IInterface* TJadroKlas::Szukaj(const TGUID& p_IID, void** p_Obj)
{
    *p_Obj = nullptr;
    // Counted copies under the lock; the implementers are asked outside it, so one
    // that registers a service or waits on another thread cannot deadlock the registry.
    std::vector<IntfPtr<IInterface>> kopie;
    {
        std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
        kopie = FInterfejsy;
    }
    for (auto it = kopie.rbegin(); it != kopie.rend(); ++it) {
        void* obj = nullptr;
        if ((*it)->QueryInterface(p_IID, &obj) == S_OK && obj) {
            *p_Obj = obj;
            return it->get();
        }
    }
    return nullptr;
}

bool TJadroKlas::DajInterfejsGdyBrak(const TGUID& p_IID, void** p_Obj)
{
    if (*p_Obj)
        return true;
    return DajInterfejs(p_IID, p_Obj);
}

void TJadroKlas::DajInterfejsLubBlad(const TGUID& p_IID, void** p_Obj, const QString& p_MaskaBledu)
{
    if (!DajInterfejs(p_IID, p_Obj))
        PodniesBrakInterfejsu(p_IID, p_MaskaBledu);
}

QString TJadroKlas::NazwyObImplInt()
{
    std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
    QString tekst;
    for (const QString& n : FNazwyObImplInt)
        tekst += n + QStringLiteral("\r\n");
    return tekst;
}

int32_t TJadroKlas::IleInterfejsow()
{
    std::lock_guard<std::mutex> blokada(FBlokadaInterfejsow);
    return int32_t(FInterfejsy.size());
}

TObject* TJadroKlas::DajObiektImplInterfejs(IInterface* I)
{
    try {
        return I ? InterfaceToObject(I) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// ---- access and shut-down ----

TJadroKlas* DajJadroKlas()
{
    if (TJadroKlas* j = Jadro.load(std::memory_order_acquire))
        return j;
    std::lock_guard<std::mutex> blokada(BlokadaTworzenia);
    if (TJadroKlas* j = Jadro.load(std::memory_order_relaxed))
        return j;
    TJadroKlas* j = NewObject<TJadroKlas>();
    PoprzedniaJestKlasaONazwie = FunJestKlasaONazwie == &KlasaWgNazwy ? nullptr : FunJestKlasaONazwie;
    PoprzedniaRejestrujKlase = FunRejestrujKlase;
    PoprzedniaSzukajFunEdycji = FunSzukajFunEdycji;
    FunJestKlasaONazwie = &KlasaWgNazwy;
    FunRejestrujKlase = &RejestrujWJadrze;
    FunSzukajFunEdycji = &SzukajFunEdycji;
    Jadro.store(j, std::memory_order_release);
    return j;
}

void ZwolnijJadroKlas()
{
    TJadroKlas* j = nullptr;
    {
        std::lock_guard<std::mutex> blokada(BlokadaTworzenia);
        j = Jadro.exchange(nullptr, std::memory_order_acq_rel);
        if (!j)
            return;
        FunJestKlasaONazwie = PoprzedniaJestKlasaONazwie ? PoprzedniaJestKlasaONazwie : &GetClass;
        FunRejestrujKlase = PoprzedniaRejestrujKlase;
        FunSzukajFunEdycji = PoprzedniaSzukajFunEdycji;
    }
    try {
        if (j->IleInterfejsow() > 0)
            Ostrzez(Format(QStringLiteral("UWAGA!\rNiewyrejestrowane interfejsy z jądra:\r%s"), {j->NazwyObImplInt()}));
        j->Free();
    } catch (const Exception& e) {
        Ostrzez(Format(QStringLiteral("UWAGA!\rWyjątek przy zwalnianiu jądra:\r%s"), {e.Message()}));
    } catch (...) {
        Ostrzez(QStringLiteral("UWAGA!\rWyjątek przy zwalnianiu jądra:\r"));
    }
}

#include "objectmodel/records/thread_safe_records.h"

#include "objectmodel/core/library_exceptions.h"

#include <exception>
#include <system_error>

// Gives records their locks. TObiektTS owns a recursive mutex that exists only between
// PoUtworzeniu and PrzedZniszczeniem, so ZablokujObiekt raises outside that span and
// OdblokujObiekt does nothing. TObiektITS holds no lock itself and forwards both calls to its
// parent, so a tree of them shares whatever that parent locks.
TAVRIX_DEFINE_CLASS(TObiektTS, "TypyPolBazowe")
TAVRIX_DEFINE_CLASS(TObiektITS, "TypyPolBazowe")

// ---- TObiektTS ----

TObiektTS::~TObiektTS() = default;

void TObiektTS::PoUtworzeniu()
{
    TObiekt::PoUtworzeniu();
    FSekcjaObiektu = std::make_unique<std::recursive_mutex>();
}

void TObiektTS::PrzedZniszczeniem()
{
    // The link is emptied before the section goes.
    std::unique_ptr<std::recursive_mutex> sekcja = std::move(FSekcjaObiektu);
    // The member is nil before the mutex is destroyed, so any lock attempt during the rest of
    // destruction takes the raising path instead of reaching a freed mutex.
    sekcja.reset();
    TObiekt::PrzedZniszczeniem();
}

void TObiektTS::ZablokujObiekt()
{
    QString powod;
    try {
        // std::recursive_mutex::lock can throw std::system_error; its text becomes the reason, and
        // the exception is raised only after leaving the catch.
        if (std::recursive_mutex* sekcja = FSekcjaObiektu.get()) {
            sekcja->lock();
            return;
        }
        powod = QStringLiteral("critical section not available");
    } catch (const std::system_error& e) {
        powod = QString::fromLocal8Bit(e.what());
    }
    PodniesWyjatek(ClassName() + QStringLiteral(" -> ") + powod);
}

void TObiektTS::OdblokujObiekt()
{
    if (std::recursive_mutex* sekcja = FSekcjaObiektu.get())
        sekcja->unlock();
}

// ---- TObiektITS ----

void TObiektITS::ZablokujObiekt()
{
    if (TObiektBazowy* rodzic = Rodzic())
        rodzic->ZablokujObiekt();
}

void TObiektITS::OdblokujObiekt()
{
    if (TObiektBazowy* rodzic = Rodzic())
        rodzic->OdblokujObiekt();
}

#pragma once
// The two locking variants of the record:
// - TObiektTS has a re-entrant critical section of its own, created at the end of
//   construction (PoUtworzeniu) and freed at the start of destruction
//   (PrzedZniszczeniem); its operations are serialised across threads and nested calls
//   on one thread do not block.
// - TObiektITS locks through its parent: a tree of them is serialised by the first
//   parent that is not one (a TObiektTS parent locks its section, a plain record parent
//   locks nothing, no parent: nothing is locked).
// Take both locks through TBlokadaObiektu. A descendant of TObiektTS that overrides
// PoUtworzeniu calls the inherited step first; one that overrides PrzedZniszczeniem
// calls it last (the section is gone after it).
#include "objectmodel/records/record.h"

#include <memory>
#include <mutex>

class TObiektTS : public TObiekt {
    TAVRIX_CLASS(TObiektTS, TObiekt)
public:
    using TObiekt::TObiekt;
    ~TObiektTS() override;

    // Creates / frees the section.
    void PoUtworzeniu() override;
    void PrzedZniszczeniem() override;
    // Enter / leave the section. A failure to enter (no section: the object is not
    // constructed yet or already being destroyed) raises QVException "<class> -> <why>".
    // Leaving never raises (it runs from guards' destructors); without a section it does
    // nothing.
    void ZablokujObiekt() override;
    void OdblokujObiekt() override;

protected:
    // The section itself (nil outside the object's life span).
    std::recursive_mutex* SekcjaObiektu() const { return FSekcjaObiektu.get(); }

private:
    std::unique_ptr<std::recursive_mutex> FSekcjaObiektu;
};

class TObiektITS : public TObiekt {
    TAVRIX_CLASS(TObiektITS, TObiekt)
public:
    using TObiekt::TObiekt;

    // The parent's ZablokujObiekt / OdblokujObiekt; nothing without a parent.
    void ZablokujObiekt() override;
    void OdblokujObiekt() override;
};

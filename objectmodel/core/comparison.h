#pragma once
// Comparison of texts and Variants for every ordering in the object model, and the two
// contexts that travel through deep comparisons and copies of object trees.
//
// Every routine answers -1, 0 or 1. Texts are compared by a letter-case mode and a
// locale identifier: 0 and 4096 select the library's own Windows-1250 order, 127
// ordinal comparison, any other value the system's locale comparison.
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class TPole;
class TObiektBazowy;

enum TRozmiarLiter : uint8_t {
    rlRozmLiterWazny,     // letter case matters
    rlRozmLiterNiewazny,  // letter case ignored
};

enum TRodzajPorownPol : uint8_t {
    rpWszystkiePola,   // all fields
    rpBezChwilowych,   // without the fields that are not written by default
};

enum TTrybPorownRef : uint8_t {
    tprRefJakoWskazn,   // pointers compared through their targets
    tprRefJakoSciezki,  // through the targets' paths
    tprIgnorujRef,      // pointers not compared
};

enum TTrybKopiowaniaDanych : uint8_t {
    tkdDomyslny,
    tkdPolaPrzodka,  // copy only the fields of the common ancestor class
};

// Locale identifiers with a meaning of their own in the library.
constexpr uint32_t LocaleWin1250 = 0;        // also 4096
constexpr uint32_t LocaleWin1250Alt = 4096;
constexpr uint32_t LocaleNiezmienny = 127;   // ordinal comparison

// The Windows-1250 collation map: a letter of Windows-1250 goes to its byte value and
// the Latin-1 character displaced from that code goes to the letter's code; the map is
// its own inverse. Every other code maps to itself.
uint16_t KodZnakuWin1250(uint16_t c);

// Ordinal comparison of 8-bit strings: with ASCII letters folded / without folding.
int PorownajAnsiText(const QByteArray& a, const QByteArray& b);
int PorownajAnsiStr(const QByteArray& a, const QByteArray& b);
// The same for UTF-16 strings (code units; only 'a'-'z' folded).
int PorownajText(const QString& a, const QString& b);
int PorownajStr(const QString& a, const QString& b);

// Windows-1250 collation; the second folds 'a'-'z' to 'A'-'Z' first.
int PorownajWgWin1250(const QString& a, const QString& b);
int PorownajWgWin1250BezRozm(const QString& a, const QString& b);

// The system's locale comparison without flags / ignoring case. A failure of the system
// call (an unknown locale) raises EOSError with the system's error code.
int PorownajWgLocale(const QString& a, const QString& b, uint32_t p_LocaleID);
int PorownajWgLocaleBezRozm(const QString& a, const QString& b, uint32_t p_LocaleID);
// Invariant-locale comparison without flags of two characters / two whole texts.
int PorownajZnaki(QChar a, QChar b);
int PorownajPWideChar(const QString& a, const QString& b);

// Texts by the case mode and the locale identifier (the "text order": 0 and 4096 the
// Windows-1250 order, 127 ordinal, others the system's) ...
int PorownajTekstyWgLocale(const QString& a, const QString& b, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID);
// ... and the "wide order" (0, 4096 and 127 ordinal, others the system's).
int PorownajTekstyWideWgLocale(const QString& a, const QString& b, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID);

// Two Variants by their types, the case mode and the locale identifier. Null and
// Unassigned order first; 8-bit and UTF-16 texts by the text rules; the rest by the
// Variant ordering (incompatible values raise the Variant conversion error).
int PorownajWarianty(const Variant& V1, const Variant& V2, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID);

// True when V is Unassigned or Null.
bool WariantPusty(const Variant& V);

// The options of one deep comparison, and the pairs already under comparison (which
// ends cycles when pointers are followed).
class TPorownywaczDanych {
public:
    TPorownywaczDanych(TObiektBazowy* Co, TObiektBazowy* ZCzym, TRodzajPorownPol p_RodzPorownPol,
                       TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID, TTrybPorownRef p_TrybPorownRef);
    TPorownywaczDanych(const TPorownywaczDanych&) = delete;
    TPorownywaczDanych& operator=(const TPorownywaczDanych&) = delete;

    // Records the pair unless SaPorownywane already answers True for it.
    void Porownuje(const TPole* Co, const TPole* ZCzym);
    // True when some recorded pair has Co as its first or ZCzym as its second element.
    bool SaPorownywane(const TPole* Co, const TPole* ZCzym) const;
    // Empties both pair lists (one context reused for many comparisons).
    void ZerujListy();

    TObiektBazowy* ObiektCo;
    TObiektBazowy* ObiektZCzym;
    bool PominChwilowe;
    TTrybPorownRef TrybPorownRef;
    TRozmiarLiter RozmLiter;
    uint32_t LocaleID;

private:
    std::vector<const TPole*> FCo;
    std::vector<const TPole*> FZCzym;
};

// The record of one deep copy: which object was copied to which, and the pointer
// fields and pointer lists of the copy whose targets may have to move to the copies.
class TKopierDanych {
public:
    TKopierDanych() = default;
    TKopierDanych(const TKopierDanych&) = delete;
    TKopierDanych& operator=(const TKopierDanych&) = delete;
    virtual ~TKopierDanych() = default;

    // Called by every copy step with the source and its copy.
    void KopiowanoDane(TPole* Skad, TPole* Dokad);
    // The copy of Skad, when it was copied.
    bool JestKopia(const TPole* Skad, TPole*& Dokad) const;
    // After the whole copy: pointers of the copy whose targets were copied move to the
    // copies; targets outside the copied tree stay.
    void PrzepnijReferencje();
    // Empties all three lists.
    void ZerujListyRef();

    TTrybKopiowaniaDanych TrybKopiowania = tkdDomyslny;

    const std::vector<TPole*>& Skad() const { return FSkad; }
    const std::vector<TPole*>& Dokad() const { return FDokad; }
    const std::vector<TPole*>& Ref() const { return FRef; }

private:
    std::vector<TPole*> FSkad;
    std::vector<TPole*> FDokad;
    std::vector<TPole*> FRef;
};

// Implemented by the pointer fields (reference fields included) and the pointer list:
// a copy step that produced one of them puts it on the copier's list, and after the
// whole copy it moves its targets to their copies (JestKopia); a target without a copy
// stays.
class TPrzepinaneReferencje {
public:
    virtual void PrzepnijReferencje(const TKopierDanych& Kopier) = 0;

protected:
    virtual ~TPrzepinaneReferencje() = default;
};

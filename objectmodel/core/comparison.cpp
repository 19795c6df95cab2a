/*
 * Orders texts and Variants, and each routine answers -1, 0 or 1. A text comparison takes one of
 * three routes, chosen by the locale identifier: ordinal comparison of code units, the
 * Windows-1250 collation map built once on first use, or the system's locale comparison.
 * PorownajWarianty picks a route from the two Variant types. TPorownywaczDanych keeps the field
 * pairs already under comparison. TKopierDanych records source-to-copy pairs and pointer holders
 * during a copy; afterwards, PrzepnijReferencje lets each holder re-point its targets through
 * JestKopia.
 */
#include "objectmodel/core/comparison.h"

#include "objectmodel/core/object_base.h"
#include "objectmodel/core/value_text.h"
#include "platform/os/codepages.h"
#include "platform/os/locale_compare.h"
#include "platform/rtl/ascii_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Folds any negative result to -1 and any positive one to 1, whatever magnitude the wrapped
// comparison gives.
int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The collation map as two parts: codes below 256 in a table, the Windows-1250 letters
// above U+00FF in a sorted list of (code, byte) pairs.
struct Win1250Collation {
    // Indexed by code unit below 256. It starts as the identity and then receives the swapped
    // entries.
    std::array<uint16_t, 256> low{};
    // Holds (code, byte) pairs for decoded letters at or above U+0100, sorted by code so that Map
    // can binary-search them.
    std::vector<std::pair<uint16_t, uint16_t>> high;

    // Decodes each byte 0x80..0xFF through the Windows-1250 code page and swaps it with its
    // decoded character. If byte b decodes to u ≥ 256, low[b] becomes u and high gains (u, b), so
    // Map(b) = u and Map(u) = b; when u < 256, both ends go into low.
    Win1250Collation()
    {
        for (int c = 0; c < 256; ++c)
            low[c] = uint16_t(c);
        QByteArray bytes;
        for (int b = 0x80; b <= 0xFF; ++b)
            bytes.append(char(b));
        const QString chars = CodePageToUnicode(bytes, CP_WINDOWS1250);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const uint16_t u = chars.at(b - 0x80).unicode();
            // A byte that decodes to its own code keeps its identity entry.
            if (u == b)
                continue;
            low[b] = u;
            if (u < 256)
                low[u] = uint16_t(b);
            else
                high.emplace_back(u, uint16_t(b));
        }
        // Must be sorted before any Map call, because lower_bound relies on ascending pairs.
        std::sort(high.begin(), high.end());
    }

    uint16_t Map(uint16_t c) const
    {
        if (c < 256)
            return low[c];
        // (c, 0) orders no later than any pair whose first element is c, so lower_bound lands on
        // that pair when it exists. A code with no entry maps to itself.
        auto it = std::lower_bound(high.begin(), high.end(), std::make_pair(c, uint16_t(0)));
        return it != high.end() && it->first == c ? it->second : c;
    }
};

const Win1250Collation& Collation()
{
    // A function-local static is built on the first call only, and C++ makes that initialization
    // thread-safe.
    static const Win1250Collation collation;
    return collation;
}

template <class Text, class Unit>
int CompareOrdinal(const Text& a, const Text& b, bool fold)
{
    // Compares code units up to the shorter length, then lets length settle a tie: "ab" against
    // "abc" gives -1.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        uint16_t x = Unit::At(a, i);
        uint16_t y = Unit::At(b, i);
        if (fold) {
            x = UpCaseAscii(x);
            y = UpCaseAscii(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct ByteUnit {
    // Read through uint8_t so that bytes 0x80..0xFF give 128..255 rather than negative values.
    static uint16_t At(const QByteArray& s, qsizetype i) { return uint8_t(s.at(i)); }
};
struct WideUnit {
    static uint16_t At(const QString& s, qsizetype i) { return s.at(i).unicode(); }
};

// The same walk as CompareOrdinal, but each unit is mapped through the collation first. A
// Windows-1250 letter above U+00FF is therefore ordered by its byte value among the Latin-1 codes.
int CompareWin1250(const QString& a, const QString& b, bool fold)
{
    const Win1250Collation& map = Collation();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        uint16_t x = a.at(i).unicode();
        uint16_t y = b.at(i).unicode();
        // Folding runs before mapping, so it acts on the raw code units only.
        if (fold) {
            x = UpCaseAscii(x);
            y = UpCaseAscii(y);
        }
        x = map.Map(x);
        y = map.Map(y);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A zero-terminated text ends at its first zero character.
QString UpToZero(const QString& s)
{
    // indexOf answers -1 when there is no zero, and the whole text is then kept.
    const qsizetype zero = s.indexOf(QChar(0));
    return zero < 0 ? s : s.left(zero);
}

bool IsAnsiText(TVarType t)
{
    return t == varString;
}

bool IsWideText(TVarType t)
{
    return t == varUString || t == varOleStr;
}

// The numeric kinds against which an 8-bit text is ordered by the Variant ordering instead of as
// text.
bool IsIntegerOrDouble(TVarType t)
{
    switch (t) {
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
    case varUInt64:
    case varDouble:
        return true;
    default:
        return false;
    }
}

// The identifiers that the wide order treats as ordinal comparison.
bool IsLibraryLocale(uint32_t lcid)
{
    return lcid == LocaleWin1250 || lcid == LocaleWin1250Alt || lcid == LocaleNiezmienny;
}

// 8-bit text against UTF-16 text, the 8-bit one decoded from Windows-1250.
int CompareMixed(const QString& a, const QString& b, TRozmiarLiter case_, uint32_t lcid)
{
    return PorownajTekstyWideWgLocale(a, b, case_, lcid);
}

int CompareAsText(const Variant& V1, const Variant& V2, TRozmiarLiter case_, uint32_t lcid)
{
    // Both values go through their text view, so an 8-bit text against, say, a boolean is compared
    // as text.
    return PorownajTekstyWgLocale(V1.ToString(), V2.ToString(), case_, lcid);
}

int CompareAsVariant(const Variant& V1, const Variant& V2)
{
    if (V1 == V2)
        return 0;
    return V1 > V2 ? 1 : -1;
}

} // namespace

uint16_t KodZnakuWin1250(uint16_t c)
{
    return Collation().Map(c);
}

int PorownajAnsiText(const QByteArray& a, const QByteArray& b)
{
    return CompareOrdinal<QByteArray, ByteUnit>(a, b, true);
}

int PorownajAnsiStr(const QByteArray& a, const QByteArray& b)
{
    return CompareOrdinal<QByteArray, ByteUnit>(a, b, false);
}

int PorownajText(const QString& a, const QString& b)
{
    return CompareOrdinal<QString, WideUnit>(a, b, true);
}

int PorownajStr(const QString& a, const QString& b)
{
    return CompareOrdinal<QString, WideUnit>(a, b, false);
}

int PorownajWgWin1250(const QString& a, const QString& b)
{
    return CompareWin1250(a, b, false);
}

int PorownajWgWin1250BezRozm(const QString& a, const QString& b)
{
    return CompareWin1250(a, b, true);
}

int PorownajWgLocale(const QString& a, const QString& b, uint32_t p_LocaleID)
{
    // Flags 0 keep letter case significant.
    return Sign(CompareStringLocaleChecked(p_LocaleID, 0, a, b));
}

int PorownajWgLocaleBezRozm(const QString& a, const QString& b, uint32_t p_LocaleID)
{
    return Sign(CompareStringLocaleChecked(p_LocaleID, NORM_IGNORECASE, a, b));
}

int PorownajZnaki(QChar a, QChar b)
{
    return Sign(CompareStringLocaleChecked(LOCALE_INVARIANT, 0, QString(a), QString(b)));
}

int PorownajPWideChar(const QString& a, const QString& b)
{
    // Each text is cut at its first zero character, so "ab" followed by a zero and more text
    // equals "ab".
    return Sign(CompareStringLocaleChecked(LOCALE_INVARIANT, 0, UpToZero(a), UpToZero(b)));
}

int PorownajTekstyWgLocale(const QString& a, const QString& b, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    const bool ignoreCase = p_RozmLiter == rlRozmLiterNiewazny;
    // For example, 4096 with case ignored goes to PorownajWgWin1250BezRozm, 127 to code-unit
    // comparison, and any other identifier to the system comparison.
    if (p_LocaleID == LocaleWin1250 || p_LocaleID == LocaleWin1250Alt)
        return ignoreCase ? PorownajWgWin1250BezRozm(a, b) : PorownajWgWin1250(a, b);
    if (p_LocaleID == LocaleNiezmienny)
        return ignoreCase ? PorownajText(a, b) : PorownajStr(a, b);
    return ignoreCase ? PorownajWgLocaleBezRozm(a, b, p_LocaleID) : PorownajWgLocale(a, b, p_LocaleID);
}

int PorownajTekstyWideWgLocale(const QString& a, const QString& b, TRozmiarLiter p_RozmLiter,
                               uint32_t p_LocaleID)
{
    const bool ignoreCase = p_RozmLiter == rlRozmLiterNiewazny;
    // Unlike the text order, 0 and 4096 give ordinal comparison here, not the Windows-1250 map.
    if (IsLibraryLocale(p_LocaleID))
        return ignoreCase ? PorownajText(a, b) : PorownajStr(a, b);
    return ignoreCase ? PorownajWgLocaleBezRozm(a, b, p_LocaleID) : PorownajWgLocale(a, b, p_LocaleID);
}

bool WariantPusty(const Variant& V)
{
    return VarIsEmpty(V) || VarIsNull(V);
}

int PorownajWarianty(const Variant& V1, const Variant& V2, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    // Unassigned and Null order before everything else and equal each other: an empty V1 gives 0
    // or -1, and an empty V2 alone gives 1.
    if (WariantPusty(V1))
        return WariantPusty(V2) ? 0 : -1;
    if (WariantPusty(V2))
        return 1;
    const TVarType t1 = VarType(V1);
    const TVarType t2 = VarType(V2);
    if (IsAnsiText(t1)) {
        if (IsAnsiText(t2))
            return CompareAsText(V1, V2, p_RozmLiter, p_LocaleID);
        // The 8-bit side is decoded from Windows-1250 so that both sides are UTF-16 for the wide
        // order.
        if (IsWideText(t2))
            return CompareMixed(Win1250NaString(V1.ToAnsiString()), V2.ToString(), p_RozmLiter, p_LocaleID);
        if (IsIntegerOrDouble(t2))
            return CompareAsVariant(V1, V2);
        return CompareAsText(V1, V2, p_RozmLiter, p_LocaleID);
    }
    if (IsWideText(t1)) {
        if (IsAnsiText(t2))
            return CompareMixed(V1.ToString(), Win1250NaString(V2.ToAnsiString()), p_RozmLiter, p_LocaleID);
        // A wide V1 against anything but 8-bit text, a number included, compares as wide text.
        // Operand order decides the route: a number V1 against a wide V2 takes the Variant
        // ordering below.
        return PorownajTekstyWideWgLocale(V1.ToWideString(), V2.ToWideString(), p_RozmLiter, p_LocaleID);
    }
    return CompareAsVariant(V1, V2);
}

// --- TPorownywaczDanych ------------------------------------------------------

TPorownywaczDanych::TPorownywaczDanych(TObiektBazowy* Co, TObiektBazowy* ZCzym, TRodzajPorownPol p_RodzPorownPol,
                                       TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                       TTrybPorownRef p_TrybPorownRef)
    : ObiektCo(Co),
      ObiektZCzym(ZCzym),
      PominChwilowe(p_RodzPorownPol == rpBezChwilowych),
      TrybPorownRef(p_TrybPorownRef),
      RozmLiter(p_RozmLiter),
      LocaleID(p_LocaleID)
{
}

void TPorownywaczDanych::Porownuje(const TPole* Co, const TPole* ZCzym)
{
    // A pair is skipped when either field already appears on its side, so each field enters its
    // list at most once.
    if (SaPorownywane(Co, ZCzym))
        return;
    FCo.push_back(Co);
    FZCzym.push_back(ZCzym);
}

// A linear scan. A match on either side alone is enough, so a field already paired with some other
// field counts.
bool TPorownywaczDanych::SaPorownywane(const TPole* Co, const TPole* ZCzym) const
{
    for (size_t i = 0; i < FCo.size(); ++i)
        if (FCo[i] == Co || FZCzym[i] == ZCzym)
            return true;
    return false;
}

void TPorownywaczDanych::ZerujListy()
{
    FCo.clear();
    FZCzym.clear();
}

// --- TKopierDanych -----------------------------------------------------------

void TKopierDanych::KopiowanoDane(TPole* Skad, TPole* Dokad)
{
    if (Dokad == nullptr)
        return;
    auto* przepinane = dynamic_cast<TPrzepinaneReferencje*>(Dokad);
    // Only persistent objects enter the source-to-copy pairs, so JestKopia finds copies of
    // objects, not of plain fields. A pointer holder joins the re-point list either way.
    if (dynamic_cast<TObiektBazowy*>(Dokad) != nullptr) {
        FSkad.push_back(Skad);
        FDokad.push_back(Dokad);
        if (przepinane)
            FRef.push_back(Dokad);
    } else if (przepinane) {
        FRef.push_back(Dokad);
    }
}

// The first recorded pair wins. Dokad is left untouched when Skad has no copy.
bool TKopierDanych::JestKopia(const TPole* Skad, TPole*& Dokad) const
{
    for (size_t i = 0; i < FSkad.size(); ++i)
        if (FSkad[i] == Skad) {
            Dokad = FDokad[i];
            return true;
        }
    return false;
}

// Runs after the whole copy, because each holder asks JestKopia for its targets and a pair
// recorded later would be missed. The entries are cast back because the list stores them as TPole.
void TKopierDanych::PrzepnijReferencje()
{
    // Indexing: a re-pointing step must not invalidate the walk.
    for (size_t i = 0; i < FRef.size(); ++i)
        if (auto* przepinane = dynamic_cast<TPrzepinaneReferencje*>(FRef[i]))
            przepinane->PrzepnijReferencje(*this);
}

void TKopierDanych::ZerujListyRef()
{
    FSkad.clear();
    FDokad.clear();
    FRef.clear();
}

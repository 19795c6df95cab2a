#pragma once
// The system's locale comparison (CompareStringW) over ICU collation. A locale
// identifier (LCID) is mapped to an ICU locale through a fixed table; an identifier
// that is not in it is refused with ERROR_INVALID_PARAMETER, as the system refuses an
// invalid locale. The user and system default locales are Polish unless a test sets
// another through SetUserDefaultLcid.
#include <QString>
#include <cstdint>

constexpr uint32_t LOCALE_NEUTRAL = 0x0000;
constexpr uint32_t LOCALE_INVARIANT = 0x007F;
constexpr uint32_t LOCALE_USER_DEFAULT = 0x0400;
constexpr uint32_t LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr uint32_t NORM_IGNORECASE = 0x00000001;

constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

constexpr int ERROR_INVALID_PARAMETER = 87;
constexpr int ERROR_INVALID_FLAGS = 1004;

// The ICU locale name for an identifier ("pl_PL", "" for an unknown one); the default
// identifiers resolve to the user default.
QString LocaleNameFromLcid(uint32_t lcid);

uint32_t UserDefaultLcid();
void SetUserDefaultLcid(uint32_t lcid);   // seam; 0x0415 (Polish) at start

// Like CompareStringW: CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, or 0 with
// `errorCode` set (ERROR_INVALID_PARAMETER for an unknown locale, ERROR_INVALID_FLAGS
// for flags other than NORM_IGNORECASE). Without NORM_IGNORECASE letter case counts
// (after the letters themselves and their accents); with it, it does not.
int CompareStringLocale(uint32_t lcid, uint32_t flags, const QString& a, const QString& b,
                        int* errorCode = nullptr);

// The same, answering -1, 0 or 1 and raising EOSError with the system error on failure.
int CompareStringLocaleChecked(uint32_t lcid, uint32_t flags, const QString& a, const QString& b);

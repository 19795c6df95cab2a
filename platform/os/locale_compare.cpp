#include "platform/os/locale_compare.h"

#include "platform/rtl/exceptions.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct LcidEntry {
    uint32_t lcid;
    const char* locale;
};

// Identifiers the program may meet: Central and Western European languages and the
// common English ones. The invariant locale compares by the root collation.
const LcidEntry kLcidTable[] = {
    {0x007F, ""},         {0x0402, "bg_BG"},      {0x0405, "cs_CZ"},      {0x0406, "da_DK"},
    {0x0407, "de_DE"},    {0x0408, "el_GR"},      {0x0409, "en_US"},      {0x040A, "es_ES@collation=traditional"},
    {0x040B, "fi_FI"},    {0x040C, "fr_FR"},      {0x040E, "hu_HU"},      {0x0410, "it_IT"},
    {0x0413, "nl_NL"},    {0x0414, "nb_NO"},      {0x0415, "pl_PL"},      {0x0416, "pt_BR"},
    {0x0418, "ro_RO"},    {0x0419, "ru_RU"},      {0x041A, "hr_HR"},      {0x041B, "sk_SK"},
    {0x041D, "sv_SE"},    {0x041F, "tr_TR"},      {0x0422, "uk_UA"},      {0x0423, "be_BY"},
    {0x0424, "sl_SI"},    {0x0425, "et_EE"},      {0x0426, "lv_LV"},      {0x0427, "lt_LT"},
    {0x0807, "de_CH"},    {0x0809, "en_GB"},      {0x080C, "fr_BE"},      {0x0810, "it_CH"},
    {0x0813, "nl_BE"},    {0x0816, "pt_PT"},      {0x0C07, "de_AT"},      {0x0C09, "en_AU"},
    {0x0C0A, "es_ES"},    {0x0C0C, "fr_CA"},      {0x1009, "en_CA"},      {0x100C, "fr_CH"},
};

std::atomic<uint32_t> gUserDefaultLcid{0x0415};

// The table entry for an identifier, defaults resolved; nullptr when unknown.
const LcidEntry* FindEntry(uint32_t lcid)
{
    if (lcid == LOCALE_NEUTRAL || lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT)
        lcid = gUserDefaultLcid.load();
    for (const LcidEntry& entry : kLcidTable)
        if (entry.lcid == lcid)
            return &entry;
    return nullptr;
}

std::mutex& CollatorLock()
{
    static std::mutex lock;
    return lock;
}

// One collator per locale and strength, created on first use. Callers hold the lock.
icu::Collator* CollatorFor(const char* locale, bool ignoreCase)
{
    static std::map<std::pair<std::string, bool>, std::unique_ptr<icu::Collator>> cache;
    auto key = std::make_pair(std::string(locale), ignoreCase);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(*locale ? icu::Locale(locale) : icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    collator->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    icu::Collator* result = collator.get();
    cache.emplace(key, std::move(collator));
    return result;
}

QString SystemErrorText(int code)
{
    switch (code) {
    case ERROR_INVALID_PARAMETER:
        return QStringLiteral("The parameter is incorrect.");
    case ERROR_INVALID_FLAGS:
        return QStringLiteral("Invalid flags.");
    default:
        return QString();
    }
}

} // namespace

QString LocaleNameFromLcid(uint32_t lcid)
{
    const LcidEntry* entry = FindEntry(lcid);
    return entry ? QString::fromLatin1(entry->locale) : QString();
}

uint32_t UserDefaultLcid()
{
    return gUserDefaultLcid.load();
}

void SetUserDefaultLcid(uint32_t lcid)
{
    gUserDefaultLcid.store(lcid);
}

int CompareStringLocale(uint32_t lcid, uint32_t flags, const QString& a, const QString& b, int* errorCode)
{
    auto fail = [errorCode](int code) {
        if (errorCode)
            *errorCode = code;
        return 0;
    };
    if (flags & ~NORM_IGNORECASE)
        return fail(ERROR_INVALID_FLAGS);
    const LcidEntry* entry = FindEntry(lcid);
    if (!entry)
        return fail(ERROR_INVALID_PARAMETER);

    std::lock_guard guard(CollatorLock());
    icu::Collator* collator = CollatorFor(entry->locale, (flags & NORM_IGNORECASE) != 0);
    if (!collator)
        return fail(ERROR_INVALID_PARAMETER);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compare(reinterpret_cast<const UChar*>(a.utf16()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.utf16()), static_cast<int32_t>(b.size()), status);
    if (U_FAILURE(status))
        return fail(ERROR_INVALID_PARAMETER);
    if (errorCode)
        *errorCode = 0;
    return result == UCOL_LESS ? CSTR_LESS_THAN : result == UCOL_EQUAL ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

int CompareStringLocaleChecked(uint32_t lcid, uint32_t flags, const QString& a, const QString& b)
{
    int error = 0;
    const int result = CompareStringLocale(lcid, flags, a, b, &error);
    if (result == 0)
        throw EOSError(QStringLiteral("System Error.  Code: %1.\r\n%2").arg(error).arg(SystemErrorText(error)),
                       error);
    return result - 2;
}

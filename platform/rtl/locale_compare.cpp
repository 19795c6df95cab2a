#include "platform/rtl/locale_compare.h"

#include "platform/os/codepages.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::mutex gLocaleMutex;
QString gLocaleName;                     // guarded by gLocaleMutex
std::atomic<unsigned> gLocaleGeneration{1};

// One pair of collators per thread (case-sensitive, case-insensitive), rebuilt when
// the locale changes.
struct ThreadCollators {
    unsigned generation = 0;
    std::unique_ptr<icu::Collator> exact;
    std::unique_ptr<icu::Collator> ignoreCase;
};

std::unique_ptr<icu::Collator> MakeCollator(const icu::Locale& locale, icu::Collator::ECollationStrength strength)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (collator) {
        collator->setStrength(strength);
        status = U_ZERO_ERROR;
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }
    return collator;
}

icu::Collator* CollatorFor(bool ignoreCase)
{
    thread_local ThreadCollators collators;
    const unsigned generation = gLocaleGeneration.load();
    if (collators.generation != generation) {
        QString name;
        {
            std::lock_guard<std::mutex> lock(gLocaleMutex);
            name = gLocaleName;
        }
        const icu::Locale locale = name.isEmpty() ? icu::Locale() : icu::Locale(name.toLatin1().constData());
        collators.exact = MakeCollator(locale, icu::Collator::TERTIARY);
        collators.ignoreCase = MakeCollator(locale, icu::Collator::SECONDARY);
        collators.generation = generation;
    }
    return ignoreCase ? collators.ignoreCase.get() : collators.exact.get();
}

int32_t Compare(const QString& s1, const QString& s2, bool ignoreCase)
{
    icu::Collator* collator = CollatorFor(ignoreCase);
    if (collator == nullptr)
        return s1.compare(s2, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compare(reinterpret_cast<const UChar*>(s1.utf16()), int32_t(s1.size()),
                          reinterpret_cast<const UChar*>(s2.utf16()), int32_t(s2.size()), status);
    if (U_FAILURE(status))
        return s1.compare(s2, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return int32_t(result);
}

}  // namespace

int32_t AnsiCompareStr(const QString& s1, const QString& s2)
{
    return Compare(s1, s2, false);
}

int32_t AnsiCompareText(const QString& s1, const QString& s2)
{
    return Compare(s1, s2, true);
}

bool AnsiSameText(const QString& s1, const QString& s2)
{
    return Compare(s1, s2, true) == 0;
}

int32_t AnsiCompareStr(const QByteArray& s1, const QByteArray& s2)
{
    const uint32_t cp = DefaultAnsiCodePage();
    return Compare(CodePageToUnicode(s1, cp), CodePageToUnicode(s2, cp), false);
}

int32_t AnsiCompareText(const QByteArray& s1, const QByteArray& s2)
{
    const uint32_t cp = DefaultAnsiCodePage();
    return Compare(CodePageToUnicode(s1, cp), CodePageToUnicode(s2, cp), true);
}

void SetUserDefaultLocaleName(const QString& icuLocaleName)
{
    {
        std::lock_guard<std::mutex> lock(gLocaleMutex);
        gLocaleName = icuLocaleName;
    }
    gLocaleGeneration.fetch_add(1);
}

QString UserDefaultLocaleName()
{
    std::lock_guard<std::mutex> lock(gLocaleMutex);
    if (!gLocaleName.isEmpty())
        return gLocaleName;
    return QString::fromLatin1(icu::Locale().getName());
}

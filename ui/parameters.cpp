/*
 * Gives the string list typed reads and writes over its name=value entries. Each write stores text
 * through SetValues, and each read parses the text that Values returns, falling back to the
 * caller's default when parsing fails. The remaining methods pass the list itself to the
 * foundation's free helpers of the same name, so those helpers can be called as members.
 */
#include "ui/parameters.h"

#include "foundation/text_utilities.h"
#include "platform/rtl/number_text.h"

TAVRIX_DEFINE_CLASS(TParameters, "QVFunGUI")

void TParameters::SetInteger(const QString& nazwa, int32_t value) { SetValues(nazwa, IntToStr(value)); }

void TParameters::SetDouble(const QString& nazwa, double value) { SetValues(nazwa, FloatToStr(value)); }

void TParameters::SetBoolean(const QString& nazwa, bool value)
{
    // Writes lowercase text, which GetBoolean reads back in any letter case.
    SetValues(nazwa, value ? QStringLiteral("true") : QStringLiteral("false"));
}

int32_t TParameters::GetInteger(const QString& Nazwa, int32_t DefWartosc) const
{
    int32_t value = 0;
    // A value that TryStrToInt rejects gives DefWartosc, so a failed parse cannot be told apart
    // from a stored value equal to the default; Odczytano makes that distinction.
    return TryStrToInt(Values(Nazwa), value) ? value : DefWartosc;
}

double TParameters::GetDouble(const QString& Nazwa, double DefWartosc) const
{
    double value = 0;
    // Same rule as GetInteger: text that TryStrToFloat rejects gives DefWartosc.
    return TryStrToFloat(Values(Nazwa), value) ? value : DefWartosc;
}

bool TParameters::GetBoolean(const QString& Nazwa, bool DefWartosc) const
{
    // Only exact words match, so "1", "yes" or " true" with a leading space all give DefWartosc.
    const QString value = Values(Nazwa);
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    return DefWartosc;
}

bool TParameters::Odczytano(const QString& Nazwa, int32_t& Wartosc) const
{
    // Returns whether the parse succeeded, so a caller can tell a stored number from an absent or
    // malformed one; what Wartosc holds after a failure is up to TryStrToInt.
    return TryStrToInt(Values(Nazwa), Wartosc);
}

// The :: prefix selects the free helper; without it the call would name this member and recurse
// into itself.
void TParameters::DoInsert(int32_t Index, const QString& S) { ::DoInsert(*this, Index, S); }
void TParameters::DoInsertObject(int32_t Index, const QString& S, TObject* AObject)
{
    ::DoInsertObject(*this, Index, S, AObject);
}
void TParameters::ClearWithObjects() { ::ClearWithObjects(*this); }
void TParameters::AssignStrings(const TStrings& p_Strings) { ::AssignStrings(*this, p_Strings); }
bool TParameters::RemoveLastEmptyStrings(bool p_Trimmed) { return ::RemoveLastEmptyStrings(*this, p_Trimmed); }
bool TParameters::RemoveEmptyStrings(bool p_Trimmed) { return ::RemoveEmptyStrings(*this, p_Trimmed); }
bool TParameters::DeleteString(const QString& p_String) { return ::DeleteString(*this, p_String); }
QString TParameters::LastLine() const { return ::LastLine(*this); }
QString TParameters::ExtractLastLine() { return ::ExtractLastLine(*this); }
void TParameters::DeleteLastLine() { ::DeleteLastLine(*this); }
void TParameters::TrimAllStrings() { ::TrimAllStrings(*this); }
void TParameters::RemoveAllStrings() { ::RemoveAllStrings(*this); }
TStrings& TParameters::AddWideStrings(const TStrings& p_WideStrings) { return ::AddWideStrings(*this, p_WideStrings); }
void TParameters::ForEach(const std::function<void(const QString&)>& p_Action) const { ::ForEach(*this, p_Action); }
void TParameters::ForEach(const std::function<void(const QString&, int32_t)>& p_Action) const
{
    ::ForEach(*this, p_Action);
}
bool TParameters::DoWhile(const std::function<bool(const QString&)>& p_Predicate) const
{
    return ::DoWhile(*this, p_Predicate);
}
void TParameters::SortStrings(bool p_CaseSensitive) { ::SortStrings(*this, p_CaseSensitive); }
bool TParameters::FindString(const QString& p_S, int32_t& p_Index, bool p_CaseSensitive) const
{
    return ::FindString(*this, p_S, p_Index, p_CaseSensitive);
}
int32_t TParameters::TextLength() const { return ::TextLength(*this); }

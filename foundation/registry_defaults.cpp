#include "foundation/registry_defaults.h"

#include "platform/rtl/number_text.h"

#include <limits>

bool TRegDefaults::ReadBool(const QString& Name, bool DefValue)
{
    try {
        return TRegistry::ReadBool(Name);
    } catch (...) {
        return DefValue;
    }
}

int32_t TRegDefaults::ReadInteger(const QString& Name, int32_t DefValue)
{
    try {
        return TRegistry::ReadInteger(Name);
    } catch (...) {
        return DefValue;
    }
}

QString TRegDefaults::ReadString(const QString& Name, const QString& DefValue)
{
    try {
        const QString value = TRegistry::ReadString(Name);
        return value.isEmpty() ? DefValue : value;
    } catch (...) {
        return DefValue;
    }
}

void TRegDefaults::WriteStrMin(const QString& Name, int32_t Minimum)
{
    const int32_t current = StrToIntDef(ReadString(Name, QString()), std::numeric_limits<int32_t>::min());
    if (current < Minimum)
        WriteString(Name, QString::number(Minimum));
}

void TRegDefaults::WriteIfNone(const QString& Name, const QString& Value)
{
    if (!ValueExists(Name))
        WriteString(Name, Value);
}
